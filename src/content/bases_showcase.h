#pragma once
// The prebuilt bases offered in the saved-games page: three survival bases
// packaged with the game, each earned with a number of rewarded videos. A
// base's count lives under the picture hash of "watchedadsforbase_" + save
// name; once it reaches the price the button grants the base (a copy of its
// packaged save) and the count starts again, but only when a copy was made.

#include "content/ads_framework.h"
#include "content/banner_pictures.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Engine;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

// One base's entry.
class UIBaseShowcase : public eng::Component, public AdsFrameworkListener {
  ENG_TYPE(UIBaseShowcase, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UIBaseShowcase>& b);

  eng::Handle<eng::ui::Text> title;
  eng::Handle<eng::Object> imgPrevs;
  std::string savFile;
  eng::Handle<eng::ui::Text> info;
  int adsPrice = 0;
  eng::Handle<eng::ui::Text> buttonTxt;
  eng::Handle<eng::ui::Button> button;
  bool isSavEncoded = false;
  int shownCount = 0;
  double nextCountRead = 0;

  std::string getBasePrefsName() const;
  int watchedCount() const;
  bool CanReceiveBase() const;
  void WatchVideoForBase();
  void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result) override;
  static constexpr double kCountReadSeconds = 0.5;
  // The info line and the button's caption by the count.
  void refreshTexts(int count);

  void onCreate() override;
  // The texts follow the count each frame; the store is read at most every
  // half second, and at once after the entry's own changes.
  void update() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

// One packaged base as the showcase offers it.
struct ShowcaseBase {
  std::string title;
  std::string savFile;
  int adsPrice = 0;
  bool isEncoded = false;
  std::vector<std::string> imageLinks;
};

class GetBasesManager : public eng::Component {
  ENG_TYPE(GetBasesManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<GetBasesManager>& b);
  static constexpr const char* kPreviewsSetting = "GAME_BASE_PREVIEWS";
  static constexpr float kPassSeconds = 0.5f;

  static inline GetBasesManager* singleton = nullptr;
  // Data folder + "/BaseImage_".
  static inline std::string ImgsPath;

  eng::Handle<UIBaseShowcase> prefabBase;
  eng::Handle<eng::Object> prefabBaseImg;
  eng::Handle<eng::Object> basePreviews;
  std::vector<eng::Handle<UIBaseShowcase>> entries;

  // The three bases, with three preview addresses each from GAME_BASE_PREVIEWS
  // (nine addresses, in table order; unset: no pictures).
  static std::vector<ShowcaseBase> packagedBases();

  void AddNewBase(const ShowcaseBase& base);

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 private:
  eng::Routine AddNewBaseCourtine(ShowcaseBase base);
};

// The showcase panel with its templates, under parent (a page of the menu).
GetBasesManager* buildBasesShowcase(eng::Engine& engine, eng::Object* parent);
