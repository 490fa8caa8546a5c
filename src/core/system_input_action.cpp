// The per-frame edge algorithm of the input actions. A bind counts as down
// while its scaled reading is outside the dead zone; an action is down while
// any of its binds is, and fires down and hold in the frame it goes down, hold
// every later frame and up in the frame after its last bind returned. A mouse
// press that the user interface took (a click on a button) is the button's
// alone: it fires no action bound to that mouse button and turns no look.
#include "core/system_input_action.h"

#include "core/core.h"
#include "core/core_hooks.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"

#include <algorithm>
#include <cmath>

namespace {

bool isMouseAxis(std::string_view name) { return name == "Mouse X" || name == "Mouse Y"; }

}  // namespace

float System_InputAction::readBind(const InputBind& bind, const eng::Input* input) const {
  switch (bind.inputType) {
    case InputType::ZentaAxis: {
      if (!input) return 0.0f;
      const bool uiHolds = std::find(mousePressTakenByUi.begin(), mousePressTakenByUi.end(), true) !=
                           mousePressTakenByUi.end();
      return uiHolds && isMouseAxis(bind.inputName) ? 0.0f : input->axisRaw(bind.inputName);
    }
    case InputType::ZentaKey: {
      const auto key = static_cast<eng::KeyCode>(bind.fastInputCode);
      const int button = eng::mouseButtonOf(key);
      if (button >= 0 && button < kMouseButtonCount && mousePressTakenByUi[button]) return 0.0f;
      return input && input->key(key) ? 1.0f : 0.0f;
    }
    default: {
      const int slot = bind.fastInputCode;
      return slot >= 0 && slot < kCustomInputCount ? customInputs[slot] : 0.0f;
    }
  }
}

void System_InputAction::updateTakenPresses(const eng::Input* input) {
  for (int b = 0; b < kMouseButtonCount; ++b) {
    if (!input || !input->mouseButton(b)) {
      mousePressTakenByUi[b] = false;
    } else if (input->mouseButtonDown(b)) {
      const eng::Vec2 at = input->mousePosition();
      mousePressTakenByUi[b] = CoreHooks::uiTakesPressAt && CoreHooks::uiTakesPressAt(at.x, at.y);
    }
  }
}

void System_InputAction::Load() {
  ISystem::Load();
  singleton = this;
  customInputs.fill(0.0f);
}

void System_InputAction::Unload() {
  ISystem::Unload();
  customInputs.fill(0.0f);
  if (eng::Engine* engine = eng::Engine::currentOrNull()) eng::Input::of(*engine).resetInputAxes();
  singleton = nullptr;
}

void System_InputAction::UpdateCustomInput(CustomInputCode code, float value) {
  const int slot = static_cast<int>(code);
  if (slot < 0 || slot >= kCustomInputCount) {
    eng::logWarning("UpdateCustomInput: there is no touch input {}", slot);
    return;
  }
  if (!std::isfinite(value)) {
    static bool warned = false;
    if (!warned) eng::logWarning("UpdateCustomInput: a value that is not a number was ignored ({})", customInputCodeName(code));
    warned = true;
    return;
  }
  customInputs[slot] = value;
}

void System_InputAction::ResetInputs() { customInputs.fill(0.0f); }

InputAction* System_InputAction::RegisterAction(const std::string& name) {
  if (InputAction* existing = GetAction(name)) return existing;
  actions.push_back(std::make_unique<InputAction>(name));
  return actions.back().get();
}

InputAction* System_InputAction::GetAction(std::string_view name) const {
  for (const auto& a : actions)
    if (a->name == name) return a.get();
  return nullptr;
}

InputBind* System_InputAction::RegisterActionBind(InputAction* action, const std::string& bindName) {
  if (!action) return nullptr;
  if (InputBind* existing = action->GetBind(bindName)) return existing;
  action->binds.push_back(std::make_unique<InputBind>());
  action->binds.back()->bindName = bindName;
  return action->binds.back().get();
}

InputBind* System_InputAction::AddBind(InputAction* action, const std::string& bindName,
                                       const std::string& defaultInputName, InputType defaultInputType,
                                       float multipler) {
  if (!action) {
    Core::DebugLog("AddBind(): action is null");
    return nullptr;
  }
  InputBind* bind = RegisterActionBind(action, bindName);
  bind->bindName = bindName;
  bind->multipler = multipler;
  bind->SetInput(defaultInputType, defaultInputName, false);
  bind->defaultInputName = defaultInputName;
  bind->defaultInputType = defaultInputType;
  return bind;
}

void System_InputAction::ResetBind(InputAction* action, InputBind* bind) {
  if (bind) bind->SetInput(bind->defaultInputType, bind->defaultInputName, false);
  if (action) action->Reset();
}

void System_InputAction::RegisterListener(IActionInputListener* listener) { listeners.push_back(listener); }

void System_InputAction::UnregisterListener(IActionInputListener* listener) {
  auto it = std::find(listeners.begin(), listeners.end(), listener);
  if (it != listeners.end()) listeners.erase(it);
}

void System_InputAction::TriggerInputAction(TypeActionInput type, const std::string& actionName, float value) {
  // A listener may unregister itself or others while it is called: the one at
  // the current place moves on only when it is still the one just called.
  for (size_t i = 0; i < listeners.size();) {
    IActionInputListener* listener = listeners[i];
    listener->OnInputAction(type, actionName, value);
    if (i < listeners.size() && listeners[i] == listener) ++i;
  }
}

bool System_InputAction::IsZero(float value) { return std::fabs(value) < InputDeadZone; }

void System_InputAction::OnUpdate() {
  eng::Engine* engine = eng::Engine::currentOrNull();
  const eng::Input* input = engine ? &eng::Input::of(*engine) : nullptr;
  updateTakenPresses(input);
  // By index: a listener may register further actions while the list is walked.
  for (size_t i = 0; i < actions.size(); ++i) {
    InputAction& action = *actions[i];
    if (action.active) updateAction(action, input);
  }
}

void System_InputAction::updateAction(InputAction& action, const eng::Input* input) {
  // A value left without a held bind (its last held bind was removed) still goes up.
  const bool wasDown = action.downCount > 0 || action.value != 0;
  const int bindCount = static_cast<int>(action.binds.size());
  float sum = 0;
  int counted = 0;
  for (const auto& b : action.binds) {
    InputBind& bind = *b;
    const float previous = bind.value;
    float v = readBind(bind, input) * bind.multipler;
    if (!std::isfinite(v)) v = 0;  // a reading that is no number counts as released
    bind.value = v;
    if (IsZero(v)) {
      if (previous != 0) action.downCount = std::max(0, action.downCount - 1);
      bind.value = 0;
    } else {
      if (previous == 0) action.downCount = std::min(action.downCount + 1, bindCount);
      ++counted;
      sum += v;
    }
  }
  const float mean = counted > 0 ? sum / static_cast<float>(counted) : 0.0f;
  if (wasDown) {
    if (action.downCount == 0) {
      action.value = 0;
      action.downCount = 0;
      TriggerInputAction(TypeActionInput::OnUp, action.name, 0);
    } else {
      action.value = mean;
      TriggerInputAction(TypeActionInput::Hold, action.name, mean);
    }
  } else if (action.downCount > 0) {
    action.value = mean;
    TriggerInputAction(TypeActionInput::OnDown, action.name, mean);
    TriggerInputAction(TypeActionInput::Hold, action.name, action.value);
  }
}
