// The rating prompt's decision, stars and closing. The decision's order
// matters: the cheap tests and the draw come first, and only a decision that
// passes them moves the one-minute clock.
#include "content/rating_dialog.h"

#include "content/window_layout.h"
#include "core/engine_systems.h"
#include "core/main_objective_state.h"
#include "core/simply_data.h"
#include "core/system_main.h"
#include "survival/gold.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/ui/ui.h"

namespace {

// Decides whether to offer a rating after a completed mission, shows five stars and finishes the
// prompt once one is pressed. A decision that passes its tests opens the window unless this game
// version is already recorded as rated. Pressing a star lights it and those before it, then
// schedules CloseRatingWindow, which opens the rating page, hides the window, thanks the player
// and records the version. HideRatingWindow only hides, so the prompt can return after it.
const eng::Color kFadedStar{122 / 255.0f, 106 / 255.0f, 65 / 255.0f, 1};
const eng::Color kLitStar{1, 185 / 255.0f, 0, 1};

}  // namespace

void Dialog_Rate::describe(eng::TypeBuilder<Dialog_Rate>& b) {
  using T = Dialog_Rate;
  eng::handleField(b, "Window_GameRating", &T::Window_GameRating);
  b.method("CloseRatingWindow", &T::CloseRatingWindow).method("HideRatingWindow", &T::HideRatingWindow);
  b.method("FadeRatingStars", &T::FadeRatingStars);
}

void Dialog_Rate::onCreate() { singleton = this; }

void Dialog_Rate::onDestroy() {
  if (singleton == this) singleton = nullptr;
}

// Can be called when no dialog exists; the answer is then false.
bool Dialog_Rate::DecideToShowRaitingWindowSafe() { return singleton && singleton->DecideToShowRaitingWindow(); }

bool Dialog_Rate::DecideToShowRaitingWindow() {
  // The tests stop at the first that refuses, so the draw happens only with the mission complete
  // and enough gold. It yields 0 to 99 and refuses below 20: 19 refuses, 20 passes, so 80 of 100
  // draws go on.
  if (!MainObjectiveState::bMissionComplete || System_Gold::GetGold() < kMinGold ||
      eng::random().rangeIntInclusive(0, 99) < 20)
    return false;
  const double now = object()->engine().time().realtimeSinceStartup;
  eng::logInfo("Time.time={}", now);
  // With a one-minute gap, a decision at 100 s blocks others until 160 s. Refused calls leave the
  // clock alone, so frequent asking does not push the next offer back.
  if (now - lastDecideTime < kSecondsBetweenOffers) return false;
  lastDecideTime = now;
  // The result tells that the decision passed, not that a window opened: it is also true when this
  // version was already rated.
  if (System_SimplyData::GetString("rated_ver") != System_Main::curGameVersion) ShowRatingWindow(false);
  return true;
}

void Dialog_Rate::ShowRatingWindow(bool /*forceCustom*/) {
  // Tested again here because the method can be called without going through the decision.
  if (!MainObjectiveState::bMissionComplete) return;
  FadeRatingStars();
  if (eng::Object* w = Window_GameRating.get()) w->setActive(true);
  eng::logInfo("rating prompt shown");
}

void Dialog_Rate::FadeRatingStars() {
  for (const auto& star : RatingStars)
    if (eng::ui::RawImage* s = star.get()) s->setColor(kFadedStar);
}

// Star ids start at 1, list positions at 0: id 3 lights positions 0, 1 and 2. Fading first clears
// a higher earlier choice, and the size test keeps an id beyond the list from reading past its
// end.
void Dialog_Rate::Rating_OnPointerDownOnStar(int starId) {
  FadeRatingStars();
  for (int i = 0; i < starId && i < static_cast<int>(RatingStars.size()); ++i)
    if (eng::ui::RawImage* s = RatingStars[static_cast<size_t>(i)].get()) s->setColor(kLitStar);
  RateGame(starId);
}

void Dialog_Rate::RateGame(int stars) {
  eng::logInfo("rating prompt: {} stars", stars);
  // The half second lets the lit stars be seen before the window closes. The method is called by
  // name, so the text has to match the one given in describe.
  invoke("CloseRatingWindow", 0.5f);
}

void Dialog_Rate::CloseRatingWindow() {
  System_Main::OpenRate();
  HideRatingWindow();
  System_UINotification::SafeShow("Thank you for your feedback!");
  // This record is what DecideToShowRaitingWindow compares with, so a new game version makes the
  // prompt possible again.
  System_SimplyData::SetString("rated_ver", System_Main::curGameVersion);
}

void Dialog_Rate::HideRatingWindow() {
  if (eng::Object* w = Window_GameRating.get()) w->setActive(false);
}

bool Dialog_Rate::IsVisible() const {
  const eng::Object* w = Window_GameRating.get();
  // Also false when the window itself is active but one of its parents is not.
  return w && w->activeInHierarchy();
}

// --- the prompt ---------------------------------------------------------------------------------------

Dialog_Rate* buildRatingDialog(eng::Engine& engine, eng::Object* parent) {
  using namespace eng::ui;
  eng::Object* holder = engine.createObject("Dialog_Rate", parent);
  auto* dialog = holder->addComponent<Dialog_Rate>();
  eng::Object* root = engine.createObject("Window_GameRating", holder);
  root->setActive(false);
  root->addComponent<Canvas>()->sortingOrder = 45;
  root->addComponent<CanvasScaler>();
  root->addComponent<GraphicRaycaster>();
  eng::Object* window = windowPanel(engine, root, "Window", {0, 0}, {560, 240}, {0.07f, 0.13f, 0.22f, 0.96f});
  windowText(engine, window, "Title", {0, 70}, {520, 48}, 24, "DO YOU LIKE THE GAME? RATE US!");

  // The buttons capture a handle instead of the raw pointer, so a press after the dialog is
  // destroyed does nothing.
  const eng::Handle<Dialog_Rate> handle(dialog);
  for (int star = 1; star <= 5; ++star) {
    eng::Object* o = engine.createObject("Star" + std::to_string(star), window);
    auto* starRect = o->addComponent<RectTransform>();
    // Star 1 sits at x = -200 + 80 = -120 and star 5 at 200. Steps of 80 with a width of 64 leave
    // gaps of 16.
    starRect->setAnchoredPosition({-200.0f + 80.0f * static_cast<float>(star), -20});
    starRect->setSizeDelta({64, 64});
    auto* image = o->addComponent<RawImage>();
    // Added in ascending order, since a press lights the stars by their position in this list.
    dialog->RatingStars.emplace_back(image);
    o->addComponent<Button>()->onClick.addListener([handle, star] {
      if (handle) handle->Rating_OnPointerDownOnStar(star);
    });
  }
  dialog->Window_GameRating = root;
  // Has to follow the loop, as it colours only the stars already in the list.
  dialog->FadeRatingStars();
  return dialog;
}
