#include "ui/ui_hooks.h"

#include "core/engine_systems.h"

bool takeGold(int amount) {
  if (uiHooks.tryTakeGold) return uiHooks.tryTakeGold(amount);
  System_UINotification::SafeShow("Not enough gold!");
  return false;
}
