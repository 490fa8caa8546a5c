// The showcase's entries: built when the panel starts, their preview
// pictures added as they arrive (a pass every half second, last link first),
// their texts and button following the video count every frame.
#include "content/bases_showcase.h"

#include "content/text_hash.h"
#include "content/window_layout.h"
#include "core/engine_systems.h"
#include "core/game_config.h"
#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/scene_data/remap.h"
#include "engine/ui/ui.h"

#include <sstream>

// --- one entry ------------------------------------------------------------------------------------------

void UIBaseShowcase::describe(eng::TypeBuilder<UIBaseShowcase>& b) {
  using T = UIBaseShowcase;
  eng::handleField(b, "title", &T::title);
  eng::handleField(b, "imgPrevs", &T::imgPrevs);
  eng::handleField(b, "info", &T::info);
  eng::handleField(b, "buttonTxt", &T::buttonTxt);
  eng::handleField(b, "button", &T::button);
  // Only these three plain values are described besides the handles. shownCount and nextCountRead
  // are not, and update works them out again while the entry runs.
  b.field("savFile", &T::savFile).field("adsPrice", &T::adsPrice).field("isSavEncoded", &T::isSavEncoded);
  b.method("WatchVideoForBase", &T::WatchVideoForBase);
}

// A copied entry starts with handles to the template's own children, and this step points them at
// the copy's children instead. A handle added to the class has to be added here too, or every copy
// would write to the template's object.
void UIBaseShowcase::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(title, map);
  eng::remapHandle(imgPrevs, map);
  eng::remapHandle(info, map);
  eng::remapHandle(buttonTxt, map);
  eng::remapHandle(button, map);
}

// The click is wired once, here, so button has to be set by the time this runs. An entry without a
// button still shows its texts but cannot be clicked.
void UIBaseShowcase::onCreate() {
  eng::ui::Button* b = button.get();
  if (!b) return;
  // The listener holds a handle instead of this and tests it on each click, so a click that comes
  // after the entry is gone does nothing.
  const eng::Handle<UIBaseShowcase> self(this);
  b->onClick.addListener([self] {
    if (self) self->WatchVideoForBase();
  });
}

// The key depends on savFile alone, so savFile must be set before any count is read or written.
// Renaming a save starts its count afresh under another key.
std::string UIBaseShowcase::getBasePrefsName() const { return pictureTextHashName("watchedadsforbase_" + savFile); }

int UIBaseShowcase::watchedCount() const { return System_SimplyData::GetInt(getBasePrefsName()); }

bool UIBaseShowcase::CanReceiveBase() const { return watchedCount() >= adsPrice; }

// The one button has two jobs: below the price it asks for a video, at the price it grants the
// base. The test reads the store again and does not use shownCount, which can be half a second
// old.
void UIBaseShowcase::WatchVideoForBase() {
  if (!CanReceiveBase()) {
    // The count does not change here. It goes up in OnRewardAdResult, when the video reports its
    // result to this entry as listener.
    AdsFramework::ShowRewardVideo("receiveBase", adsListenerOf(this));
    return;
  }
  // A refused grant keeps the count: the player has not had the base yet.
  if (System_Main::GiveHiddenMap(savFile, 0, isSavEncoded)) {
    // The stored count is cleared before the texts are drawn, so the next timed read in update
    // finds the same 0 that refreshTexts shows now.
    System_SimplyData::SetInt(getBasePrefsName(), 0);
    refreshTexts(0);
    eng::logInfo("base showcase: {} received, its count starts again", savFile);
  } else {
    eng::logWarning("base showcase: {} was not copied; its count of {} stays", savFile, watchedCount());
  }
}

// Only a finished video counts; any other result leaves the store and the texts as they were. With
// a price of 6 and 3 videos stored, the count becomes 4 and the notice asks for 2 more; at 6 the
// remainder is 0 and the unlock notice appears. The base itself is granted only by the next press
// of the button.
void UIBaseShowcase::OnRewardAdResult(const std::string& /*name*/, AdsFrameworkRewardVideoResult result) {
  if (result != AdsFrameworkRewardVideoResult::Finished) return;
  const int count = watchedCount() + 1;
  System_SimplyData::SetInt(getBasePrefsName(), count);
  refreshTexts(count);
  const int remaining = adsPrice - count;
  eng::logInfo("base showcase: {} has {} of {} videos", savFile, count, adsPrice);
  if (remaining <= 0)
    System_UINotification::SafeShow("You have unlocked the base!");
  else
    System_UINotification::SafeShow("Watch " + std::to_string(remaining) + " more videos to receive this base!");
}

void UIBaseShowcase::update() {
  // The time of the next read starts at 0, so the first frame reads the store at once. The frames
  // between two reads reuse shownCount, which spares hashing the key and looking it up each frame.
  const double now = object()->engine().time().realtimeSinceStartup;
  if (now >= nextCountRead) {
    shownCount = watchedCount();
    nextCountRead = now + kCountReadSeconds;
  }
  refreshTexts(shownCount);
}

void UIBaseShowcase::refreshTexts(int count) {
  // The count is kept as well as shown. Otherwise update would put the older number back on the
  // next frame, until its next read of the store.
  shownCount = count;
  // With a price of 12 and a count of 5 the info line asks for 7 videos. From 12 upwards both
  // texts switch to receiving, so the subtraction below never shows zero or a negative number.
  const bool receivable = count >= adsPrice;
  if (eng::ui::Text* t = info.get())
    t->setText(receivable ? std::string("YOU CAN RECEIVE THIS BASE!")
                          : "WATCH " + std::to_string(adsPrice - count) + " VIDEOS TO RECEIVE THIS BASE!");
  if (eng::ui::Text* t = buttonTxt.get()) t->setText(receivable ? "RECEIVE BASE" : "WATCH VIDEO");
}

// --- the manager ------------------------------------------------------------------------------------------

void GetBasesManager::describe(eng::TypeBuilder<GetBasesManager>& b) {
  using T = GetBasesManager;
  eng::handleField(b, "prefabBase", &T::prefabBase);
  eng::handleField(b, "prefabBaseImg", &T::prefabBaseImg);
  eng::handleField(b, "basePreviews", &T::basePreviews);
}

std::vector<ShowcaseBase> GetBasesManager::packagedBases() {
  // The packaged stand-ins carry no cipher layer.
  std::vector<ShowcaseBase> bases = {
      {"BIG BASE", "Big_Base", 24, false, {}},
      {"MEDIUM BASE", "Mid_Base", 12, false, {}},
      {"SMALL BASE", "Small_Base", 6, false, {}},
  };
  std::string setting = GameConfig::value(kPreviewsSetting);
  // Commas and semicolons become spaces, so the stream below splits the addresses at any mix of
  // the two and white space, and doubled separators give no empty entries. An address that itself
  // contains a comma or semicolon would be cut in two.
  for (char& c : setting)
    if (c == ',' || c == ';') c = ' ';
  std::istringstream in(setting);
  std::vector<std::string> links;
  for (std::string link; in >> link;) links.push_back(link);
  // A wrong number of addresses is only warned about: the ones given are still handed out from the
  // front, and those past the ninth are ignored. An unset or blank setting gives no warning.
  if (!links.empty() && links.size() != 3 * bases.size())
    eng::logWarning("{}: {} addresses given where {} are expected; the missing previews stay empty",
                    kPreviewsSetting, links.size(), 3 * bases.size());
  // Addresses 0 to 2 go to the first base, 3 to 5 to the second and 6 to 8 to the third. The bound
  // on i keeps i / 3 inside the table.
  for (size_t i = 0; i < links.size() && i < 3 * bases.size(); ++i) bases[i / 3].imageLinks.push_back(links[i]);
  return bases;
}

void GetBasesManager::onCreate() {
  singleton = this;
  // This is the beginning of a file name and not a folder: the picture's hash and ".png" are
  // appended directly to it. It has to be set before onStart, whose routines pass it to the
  // picture requests.
  ImgsPath = (eng::files::dataFolder() / "BaseImage_").string();
}

void GetBasesManager::onDestroy() {
  // The pointer is cleared only while it still names this manager, so destroying an older panel
  // does not unhook a newer one that has taken its place.
  if (singleton == this) singleton = nullptr;
}

void GetBasesManager::onStart() {
  for (const ShowcaseBase& base : packagedBases()) AddNewBase(base);
}

void GetBasesManager::AddNewBase(const ShowcaseBase& base) { startRoutine(AddNewBaseCourtine(base), "AddNewBaseCourtine"); }

// The base is taken by value because the routine goes on after its caller has returned. A
// reference would point into the list that onStart has already let go.
eng::Routine GetBasesManager::AddNewBaseCourtine(ShowcaseBase base) {
  eng::Engine& engine = object()->engine();
  const UIBaseShowcase* prefab = prefabBase.get();
  eng::Object* parent = basePreviews.get();
  if (!prefab || !parent) {
    eng::logWarning("base showcase: no entry template or place for {}", base.savFile);
    co_return;
  }
  eng::Object* made = engine.instantiate(prefab->object(), parent);
  made->setActive(true);
  made->setLocalScale(glm::vec3(1.0f));
  auto* entry = made->getComponent<UIBaseShowcase>();
  // savFile and adsPrice must be filled in before refreshTexts below: the count is looked up under
  // a key made from savFile, and the texts compare it with adsPrice.
  entry->savFile = base.savFile;
  entry->adsPrice = base.adsPrice;
  entry->isSavEncoded = base.isEncoded;
  if (eng::ui::Text* t = entry->title.get()) t->setText(base.title);
  entry->refreshTexts(entry->watchedCount());
  entries.emplace_back(entry);
  // The entry can be destroyed while the routine waits for pictures, so later passes reach it
  // through this handle and not through the plain pointer.
  const eng::Handle<UIBaseShowcase> entryHandle(entry);

  std::vector<std::shared_ptr<FetchingBannerData>> pending;
  for (const std::string& link : base.imageLinks) {
    // The request and this routine share the data object: the request fills in the state and
    // texture, and the loop below polls them. The pointer is moved into pending only after the
    // request has been given its own copy.
    auto data = std::make_shared<FetchingBannerData>();
    startRoutine(requestBannerFromWeb(ImgsPath, pictureTextHashName(link), link, data), "RequestBannerFromWeb");
    pending.push_back(std::move(data));
  }
  while (!pending.empty()) {
    // Going backwards lets a finished item be erased without shifting the ones still to be
    // visited. Pictures that finish in the same pass are therefore added last link first.
    for (size_t i = pending.size(); i-- > 0;) {
      // This is a copy and not a reference, because the erase below destroys the element while its
      // state and texture are still needed.
      const std::shared_ptr<FetchingBannerData> data = pending[i];
      if (data->fetchingState == FetchingBannerDataState::Working) continue;
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
      // The entry and the picture template are looked up anew after each wait. If either is gone,
      // the finished picture is dropped and the loop still runs until nothing is pending.
      UIBaseShowcase* shown = entryHandle.get();
      const eng::Object* pictureTemplate = prefabBaseImg.get();
      if (data->fetchingState != FetchingBannerDataState::Loaded) {
        eng::logWarning("Wystapil problem z zaladowaniem obrazka: {}", fetchingBannerDataStateName(data->fetchingState));
      } else if (shown && pictureTemplate && shown->imgPrevs) {
        eng::Object* picture = engine.instantiate(pictureTemplate, shown->imgPrevs.get());
        picture->setActive(true);
        picture->setLocalScale(glm::vec3(1.0f));
        if (auto* raw = picture->getComponent<eng::ui::RawImage>()) raw->texture = data->fetchedTexture;
      }
    }
    // Leaving here saves a last half-second wait once the final picture has been dealt with.
    if (pending.empty()) break;
    co_await eng::waitSeconds(kPassSeconds);
  }
}

// --- the panel ---------------------------------------------------------------------------------------------

GetBasesManager* buildBasesShowcase(eng::Engine& engine, eng::Object* parent) {
  using namespace eng::ui;
  eng::Object* panel = engine.createObject("GetBasesPanel", parent);
  auto* panelRect = panel->addComponent<RectTransform>();
  // The panel is pinned to the parent's right edge over its full height. It is 360 wide, 20 away
  // from the edge and 120 shorter than the parent, so a parent 1080 high gives a panel of 960.
  panelRect->setAnchors({1, 0}, {1, 1});
  panelRect->setPivot({1, 0.5f});
  panelRect->setSizeDelta({360, -120});
  panelRect->setAnchoredPosition({-20, 0});
  eng::Object* list = engine.createObject("BasePreviews", panel);
  list->addComponent<RectTransform>()->setAnchors({0, 0}, {1, 1});
  auto* layout = list->addComponent<VerticalLayoutGroup>();
  layout->spacing = 8;

  // The entry: title, preview row, info line and button.
  eng::Object* entry = engine.createTemplate("UIBaseShowcase");
  entry->addComponent<RectTransform>()->setSizeDelta({340, 200});
  entry->addComponent<Image>()->setColor({0.1f, 0.2f, 0.32f, 0.95f});
  Text* title = windowText(engine, entry, "Title", {0, 80}, {320, 32}, 22);
  eng::Object* previews = engine.createObject("ImgPrevs", entry);
  // Three previews 100 wide with two gaps of 6 take 312, which fits the row's 320. A wider picture
  // template or a fourth preview needs this size changed too.
  previews->addComponent<RectTransform>()->setSizeDelta({320, 70});
  previews->addComponent<HorizontalLayoutGroup>()->spacing = 6;
  Text* info = windowText(engine, entry, "Info", {0, -20}, {320, 30}, 16);
  eng::Object* button = windowPanel(engine, entry, "Button", {0, -70}, {220, 44}, {0.85f, 0.68f, 0.15f, 1});
  Text* caption = windowText(engine, button, "ButtonTxt", {0, 0}, {210, 40}, 18);
  auto* showcase = entry->addComponent<UIBaseShowcase>();
  // These handles name the template's own children; remapReferences moves them to the copy's
  // children for each entry made.
  showcase->title = title;
  showcase->imgPrevs = previews;
  showcase->info = info;
  showcase->buttonTxt = caption;
  showcase->button = button->addComponent<Button>();

  eng::Object* picture = engine.createTemplate("BasePreviewImg");
  picture->addComponent<RectTransform>()->setSizeDelta({100, 66});
  picture->addComponent<RawImage>();

  auto* manager = panel->addComponent<GetBasesManager>();
  // The templates and the list must be in place before the manager's onStart: without prefabBase
  // or basePreviews each base ends in a warning and no entry is made.
  manager->prefabBase = showcase;
  manager->prefabBaseImg = picture;
  manager->basePreviews = list;
  return manager;
}
