/*
 * Writes a button's press and release to its slot and decides on enabling whether the button shows
 * at all. release() is shared by pointer up, disable and destroy, so a button hidden while held
 * does not leave its slot at 1. With supportMouseLook it also drives the static flag that lets
 * Input_Screen track fingers without a press of its own.
 */
#include "ui/input/simply_touch_button.h"

#include "core/networked_game_settings.h"
#include "core/scene_play.h"
#include "core/system_input_action.h"
#include "ui/input/input_screen.h"

void SimplyTouchButton::describe(eng::TypeBuilder<SimplyTouchButton>& b) {
  b.field("keyInputCode", &SimplyTouchButton::keyInputCode).field("supportMouseLook", &SimplyTouchButton::supportMouseLook);
}

void SimplyTouchButton::onCreate() {
  if (keyInputCode == CustomInputCode::Touch_buttonCrafting) SingletonCrafting = this;
}

void SimplyTouchButton::onEnable() {
  bool show = true;
  const bool overrideSet = NetworkedGameSettings::bCraftingButtonOverrideSet;
  if (!isAnyRaftGameStyle()) {
    if (keyInputCode == CustomInputCode::Touch_buttonItemShop) show = false;
    if (keyInputCode == CustomInputCode::Touch_buttonCrafting && !overrideSet) show = false;
    if (keyInputCode == CustomInputCode::Touch_buttonUpgrades) show = false;
  }
  // Comes after the style rule so that a set override decides for crafting in any style: with
  // bCraftingButtonEnabled false the button hides even in a raft style.
  if (overrideSet && keyInputCode == CustomInputCode::Touch_buttonCrafting) show = NetworkedGameSettings::bCraftingButtonEnabled;
  if (keyInputCode == CustomInputCode::Touch_buttonToggleFlashlight) show = false;
  if (!show) object()->setActive(false);
}

void SimplyTouchButton::onPointerDown(eng::ui::PointerEventData&) {
  System_InputAction::UpdateCustomInput(keyInputCode, 1);
  if (supportMouseLook) Input_Screen::bAllowHackedScreenInput = true;
}

void SimplyTouchButton::release() {
  System_InputAction::UpdateCustomInput(keyInputCode, 0);
  if (supportMouseLook) Input_Screen::bAllowHackedScreenInput = false;
}

void SimplyTouchButton::onDestroy() {
  release();
  if (SingletonCrafting.get() == this) SingletonCrafting.reset();
}
