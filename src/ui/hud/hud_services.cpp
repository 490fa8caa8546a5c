/*
 * Connects the HUD with the rest of the game by filling tables of hooks: characters, doors,
 * scripts and world code reach the HUD through them, and the HUD asks about the local player the
 * same way. declareHudServices makes the component classes and scene attributes known, declares
 * the four services and then installs the hooks. Hooks that go to the HUD service or its panel
 * look it up when called and drop the call if there is none.
 */
#include "ui/hud/hud_services.h"

#include "ui/hud/compass.h"
#include "ui/hud/crosshair.h"
#include "ui/hud/feeds.h"
#include "ui/hud/gold_bar.h"
#include "ui/hud/hud_attributes.h"
#include "ui/hud/interaction.h"
#include "ui/hud/load_screen.h"
#include "ui/hud/local_player.h"
#include "ui/hud/safe_area.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/text_dots.h"
#include "ui/hud/toast.h"
#include "ui/hud/ui_hud.h"
#include "ui/hud/ui_interaction.h"
#include "ui/ui_hooks.h"
#include "ui/windows/action_chooser.h"
#include "ui/windows/anims_window.h"
#include "ui/windows/item_shop.h"
#include "ui/windows/sleep_window.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"
#include "characters/service/service_hooks.h"
#include "characters/service/system_characters.h"
#include "characters/weapons/sniper_zoom.h"
#include "characters/weapons/tool_parts.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"
#include "characters/weapons/weapon_types.h"
#include "ui/input/input_controller_hooks.h"
#include "core/game_hooks.h"
#include "core/system_classes.h"
#include "script/scene_hooks.h"
#include "world/doors.h"
#include "world/world_preparation.h"


namespace {

template <class Fn>
void onPanel(Fn&& fn) {
  // The panel is looked up on each call, so hooks can be installed before there is one and follow
  // a new one later; without a panel the update is dropped, not kept. fn runs before onPanel
  // returns, which is what lets callers capture by reference.
  if (UI_HUD* panel = UI_HUD::current()) fn(*panel);
}

// What a body tells the HUD and the interaction service.
void installCharacterHudHooks() {
  using H = CharacterHudHooks;
  H::updateHpBar = [](float frac, float clamped) {
    if (System_HUD::singleton) System_HUD::singleton->UpdateHpBar(frac, clamped);
  };
  H::updateStaminaBar = [](float frac, float clamped) {
    if (System_HUD::singleton) System_HUD::singleton->UpdateStaminaBar(frac, clamped);
  };
  H::updateAirBar = [](float frac, float clamped) { onPanel([&](UI_HUD& p) { p.UpdateAirBar(frac, clamped); }); };
  H::setAirBarVisible = [](bool b) { onPanel([&](UI_HUD& p) { p.SetAirBarVisible(b); }); };
  H::updateLeftScreenLabel = [](const std::string& t) { onPanel([&](UI_HUD& p) { p.UpdateLeftScreenLabel(t); }); };
  H::killNotificationCustom = [](const std::string& t) {
    if (System_HUD::singleton) System_HUD::singleton->TriggerKillNotifcation_Custom(t);
  };
  H::fastNotification = [](const std::string& left, const std::string& right) {
    if (System_HUD::singleton)
      System_HUD::singleton->TriggerFastNotifcation(left, right, System_HUD::DefaultFastNotifDuration);
  };
  // times scales the usual duration: 2 keeps the line up for twice DefaultFastNotifDuration, 0.5
  // for half of it.
  CharactersServiceHooks::fastNotification = [](const std::string& left, const std::string& right, float times) {
    if (System_HUD::singleton)
      System_HUD::singleton->TriggerFastNotifcation(left, right, System_HUD::DefaultFastNotifDuration * times);
  };
  H::setSpecMode = [](bool b) { onPanel([&](UI_HUD& p) { p.SetSpecMode(b); }); };
  H::setInteractionActive = [](bool b) {
    if (System_Interaction::singleton) System_Interaction::singleton->SetActive(b);
  };
  H::setGrappleButtonVisible = [](bool b) {
    if (System_HUD::singleton) System_HUD::singleton->setGrappleButtonVisible(b);
  };
  // Turrets list themselves with the interaction service.
  H::registerInteraction = registerInteractableComponent;
  H::unregisterInteraction = unregisterInteractableComponent;
  // The scope and the hook's charge come from the local player's body and weapon.
  LocalPlayerHooks::isUsingScope = [] {
    // Without a body the answer is false, as it is for a body that is not using its scope.
    const Character* b = local_player::body();
    return b && b->isUsingScope();
  };
  // Until the scope's slider has first been shown its value is not set: the widest view.
  LocalPlayerHooks::scopeFov = [] {
    // The value is used as it is once positive: 35 gives 35, while 0 gives 60.
    return SliderSniperZoom::currentFOV > 0 ? static_cast<float>(SliderSniperZoom::currentFOV) : 60.0f;
  };
  LocalPlayerHooks::hookChargeHeld = []() -> std::optional<bool> {
    const Character* b = local_player::body();
    // Three answers: nullopt when there is no body or it holds no hook, true when the hook is in
    // hand and attack is held, false otherwise, such as for a hook in another state with attack
    // still held.
    const IHookLogic* hook = b ? b->heldHookLogic() : nullptr;
    if (!hook) return std::nullopt;
    return hook->hookState == HookState::InHand && b->isAttackHeld();
  };
  // The weapon area and the item shop read the weapon table.
  uiHooks.weaponTableExists = [] { return WeaponManager::Singleton.alive(); };
  uiHooks.weaponDefForItemType = [](ItemType t) -> std::optional<UiWeaponDef> {
    const WeaponManager* table = WeaponManager::Singleton.get();
    // Both a missing table and an item type without a weapon end as nullopt, so callers need one
    // check; just the item type and clip size are passed on, not the Weapon pointer.
    const Weapon* w = table ? table->getWeaponDefForItemType(t) : nullptr;
    if (!w) return std::nullopt;
    return UiWeaponDef{w->itemType, w->maxClip};
  };
}

// What the local player's controller shows on the HUD, and what the HUD
// asks of it.
void installPlayerHudHooks() {
  PlayerHudHooks::toggleCrosshair = [](bool b) {
    if (System_HUD::singleton) System_HUD::singleton->ToggleCrosshair(b);
  };
  PlayerHudHooks::setScopeVisibility = [](bool b) { onPanel([&](UI_HUD& p) { p.SetScopeVisibility(b); }); };
  PlayerHudHooks::updateExitVehTouchButtonVis = [] { onPanel([](UI_HUD& p) { p.UpdateExitVehTouchButtonVis(); }); };
  LocalPlayerHooks::isUsingAimInFPPMode = [] {
    const PlayerCharacter* pc = PlayerCharacter::Singleton();
    return pc && pc->isUsingAimInFPPMode();
  };
  // bCameraHasCollision is read from the class, so this answers even with no player character.
  LocalPlayerHooks::cameraHasCollision = [] { return PlayerCharacter::bCameraHasCollision; };
  LocalPlayerHooks::isCurrentlySwitchingWeapon = [] {
    const PlayerCharacter* pc = PlayerCharacter::Singleton();
    return pc && pc->isCurrentlySwitchingWeapon();
  };
  LocalPlayerHooks::onChatTextModified = [] {
    if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->onChatTextModified();
  };
}

}  // namespace

void declareHudServices() {
  registerWeaponTypes();  // the HUD's scope slider is the weapons' SliderSniperZoom
  // The results are dropped: typeOf is called for its effect of making a class known, so that
  // scene files can name it. A new HUD component needs a line here.
  eng::typeOf<UI_Notification>();
  eng::typeOf<UI_LoadScreen>();
  eng::typeOf<SafeArenaHUDHack>();
  eng::typeOf<mainmenusafearena>();
  eng::typeOf<AnimateTextDots>();
  eng::typeOf<UI_FastNotif>();
  eng::typeOf<UI_FastNotifcations>();
  eng::typeOf<UI_FastKillNotifications>();
  eng::typeOf<UI_HUD>();
  eng::typeOf<UICompass>();
  eng::typeOf<Crosshair>();
  eng::typeOf<GoldBar>();
  eng::typeOf<UI_Interaction>();
  eng::typeOf<UI_ActionChooser>();
  eng::typeOf<UI_ActionChooserItem>();
  eng::typeOf<UI_AnimsWin>();
  eng::typeOf<UI_AnimItem>();
  eng::typeOf<UI_BuyItems>();
  eng::typeOf<UI_Sleep>();
  registerHudAttributes();

  SystemClasses::Declare<System_Interaction>();
  SystemClasses::Declare<System_LoadScreen>();
  SystemClasses::Declare<System_HUD>();
  SystemClasses::Declare<System_UIBase>();

  gameHooks.showToast = showToastOnPanel;
  gameHooks.hideToastIfShowing = hideToastOnPanelIfShowing;
  gameHooks.showLoadScreen = [] { System_LoadScreen::Show(); };
  WorldPreparationHooks::hideLoadScreen = [] { System_LoadScreen::Hide(); };
  // Doors and scripted scenes share the two functions the turrets use. Those ignore a call made
  // while the interaction service is absent and keep nothing for later.
  doorHooks().registerInteraction = registerInteractableComponent;
  doorHooks().unregisterInteraction = unregisterInteractableComponent;
  SVM::scriptSceneHooks().registerInteraction = registerInteractableComponent;
  SVM::scriptSceneHooks().unregisterInteraction = unregisterInteractableComponent;
  // The hooks are plain assignments, so a second run sets the same functions again rather than
  // adding to them.
  installCharacterHudHooks();
  installPlayerHudHooks();
  // The consumable, weapon and reload buttons reach the characters service.
  InputControllerHooks& input = inputControllerHooks();
  input.useConsumable = [] { System_Characters::useConsumable(); };
  // Assigned without a lambda, so the signatures of these three have to fit the hooks.
  input.prevWeapon = System_Characters::onPrevWeaponButton;
  input.nextWeapon = System_Characters::onNextWeaponButton;
  input.reloadRequest = System_Characters::onReloadRequestButton;
}
