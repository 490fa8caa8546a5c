#pragma once
// The HUD panel of "Additive_HUD": it draws what the game pushes into it
// (bars, the weapon area, counts, the damage flash and marker, the use and
// grapple buttons, the scope, the build window), shows the joysticks of the
// control mode, the spectator window and the chat, and every frame pulses
// the crosshair, counts the chat wait down and eases the main camera's field
// of view a fifth of the way to its target. Bars redraw only when their
// whole percent changes. The weapon area and build window are in
// ui_hud_weapon_area.cpp.

#include "characters/body/character_types.h"
#include "characters/service/character_events.h"

#include "core/game_types.h"
#include "core/settings.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Sprite;
}
namespace eng::ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace eng::ui
class UI_FastKillNotifications;

class UI_HUD : public eng::Component, public IListener_Settings, public IListener_Character {
  ENG_TYPE(UI_HUD, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_HUD>& b);
  using Element = eng::Handle<eng::Object>;
  using Elements = std::vector<eng::Handle<eng::Object>>;

  static constexpr float DELAY_BETWEEN_SAY = 5;
  static constexpr float kChatLineSeconds = 120;
  static inline float testInput1 = 0, testInput2 = 0, testInput3 = 0;

  // --- fields, in declared order ------------------------------------------------------------
  float timeUntilNextSay = 0;
  Element window;
  bool specMode = false;
  Element window_spec;
  Elements specmode_hidables;
  Elements buttonsForWeaponMode;
  Elements buttonsForBuildMode;
  eng::Handle<eng::ui::Text> txt_ammo;
  eng::Handle<eng::ui::Text> weaponName;
  eng::Handle<eng::ui::Text> hp;
  eng::Handle<eng::ui::Image> hpFracBar;
  eng::Handle<eng::ui::Text> stamina;
  eng::Handle<eng::ui::Image> staminaFracBar;
  Element bar_food, bar_water, bar_air;
  eng::Handle<eng::ui::Image> bar_frac_food, bar_frac_water, bar_frac_air;
  Element el_chat;
  eng::Handle<eng::ui::Text> leftScreenLabels;
  eng::Handle<UI_FastKillNotifications> fastChatNotifications;
  Element joystickPadLeft, joystickArrowsLeft, joystickPadRight;
  eng::Handle<eng::ui::Image> img_blood;
  Element img_crosshair;
  eng::Handle<eng::ui::Button> button_use;
  eng::Handle<eng::ui::Button> button_grapple;
  eng::Handle<eng::ui::Image> img_ico_use;
  eng::Handle<eng::ui::Image> img_damageIndicator;
  eng::Handle<eng::ui::Text> txt_playerCountTitle;
  int prevHpVal = -1, prevStamVal = -1, prevFoodVal = -1, prevWaterVal = -1, prevAirVal = -1;
  Elements hidables;
  bool areHidablesHided = false;
  Element alterBigTouchJumpButton;
  Element exitVehButton;
  Element keyValueBar;
  eng::Handle<eng::ui::Text> keyValueBar_key, keyValueBar_value;
  Element scope_background, scope_cross;
  Element scope_zoom_slider;
  eng::Handle<eng::ui::InputField> field;
  Element buildableWindow;
  Element buildableWindowContent;
  Element buildableItemTemplate;  // one requirement box
  Elements buildableWindowItems;
  eng::Handle<eng::ui::Text> buildableWindowTitle;
  bool buildingMode = false;
  bool pointerFlash = false;
  ItemType activeItemType = ItemType::None;
  int m_frameCounter = 0;
  float m_timeCounter = 0;
  float m_lastFramerate = 0;
  float m_refreshTime = 0.1f;
  float tuningCross = 12;
  float crosshairScale = 0.3f;
  float fovLerpSpeed = 0.2f;
  Element dialog_freeGun;
  int prevClampedFracI = -1;

  // --- bars ------------------------------------------------------------------------------------
  void UpdateHpBar(float newFrac, float clampedFrac);
  void UpdateStaminaBar(float newFrac, float clampedFrac);
  void UpdateFoodBar(float newFrac, float clampedFrac);
  void UpdateWaterBar(float newFrac, float clampedFrac);
  void UpdateAirBar(float newFrac, float clampedFrac);
  void SetAirBarVisible(bool state);
  void setLifeFunctionsVisible(bool b);

  // --- weapon area and build window (ui_hud_weapon_area.cpp) ---------------------------------
  void UpdateWeaponHUD(SlotType slotType);
  void SetBuildingMode(bool state);
  void UpdateBuildableWindow();
  static std::string GetConstructableTitle(ItemType type);
  static std::string HELPER_FormatFixEnumStringToSpaced(const std::string& stringToFix);

  // --- player counts and labels ------------------------------------------------------------------
  void UpdatePlayerNum(int alive, int killed, int total, int specs);
  void UpdatePlayerNumTeam(int redsAlive, int redsTot, int bluesAlive, int bluesTot, int extraZombiesAlive,
                           int extraZombiesTot);
  void UpdatePlayerNumZombie(int zombiesAlive, int zombiesTot, int survivorsAlive, int survivorsTot);
  void SetPlayerNum(const std::string& title);
  void UpdateLeftScreenLabel(const std::string& text);
  void SetKeyValueBarVisible(bool state, const std::string& key, const std::string& value);

  // --- buttons, scope, crosshair -------------------------------------------------------------------
  void SetScopeVisibility(bool b);
  void SetScopeZoomSloderEnabled(bool state);
  void UpdateExitVehTouchButtonVis();
  void ToggleCrosshair(bool state);
  void SetUse(bool state, std::shared_ptr<eng::Sprite> ico);
  void setGrappleButtonVisible(bool b);

  // --- modes of the panel ---------------------------------------------------------------------------
  void SetSpecMode(bool state);
  void HideHUDHidables();
  void ShowHUDHidables();
  void Show();
  void Hide();
  bool isVisible() const;
  void UpdateControllMode();
  void OnSettingsChanged(const std::string& name) override;

  // --- character events --------------------------------------------------------------------------------
  void OnLocalPlayerDamage(const glm::vec3& pos, DamageSource damageSource) override;
  void OnLocalPlayerChangedActiveWeapon(SlotType slot) override { UpdateWeaponHUD(slot); }
  void OnLocalPlayerFire(SlotType slot) override { UpdateWeaponHUD(slot); }
  void OnPlayerDeath(const std::string& nicknameVictim, const std::string& nicknameAttacker, ItemType weapon) override;
  void OnPlayerSpawn(PlayerCharacter*) override {}
  void OnLocalPlayerBecameSpectator() override {}
  void FlashDamageEffect();
  void FlashDamageIndicator(const glm::vec3& sourcePos);

  // --- start-of-life prompt, frame rate, test inputs ----------------------------------------------------
  void WaitAndShowDialogFreeGunAfterWhile();
  void ShowDialogFreeGunAfterWhile();
  void UpdateFPS();
  void onTestInput1(const std::string& str);
  void onTestInput2(const std::string& str);
  void onTestInput3(const std::string& str);

  // --- chat ---------------------------------------------------------------------------------------------
  void CHAT_OUTPUT(const std::string& text, const eng::Color& color, float duration);
  void CHAT_SAY();
  void CHAT_SET_STATE(bool state);
  void OnChatTextModified();

  // The panel of the loaded HUD service, or null.
  static UI_HUD* current();

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  // A bar's whole percent changed (and was stored): redraw it.
  static bool percentChanged(float frac, int& prev);
  void updateFieldOfView();
};
