#pragma once
// The input action service: owns the named actions, updates them first in
// every frame (before any other service) and reports their edges to its
// listeners. Touch controls never talk to actions: they write the shared slot
// array `customInputs`, which outlives every instance of the service, and
// binds of kind CustomInput read it.

#include "core/custom_input_code.h"
#include "core/input_action.h"
#include "core/system.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Input;
}

class System_InputAction : public ISystem {
  ENG_TYPE(System_InputAction, ISystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static constexpr int executeOrder = 0;
  static void describe(eng::TypeBuilder<System_InputAction>& b) {
    b.staticField("__group", &group);
    b.staticField("__executeOrder", &executeOrder);
  }
  static inline System_InputAction* singleton = nullptr;
  // One value per CustomInputCode, shared by every instance for the whole run.
  static inline std::array<float, kCustomInputCount> customInputs{};
  static constexpr float InputDeadZone = 0.01f;

  std::vector<std::unique_ptr<InputAction>> actions;
  std::vector<IActionInputListener*> listeners;  // not owned; duplicates are not checked

  // Publishes the service and clears every slot.
  void Load() override;
  // Re-reads every bind of every active action and fires the edges.
  void OnUpdate() override;
  // Clears every slot and the engine's input axes, and the singleton.
  void Unload() override;

  // How every touch control reports. A value that is not finite is ignored.
  static void UpdateCustomInput(CustomInputCode code, float value);
  void ResetInputs();

  // The action of that name, made (no binds, active, value 0) when missing.
  InputAction* RegisterAction(const std::string& name);
  InputAction* GetAction(std::string_view name) const;
  // The action's bind of that name, appended (multiplier 1) when missing.
  InputBind* RegisterActionBind(InputAction* action, const std::string& bindName);
  // Sets the bind of that name to the input and multiplier, adding it when
  // missing; under a name the action has, the bind's input is replaced in place.
  InputBind* AddBind(InputAction* action, const std::string& bindName, const std::string& defaultInputName,
                     InputType defaultInputType, float multipler);
  // Back to the bind's default input; the action's value and down count go to 0.
  void ResetBind(InputAction* action, InputBind* bind);
  // Binds are not stored between runs.
  InputBind* GetActionBindFromFile(InputAction*, std::string_view) const { return nullptr; }
  bool IsInput(InputType, std::string_view) const { return false; }

  void RegisterListener(IActionInputListener* listener);
  void UnregisterListener(IActionInputListener* listener);
  void TriggerInputAction(TypeActionInput type, const std::string& actionName, float value);

  static bool IsZero(float value);

  static constexpr int kMouseButtonCount = 7;
  // Mouse buttons whose press the user interface took (CoreHooks::uiTakesPressAt)
  // and that are still held: such a button reads up for every key bind, and
  // while one is held the mouse axes read 0.
  std::array<bool, kMouseButtonCount> mousePressTakenByUi{};

 private:
  void updateTakenPresses(const eng::Input* input);
  float readBind(const InputBind& bind, const eng::Input* input) const;
  void updateAction(InputAction& action, const eng::Input* input);
};
