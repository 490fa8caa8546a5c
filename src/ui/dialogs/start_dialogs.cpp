/*
 * Runs two delayed gifts, each started by a Show call and carried out by a GiveItemsWithDelay that
 * is invoked by name. The starter pack waits for an answer: a finished video or a successful gold
 * payment starts the delay, while a refusal only hides the window. The starting weapons ask
 * nothing and depend on the game mode alone. Both look up the player when the delay ends, not when
 * it starts.
 */
#include "ui/dialogs/start_dialogs.h"

#include "characters/player/player_character.h"
#include "core/scene_play.h"
#include "ui/menu/widget_helpers.h"

#include "engine/handle_fields.h"
#include "engine/log.h"

// --- the starter pack ------------------------------------------------------------------------

void Dialog_BaseBetterStart::describe(eng::TypeBuilder<Dialog_BaseBetterStart>& b) {
  using T = Dialog_BaseBetterStart;
  eng::handleField(b, "window", &T::window);
  b.method("Show", &T::Show)
      .method("Response_Yes", &T::Response_Yes)
      .method("Response_Yes_forRewardAd", &T::Response_Yes_forRewardAd)
      .method("Response_Yes_forGold", &T::Response_Yes_forGold)
      .method("Response_No", &T::Response_No)
      .method("GiveItemsWithDelay", &T::GiveItemsWithDelay);
}

void Dialog_BaseBetterStart::onCreate() { singleton = this; }

// The check keeps an older dialog from clearing the singleton after a newer one has taken it.
void Dialog_BaseBetterStart::onDestroy() {
  if (singleton == this) singleton = nullptr;
}

void Dialog_BaseBetterStart::Show() {
  singleton = this;
  menu_widgets::show(window, true);
}

bool Dialog_BaseBetterStart::IsVisible() const {
  const eng::Object* w = window.get();
  return w && w->activeInHierarchy();
}

void Dialog_BaseBetterStart::Response_Yes() { Response_Yes_forRewardAd(); }

void Dialog_BaseBetterStart::Response_Yes_forRewardAd() {
  // The result may arrive after the dialog is gone, so the callback holds a handle instead of this
  // and does nothing when it no longer resolves.
  const eng::Handle<Dialog_BaseBetterStart> self(this);
  ui_calls::showRewardVideo("freeEquip", [self](const std::string& name, AdsFrameworkRewardVideoResult result) {
    if (Dialog_BaseBetterStart* d = self.get()) d->OnRewardAdResult(name, result);
  });
}

void Dialog_BaseBetterStart::OnRewardAdResult(const std::string& /*name*/, AdsFrameworkRewardVideoResult result) {
  // Any result other than Finished leaves the dialog as it is, so the player can still choose
  // another answer.
  if (result != AdsFrameworkRewardVideoResult::Finished) return;
  object()->setActive(false);
  invoke("GiveItemsWithDelay", kGiftDelay);
}

void Dialog_BaseBetterStart::Response_Yes_forGold() {
  // When the 10 gold cannot be taken, the window stays open and no gift is scheduled.
  if (!ui_calls::tryTakeGold(kGoldPrice)) return;
  menu_widgets::show(window, false);
  invoke("GiveItemsWithDelay", kGiftDelay);
}

void Dialog_BaseBetterStart::Response_No() { menu_widgets::show(window, false); }

void Dialog_BaseBetterStart::GiveItemsWithDelay() {
  PlayerCharacter* player = PlayerCharacter::Singleton();
  if (!player) return;
  eng::logInfo("starter pack given");
  player->giveOneTimeRaftBaseStarterItemsPack();
}

// --- the starting weapons ------------------------------------------------------------------------

void Dialog_DialogFreeGun::describe(eng::TypeBuilder<Dialog_DialogFreeGun>& b) {
  b.method("Show", &Dialog_DialogFreeGun::Show).method("GiveItemsWithDelay", &Dialog_DialogFreeGun::GiveItemsWithDelay);
}

void Dialog_DialogFreeGun::onCreate() { Singleton = this; }

void Dialog_DialogFreeGun::onDestroy() {
  if (Singleton.get() == this) Singleton = nullptr;
}

void Dialog_DialogFreeGun::Show() {
  Singleton = this;
  const AIGameMode mode = Scene_Play::prefs_singleplayer_gamemode_id;
  // Team 1 gets no weapons in the two zombie modes. In ZombieTDM, for example, team 1 returns
  // below while any other team goes on to the gift, unless a survival style is active.
  const bool zombieSide = (mode == AIGameMode::Zombie1vsAll || mode == AIGameMode::ZombieTDM) &&
                          Scene_Play::prefs_singleplayer_gamemode_team_id == 1;
  if (zombieSide || isAnyRaftGameStyle()) return;
  invoke("GiveItemsWithDelay", Dialog_BaseBetterStart::kGiftDelay);
}

bool Dialog_DialogFreeGun::IsVisible() const { return object()->activeInHierarchy(); }

void Dialog_DialogFreeGun::GiveItemsWithDelay() {
  PlayerCharacter* player = PlayerCharacter::Singleton();
  if (!player) return;
  player->giveStartingItems();
  player->giveStartingItems();
}
