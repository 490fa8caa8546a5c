/*
 * Checks and stores the source of a bind, and keeps an action's value and held count consistent
 * when it is switched or loses a bind. SetInput resolves a key or slot name to its number once, so
 * that later readings need not parse text.
 */
#include "core/input_action.h"

#include "core/core.h"
#include "core/custom_input_code.h"

#include "engine/input/key_code.h"
#include "engine/log.h"
#include "engine/text.h"

#include <algorithm>

namespace {

bool isKnownSlot(std::string_view name) {
  CustomInputCode code{};
  return EnumHelpers<CustomInputCode>::TryParse(name, code);
}

}  // namespace

// None is checked like CustomInput, as a slot name.
bool InputBind::IsInputOk(InputType type, std::string_view name) const {
  bool ok = true;
  if (type == InputType::ZentaAxis) ok = true;
  else if (type == InputType::ZentaKey) ok = eng::parseKeyCode(name).has_value();
  else ok = isKnownSlot(name);
  if (!ok) {
    Core::DebugLog(std::string("IsInputOk: Incorrect for: ") + std::string(name));
    eng::logWarning("Input bind \"{}\": \"{}\" is not a {} name", bindName, eng::escapeForLog(name),
                    type == InputType::ZentaKey ? "key" : "touch input");
  }
  return ok;
}

void InputBind::SetInput(InputType type, std::string_view name, bool /*save*/) {
  // Checked before any field is written, so a refused name cannot leave a half-changed bind.
  if (!IsInputOk(type, name)) {
    Core::DebugLog(std::string("SetInput: Incorrect1 for: ") + std::string(name));
    return;
  }
  inputName = std::string(name);
  inputType = type;
  // An axis is identified by its name, so fastInputCode keeps its previous value and means nothing
  // for this type.
  if (type == InputType::ZentaAxis) return;
  if (type == InputType::ZentaKey) {
    // The dereference relies on IsInputOk having parsed the same name.
    fastInputCode = static_cast<int32_t>(*eng::parseKeyCode(name));
    return;
  }
  CustomInputCode code{};
  if (EnumHelpers<CustomInputCode>::TryParse(name, code))
    fastInputCode = static_cast<int32_t>(code);
  else
    Core::DebugLog(std::string("SetInput: Incorrect2 for: ") + std::string(name));
}

void InputAction::Reset() {
  value = 0;
  downCount = 0;
}

void InputAction::SetActive(bool state) {
  active = state;
  Reset();
}

// The action keeps ownership; the pointer dies when the bind is removed.
InputBind* InputAction::GetBind(std::string_view bindName) const {
  for (const auto& b : binds)
    if (b->bindName == bindName) return b.get();
  return nullptr;
}

void InputAction::RemoveBind(std::string_view bindName) {
  auto it = std::find_if(binds.begin(), binds.end(), [&](const auto& b) { return b->bindName == bindName; });
  if (it == binds.end()) return;
  // A bind taken away while held no longer counts, or the action would stay down for good.
  if ((*it)->value != 0 && downCount > 0) --downCount;
  binds.erase(it);
}
