#pragma once
// SDL key codes to the engine's key-code names ("A", "Alpha1", "Space",
// "LeftShift", "UpArrow", "F1", "Keypad5"...). Letters and digits follow the
// keyboard layout (what is printed on the key), the rest the key's position.

#include <string_view>

namespace eng {

// Empty for a key the engine has no name for.
std::string_view keyNameOf(int sdlKeycode, int sdlScancode);

}  // namespace eng
