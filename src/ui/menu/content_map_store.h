#pragma once
// Content_MapStore: the main-menu page that browses the content catalogue
// one map at a time (name, picture, downloaded or not), downloads a map for a
// granted video and plays a downloaded one. Its statics turn a catalogue map
// into the new-game settings (the campaign page starts its levels through
// them too) and the catalogue's game-mode text into a game mode.

#include "ui/menu/content.h"
#include "ui/ui_hooks.h"

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <optional>
#include <string>

namespace eng::ui {
class Image;
class RawImage;
class Text;
class Button;
}  // namespace eng::ui

// The catalogue's newest single-player mode, which the game-mode list does
// not name yet.
inline constexpr AIGameMode kSinglePlayerMode2025 = static_cast<AIGameMode>(17);

class Content_MapStore : public IContent {
  ENG_TYPE(Content_MapStore, IContent)

 public:
  static void describe(eng::TypeBuilder<Content_MapStore>& b);
  static inline Content_MapStore* Singleton = nullptr;
  static constexpr float kPlayCooldown = 5.0f;
  static constexpr int kMaxScrollTries = 100;
  static constexpr int kMaxTeamCount = 64;

  eng::Handle<eng::ui::Image> imgLock;
  eng::Handle<eng::ui::RawImage> imgIcon;
  eng::Handle<eng::ui::Text> txtLabel;
  eng::Handle<eng::ui::Text> txtStats;
  eng::Handle<eng::ui::Text> txtMapStoreTitle;
  eng::Handle<eng::ui::Button> btnTestPlay;
  eng::Handle<eng::ui::Button> btnGetMap;
  eng::Handle<eng::ui::Text> txtGetMapForAdOfButton;
  eng::Handle<eng::Object> btnRemoveAllMaps;
  eng::Handle<eng::Object> btnDebug;
  eng::Handle<eng::Object> btnMD5;

  std::optional<UiCatalogueMap> curMap;
  int currentMap = 0;
  float timeUntilNextTestPlayClickPossible = -1.0f;

  // The new-game settings of a catalogue map, then the play scene.
  static void beginPlayingMap(const UiCatalogueMap& map);
  static AIGameMode parseGameMode(const std::string& text);
  static std::string FormatMapName(const std::string& text);
  // A catalogue team size: a decimal number kept within 1..64; 1 otherwise.
  static int parseTeamCount(const std::string& text);

  void OnShow() override { refreshDataFromNet(); }
  void OnHide() override {}
  void show();
  void hide();
  void refreshDataFromNet();
  void scrollMaps(int i);
  void OnClicked_Next() { scrollMaps(1); }
  void OnClicked_Prev() { scrollMaps(-1); }
  void OnClicked_Get();
  void OnClicked_TestPlay();
  void OnClicked_RemoveAll();
  void OnClicked_GetMD5();
  void OnClicked_Debug() {}
  // Opens the bundles of every downloaded catalogue map ahead of its scene.
  void precacheAllMaps();
  void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result);

  void onCreate() override;
  void onDestroy() override;
  void update() override;
};
