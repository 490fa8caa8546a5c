#pragma once
// The actions the play scene registers, in their order, with the key and the
// touch button each one is bound to. Keys are engine key-code names, touch
// buttons CustomInputCode names; an empty entry means no bind of that kind.
// The four axis actions come first and take their binds from the control mode.
// On a desktop "Fire" and "Aim" are on the mouse buttons, and the look actions
// also follow the mouse (bind "mouse" on the engine axes "Mouse X"/"Mouse Y").

#include <span>

struct GameInputRow {
  const char* action;
  const char* key;          // bind "key" (ZentaKey)
  const char* touchButton;  // bind "touch_button" (CustomInput)
};

std::span<const GameInputRow> gameInputTable();

// The engine's mouse axes give a tenth of the pixels moved: this factor on top
// of the look factor turns a mouse pixel as far as a pixel of touch look.
inline constexpr float kMouseLookFactor = 10.0f;
inline constexpr const char* kMouseLookBind = "mouse";
