/*
 * Passes the game's HUD calls on to a panel and two feeds, each held by a handle that is checked
 * on every call, so calls made before they register or after they are gone are dropped, not
 * queued. Kill lines are put together here; the other texts and values go through unchanged. Shot
 * and death events take a separate path, to the listener list alone.
 */
#include "ui/hud/system_hud.h"

#include "ui/hud/feeds.h"
#include "ui/hud/ui_hud.h"
#include "ui/ui_hooks.h"

#include "core/core.h"

#include "engine/text.h"

void System_HUD::Load() {
  ISystem::Load();
  // Published before the scene is requested, so the panel and feeds can find the service when they
  // register.
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_HUD::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}

void System_HUD::TriggerFastNotifcation(const std::string& leftTxt, const std::string& rightTxt, float duration) {
  // The duration is passed on as given; DefaultFastNotifDuration is not applied here.
  if (auto* feed = ui_fastNotifications.get()) feed->TriggerFastNotification(leftTxt, rightTxt, duration);
}

void System_HUD::TriggerKillNotifcation(const std::string& killerName, const std::string& killedName,
                                        const std::string& weaponName) {
  // Censored before upper-casing, so the censor sees the names as they were sent.
  const std::string killer = ui_calls::censor(killerName);
  const std::string killed = ui_calls::censor(killedName);
  UI_FastKillNotifications* feed = ui_fastKillNotifications.get();
  if (!feed) return;
  // "Ann", "Bob" and "Rifle" give "ANN killed BOB with RIFLE"; an empty weapon name leaves out the
  // last part.
  std::string line = eng::toUpper(killer) + " killed " + eng::toUpper(killed);
  if (!weaponName.empty()) line += " with " + eng::toUpper(weaponName);
  feed->TriggerFastNotification(line, "", kKillLineSeconds, false);
}

// The text is shown as it comes, neither censored nor upper-cased, so the caller must do both if
// needed.
void System_HUD::TriggerKillNotifcation_Custom(const std::string& txt) {
  if (auto* feed = ui_fastKillNotifications.get()) feed->TriggerFastNotification(txt, "", kKillLineSeconds, false);
}

void System_HUD::ToggleCrosshair(bool state) {
  if (auto* hud = uiHud.get()) hud->ToggleCrosshair(state);
}

void System_HUD::SetUse(bool state, std::shared_ptr<eng::Sprite> ico) {
  if (auto* hud = uiHud.get()) hud->SetUse(state, std::move(ico));
}

void System_HUD::UpdateHpBar(float newFrac, float clampedFrac) {
  if (auto* hud = uiHud.get()) hud->UpdateHpBar(newFrac, clampedFrac);
}

void System_HUD::UpdateStaminaBar(float newFrac, float clampedFrac) {
  if (auto* hud = uiHud.get()) hud->UpdateStaminaBar(newFrac, clampedFrac);
}

void System_HUD::SetPlayerNum(const std::string& text) {
  // Being static, this one has to find the service itself and does nothing before Load or after
  // Unload.
  if (singleton)
    if (auto* hud = singleton->uiHud.get()) hud->SetPlayerNum(text);
}

void System_HUD::setGrappleButtonVisible(bool b) {
  if (auto* hud = uiHud.get()) hud->setGrappleButtonVisible(b);
}

void System_HUD::Trigger_OnShoot(int totalAmmo, int totalClip) {
  eventHandlers.Notify([&](IListener_HUD& l) { l.OnShoot(totalAmmo, totalClip); });
}

void System_HUD::Trigger_OnDied(int hp) {
  eventHandlers.Notify([&](IListener_HUD& l) { l.OnDied(hp); });
}
