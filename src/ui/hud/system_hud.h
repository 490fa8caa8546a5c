#pragma once
// The HUD service: brings in "Additive_HUD", whose panel and two feeds
// register with it, and forwards the rest of the game's calls to them; each
// forwarder does nothing while its panel or feed is absent. It also keeps
// the listener list of IListener_HUD, which nothing in the game joins.

#include "core/event_handlers.h"
#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <memory>
#include <string>

namespace eng {
class Sprite;
}
class UI_HUD;
class UI_FastNotifcations;
class UI_FastKillNotifications;

class IListener_HUD {
 public:
  virtual ~IListener_HUD() = default;
  virtual void OnShoot(int totalAmmo, int totalClip) = 0;
  virtual void OnDied(int hp) = 0;
};

class System_HUD : public ISystem {
  ENG_TYPE(System_HUD, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_HUD>& b) { b.staticField("__group", &group); }
  static inline System_HUD* singleton = nullptr;
  static constexpr const char* kScene = "Additive_HUD";
  static constexpr float DefaultFastNotifDuration = 8;
  static constexpr float kKillLineSeconds = 8;

  eng::Handle<UI_HUD> uiHud;
  eng::Handle<UI_FastNotifcations> ui_fastNotifications;
  eng::Handle<UI_FastKillNotifications> ui_fastKillNotifications;
  EventHandlers<IListener_HUD> eventHandlers;

  void Load() override;
  void Unload() override;

  void TriggerFastNotifcation(const std::string& leftTxt, const std::string& rightTxt, float duration);
  // "KILLER killed VICTIM" (+ " with WEAPON"), names censored, for 8 s.
  void TriggerKillNotifcation(const std::string& killerName, const std::string& killedName, const std::string& weaponName);
  void TriggerKillNotifcation_Custom(const std::string& txt);
  void ToggleCrosshair(bool state);
  void SetUse(bool state, std::shared_ptr<eng::Sprite> ico);
  void UpdateHpBar(float newFrac, float clampedFrac);
  void UpdateStaminaBar(float newFrac, float clampedFrac);
  static void SetPlayerNum(const std::string& text);
  void setGrappleButtonVisible(bool b);
  void Trigger_OnShoot(int totalAmmo, int totalClip);
  void Trigger_OnDied(int hp);
};
