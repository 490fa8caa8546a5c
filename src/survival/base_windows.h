#pragma once
// The base windows: the load-base window lists the saves with a preview of
// the chosen one and plays it, the new-base window names and creates a base
// on a map, the rename button opens the base renamer, and the debug
// delete-all button removes itself as soon as it is made.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
namespace ui {
class Dropdown;
class InputField;
class Text;
class RawImage;
}  // namespace ui
}  // namespace eng

// A save name as players read it: upper case, "_" shown as a space.
std::string shownBaseName(std::string_view saveName);

class UI_LoadBase : public eng::Component {
  ENG_TYPE(UI_LoadBase, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_LoadBase>& b);
  static inline UI_LoadBase* singleton = nullptr;

  eng::Handle<eng::Object> moreInfoContent;
  eng::Handle<eng::Object> baseListContent;
  eng::Handle<eng::Object> template_itemBaseList;  // one entry: a button with a "Label" text child
  eng::Handle<eng::ui::Dropdown> choosedGametype;  // "Peace Survival" 0, "Combat Survival" 1
  eng::Handle<eng::ui::RawImage> mapPreviewTex;
  eng::Handle<eng::ui::Text> mapTitle;
  eng::Handle<eng::Object> window;
  std::vector<eng::Handle<eng::Object>> baseList;  // the entries shown, each named by its save
  std::string selectedMapName;

  void Show();
  void Hide();
  void ReqClose();
  void requestMoreInfoForMap(const std::string& mapName);
  void Play();
  static void refreshSafe();

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
};

class UI_NewBase : public eng::Component {
  ENG_TYPE(UI_NewBase, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_NewBase>& b);
  static inline UI_NewBase* singleton = nullptr;

  eng::Handle<eng::ui::InputField> baseName;
  eng::Handle<eng::ui::Dropdown> choosedMap;
  eng::Handle<eng::ui::Dropdown> choosedMod;  // "Sandbox" 0, "War" 1
  eng::Handle<eng::Object> window;
  std::vector<std::string> availableScenes;
  std::vector<std::string> availableScenesLabels;

  void Show();
  void Hide();
  void ReqClose();
  void CreateMap();
  void CreateMapFinish();
  void OnRewardAdResult(const std::string& name, int result);
  // Letters and digits of any script and spaces; false for empty text.
  static bool IsAlphaNum(std::string_view str);

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 private:
  // The name checks both steps make; false (with its toast) when one refuses.
  bool nameAccepted(const char* existsToast) const;
};

// Opens the base renamer (the object "BaseRenamer").
class renamebutton : public eng::Component {
  ENG_TYPE(renamebutton, eng::Component)

 public:
  static void describe(eng::TypeBuilder<renamebutton>& b);
  void rename();
};

// A button that would delete every save; it removes itself when made.
class UIDebugRemoveAllSaves : public eng::Component {
  ENG_TYPE(UIDebugRemoveAllSaves, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UIDebugRemoveAllSaves>& b);
  void doRemoveAll();
  void onCreate() override;
};

void registerBaseWindowTypes();
// Builds both windows (hidden) on a canvas of their own, under the parent
// when one is given; the scenes that show them call it. The load-base window
// has the rename button.
void buildBaseWindows(eng::Engine& engine, eng::Object* parent = nullptr);
