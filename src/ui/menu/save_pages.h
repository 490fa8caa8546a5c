#pragma once
// The main-menu pages around survival games saved as bases: Content_LoadGame
// lists the saved games (names upper-cased, "_" shown as a space) and loads
// the one pressed in the sandbox style; Content_NewGame checks a name and a
// seed and creates a survival game on a generated island. The saves
// themselves belong to the base-save service; the pages reach it through
// uiHooks and gameHooks.getSavesAll.

#include "ui/menu/content.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <optional>
#include <string>
#include <vector>

namespace eng::ui {
class Dropdown;
class InputField;
class Text;
}  // namespace eng::ui

// The save names the menus may show and open: the service's list without
// any name that would leave the data folder.
std::vector<std::string> listedSaveNames();
// The file name a typed game or base name is saved under: spaces become "_".
std::string saveFileNameFor(const std::string& typed);

class Item_LocalMap : public eng::Component {
  ENG_TYPE(Item_LocalMap, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Item_LocalMap>& b);
  std::string mapName;  // the save name, without extension
  eng::Handle<eng::ui::Text> label_mapName;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

class Content_LoadGame : public IContent {
  ENG_TYPE(Content_LoadGame, IContent)

 public:
  static void describe(eng::TypeBuilder<Content_LoadGame>& b);

  eng::Handle<eng::Object> baseListContent;
  eng::Handle<Item_LocalMap> entryTemplate;
  eng::Handle<IContent> content_newGame;
  eng::Handle<eng::Object> window;
  std::vector<eng::Handle<Item_LocalMap>> baseList;
  std::string selectedMapName;

  void OnShow() override { Show(); }
  void OnHide() override { Hide(); }
  void Show();
  void Hide();
  void requestMoreInfoForMap(Item_LocalMap* item);
  void Play();
  void ReqClose();

  void onCreate() override;
};

class Content_NewGame : public IContent {
  ENG_TYPE(Content_NewGame, IContent)

 public:
  static void describe(eng::TypeBuilder<Content_NewGame>& b);
  static constexpr int kMaxSeed = 999999;

  eng::Handle<eng::ui::InputField> gameName;
  eng::Handle<eng::ui::InputField> seed;
  eng::Handle<eng::ui::Dropdown> mode;
  eng::Handle<eng::Object> window;

  // A letter or digit of the ASCII range, or a space, in every place; false
  // for an empty text.
  static bool IsAlphaNum(const std::string& text);
  // The seed field as a 32-bit decimal number; none for anything else.
  static std::optional<int> parseSeed(const std::string& text);

  void OnShow() override;
  void OnHide() override { Hide(); }
  void Hide();
  void ReqClose();
  void CreateMap();
};
