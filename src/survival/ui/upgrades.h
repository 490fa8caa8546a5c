#pragma once
// Upgrades: five persistent character values (maximum health, stamina,
// health regeneration, jump force, run speed), each a level from 0 to 100
// raised by 1 per rewarded video, at most one video each 120 s of real
// time. Levels live in the enciphered preference store and survive deaths,
// matches and restarts; the upgrades window shows one row per level.

#include "core/event_handlers.h"
#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <string>
#include <vector>

namespace eng {
class SecurePrefs;
}
namespace eng::ui {
class Button;
class Image;
class Text;
}  // namespace eng::ui
class IListener_Upgrades;
class UIUpgrades;

class System_Upgrades : public ISystem {
  ENG_TYPE(System_Upgrades, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Upgrades>& b) { b.staticField("__group", &group); }
  static inline System_Upgrades* singleton = nullptr;
  static constexpr const char* kScene = "Additive_Upgrades";

  eng::Handle<UIUpgrades> uiUpgrades;
  EventHandlers<IListener_Upgrades> eventHandlers;

  void Show();
  void Hide();
  bool IsVisibile() const;

  static float GetUpgradeValue(const std::string& key);
  static void SetUpgradeValue(const std::string& key, float newValue);
  static void IncreseUpgradeValue(const std::string& key, float val);
  void Trigger_OnUpgradeValueChanged(const std::string& upgradeKey, float oldValue, float newValue);

  // The enciphered store beside the preference store, opened with the
  // configured key (GAME_PREFS_KEY), else with the key the game made once
  // and keeps in kKeyFile beside it; without either (logged) a store that
  // lasts for the run.
  static constexpr const char* kKeyFile = "secure_prefs.key";
  static eng::SecurePrefs* secureStore();
  // Closes it, so the next use opens the file again.
  static void closeSecureStore();

  void Load() override;
  void Unload() override;
};

class UIUpgradeItem : public eng::Component {
  ENG_TYPE(UIUpgradeItem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UIUpgradeItem>& b);
  std::string key;
  float min = 0;
  float max = 100000;
  float incresVal = 0;
  eng::Handle<eng::ui::Text> title;
  eng::Handle<eng::ui::Text> value;
  eng::Handle<UIUpgrades> owner;
  eng::Handle<eng::ui::Image> fracBar;
  eng::Handle<eng::ui::Button> resetBtn;
  eng::Handle<eng::ui::Button> watchBtn;  // asks for the video (Clicked)

  void Clicked();
  void ClickedReset();
  void onStart() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

class UIUpgrades : public eng::Component {
  ENG_TYPE(UIUpgrades, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UIUpgrades>& b);
  static inline double lastRewardedAdTime = 0;  // real seconds since start-up; 0 until the first result

  eng::Handle<eng::Object> window;
  eng::Handle<eng::Object> template_tabItem;
  eng::Handle<eng::Object> contentTransform;
  std::vector<eng::Handle<UIUpgradeItem>> uiUpgradesList;
  float MinSecsToShowNextRewardedAd = 120;

  void Show();
  void Hide();
  bool IsVisibile() const;
  void AddTabItem(const std::string& title, const std::string& key, float min, float max, float rewardedIncreseValue);
  void Refresh();
  void refreshItem(UIUpgradeItem& item);
  void RequestRewardedIncreseUpgrade(UIUpgradeItem& item);
  void OnRewardAdResult(const std::string& name, int result);
  void ReqClose();
  void ShowHelp();

  void onCreate() override;
  void onDestroy() override;

 private:
  eng::Handle<UIUpgradeItem> rewardingUpgradeItem;
};
