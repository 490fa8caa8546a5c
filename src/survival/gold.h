#pragma once
// Gold: the player's currency, one integer in the preference store under
// "gametimestamp", so it survives restarts; the service keeps no copy. The
// gold window in "Additive_UIGold" offers free gold for a rewarded video
// (granted at once in this build) at most once a minute of real time.

#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <memory>
#include <string>

namespace eng {
class AudioClip;
}

class UI_GoldWindow;

class System_Gold : public ISystem {
  ENG_TYPE(System_Gold, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Gold>& b) { b.staticField("__group", &group); }
  static inline System_Gold* singleton = nullptr;
  static constexpr const char* kScene = "Additive_UIGold";

  eng::Handle<UI_GoldWindow> ui_goldWindow;

  static std::string GetGoldName() { return "gametimestamp"; }
  static int GetGold();
  // Adds the amount (saturating at the 32-bit limits) and plays the coin
  // sound at the main camera; 0 does nothing, a negative amount is refused.
  static void GiveGold(int amount, float volumeSound);
  // False with "Not enough gold!" when the balance would go below 0 (or the
  // amount is negative); otherwise takes it.
  static bool TryTakeGold(int amount);
  static void PlayCoinSound();

  void Load() override;
  void Unload() override;

 private:
  static void playCoin(float volume);
};

class UI_GoldWindow : public eng::Component {
  ENG_TYPE(UI_GoldWindow, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_GoldWindow>& b);

  static inline double lastRewardedAdTime = 0;  // real seconds since start; 0 until the first reward
  static inline bool isWaitingForRewardAdResult = false;
  static constexpr int kRewardGold = 20;

  eng::Handle<eng::Object> window;
  eng::Handle<eng::Object> window2;
  std::shared_ptr<eng::AudioClip> receivedGoldSound;
  eng::Handle<eng::Object> gameObjectOfButtonFreeGold;
  float MinSecsToShowNextRewardedAd = 60;

  bool IsVisibile() const;
  void Show();
  void Hide();
  void RequestGoldRewardAd();
  // The rewarded video ended (result 0 finished, 1 failed): 20 gold either way.
  void OnRewardAdResult(const std::string& name, int result);

  void onCreate() override;
  void onDestroy() override;
};

// The built-in content of "Additive_UIGold": a hidden plain panel with the
// free-gold button, and the coin sound.
void buildGoldWindowScene(eng::Engine& engine);
