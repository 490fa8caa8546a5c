#pragma once
// One named input action and the binds that feed it. A bind reads one source
// (an engine key, an engine axis or a slot of the shared touch values) and
// scales it; the action service re-reads every bind once a frame and turns the
// readings into the action's value and its down, hold and up edges.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The kind of source a bind reads.
enum class InputType : int {
  None = 0,         // read like CustomInput: the slot of the stored code
  ZentaKey = 1,     // an engine key by key-code name: 1 while held, else 0
  ZentaAxis = 2,    // an engine axis by name, raw value
  CustomInput = 3,  // a slot of the shared touch values by CustomInputCode name
};

// The edge an action reports to its listeners.
enum class TypeActionInput : int { OnUp = 0, Hold = 1, OnDown = 2 };

class InputBind {
 public:
  std::string bindName;  // unique within its action ("key", "touch_button", "axis1", ...)
  std::string defaultInputName;
  InputType defaultInputType = InputType::None;
  std::string inputName;
  InputType inputType = InputType::None;
  // The parsed input: the key code of a key, the slot of a touch value.
  int32_t fastInputCode = 0;
  // The last scaled reading; exactly 0 while inside the dead zone.
  float value = 0;
  float multipler = 1;

  // Whether the input can be read: any axis name; a key-code name for a key; a
  // slot name otherwise. A refused name is logged as a warning.
  bool IsInputOk(InputType type, std::string_view name) const;
  // Takes the input when it can be read, else leaves the bind as it was.
  // `save` has no effect: binds are not stored between runs.
  void SetInput(InputType type, std::string_view name, bool save);
  const std::string& GetInputName() const { return inputName; }
  InputType GetInputType() const { return inputType; }
};

class InputAction {
 public:
  explicit InputAction(std::string actionName) : name(std::move(actionName)) {}

  std::string name;
  // Mean of the bind readings outside the dead zone while down; 0 once up.
  float value = 0;
  // Binds currently outside the dead zone, from 0 up to the number of binds.
  int32_t downCount = 0;
  std::vector<std::unique_ptr<InputBind>> binds;
  // An inactive action is skipped by the update.
  bool active = true;

  void Reset();
  // Also resets value and downCount, so a bind held across the switch fires no up.
  void SetActive(bool state);
  bool GetActive() const { return active; }
  InputBind* GetBind(std::string_view bindName) const;
  void RemoveBind(std::string_view bindName);
};

class IActionInputListener {
 public:
  virtual ~IActionInputListener() = default;
  virtual void OnInputAction(TypeActionInput actionInputType, const std::string& actionName, float value) = 0;
};
