/*
 * Offers a dead player the choice between taking the death back and accepting it. The gold, video
 * and quit buttons all end in RevokeDeathResult, which closes the window, shows a notice and
 * passes the outcome on through uiHooks. Nothing here changes the player or the inventory
 * directly.
 */
#include "ui/dialogs/dialog_revoke_death.h"

#include "core/engine_systems.h"
#include "core/scene_play.h"
#include "ui/ui_hooks.h"

#include "engine/handle_fields.h"
#include "engine/ui/text.h"

namespace {
void call(const std::function<void()>& hook) {
  // Calling an empty std::function throws, so a hook that nobody has set is skipped.
  if (hook) hook();
}
}  // namespace

void Dialog_RevokeDeath::describe(eng::TypeBuilder<Dialog_RevokeDeath>& b) {
  eng::handleField(b, "label_deathReason", &Dialog_RevokeDeath::label_deathReason);
  eng::handleField(b, "window", &Dialog_RevokeDeath::window);
  b.method("ReqRevokeDeathForGold", &Dialog_RevokeDeath::ReqRevokeDeathForGold)
      .method("ReqRevokeDeathForAd", &Dialog_RevokeDeath::ReqRevokeDeathForAd)
      .method("ReqQuitRevokeDeathWin", &Dialog_RevokeDeath::ReqQuitRevokeDeathWin)
      .method("Hide", &Dialog_RevokeDeath::Hide);
}

void Dialog_RevokeDeath::onCreate() {
  singleton = this;
  // The window starts hidden whatever state the scene stored for it.
  Hide();
}

void Dialog_RevokeDeath::onDestroy() {
  if (singleton == this) singleton = nullptr;
}

void Dialog_RevokeDeath::Show(const std::string& deathReason) {
  System_UINotification::SafeShow("You're dead. You can revoke your death, otherwise you'll lose your entire inventory!");
  if (eng::Object* w = window.get()) w->setActive(true);
  if (eng::ui::Text* t = label_deathReason.get()) t->setText(deathReason);
}

void Dialog_RevokeDeath::Hide() {
  if (eng::Object* w = window.get()) w->setActive(false);
}

bool Dialog_RevokeDeath::IsVisible() const {
  const eng::Object* w = window.get();
  // Tests the window's own active flag, so a hidden parent does not count.
  return w && w->activeSelf();
}

void Dialog_RevokeDeath::ReqRevokeDeathForGold() {
  // If the gold cannot be taken, nothing else happens: the window stays open and the other two
  // choices remain.
  if (ui_calls::tryTakeGold(kGoldPrice)) RevokeDeathResult(true);
}

void Dialog_RevokeDeath::ReqRevokeDeathForAd() {
  // The dialog may be gone when the video ends; the handle then yields null and no result is
  // carried out.
  const eng::Handle<Dialog_RevokeDeath> self(this);
  ui_calls::showRewardVideo("revokeDeath", [self](const std::string& name, AdsFrameworkRewardVideoResult result) {
    if (Dialog_RevokeDeath* d = self.get()) d->OnRewardAdResult(name, result);
  });
}

// Whatever the video's result, the reward is granted.
void Dialog_RevokeDeath::OnRewardAdResult(const std::string& /*name*/, AdsFrameworkRewardVideoResult /*result*/) {
  RevokeDeathResult(true);
}

void Dialog_RevokeDeath::ReqQuitRevokeDeathWin() { RevokeDeathResult(false); }

void Dialog_RevokeDeath::RevokeDeathResult(bool result) {
  // Closing comes before the hooks, so this window is already hidden when a hook opens the next
  // dialog.
  Hide();
  if (result) {
    System_UINotification::SafeShow("You revoked your death!");
    call(uiHooks.revokeDeathRevoke);
    return;
  }
  System_UINotification::SafeShow("You didn't revoke your death!");
  call(uiHooks.revokeDeathNo);
  // Only an accepted death gets here. Exactly one follow-up is chosen: the starter offer for a
  // raft game style, the free gun otherwise.
  if (!isAnyRaftGameStyle()) call(uiHooks.showFreeGunDialog);
  else call(uiHooks.showBetterStartDialog);
}
