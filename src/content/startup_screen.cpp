/*
 * Turns the catalogue fetch's events into short status texts and closes the download window at the
 * end. The status screen hands itself to BundlesManager as the receiver of events when it starts,
 * and has to withdraw before it is destroyed. When all is ready, a delayed call ends the sequence.
 * The progress and message lines are separate components, written to from elsewhere through
 * statics that find them by their singleton pointers.
 */
#include "content/startup_screen.h"

#include "content/asset_download.h"
#include "content/bundles_manager.h"
#include "engine/engine.h"
#include "engine/random.h"

// Registers the method under the name that onEverythingReady passes to invoke; the two strings
// must stay the same.
void UIInitializingGame::describe(eng::TypeBuilder<UIInitializingGame>& b) {
  b.method("finishEverything", &UIInitializingGame::finishEverything);
}

void UIInitializingGame::hideSafe() {
  if (Singleton) Singleton->object()->setActive(false);
}

// Any number other than 0 and 1 gets the last question, so the switch returns a text for every
// input.
std::string UIInitializingGame::connectionQuestion(int which) {
  switch (which) {
    case 0: return "Are you sure that you have Internet connection?";
    case 1: return "Are you connected to the Internet?";
    default: return "Are you sure that you have WWW connection?";
  }
}

void UIInitializingGame::onCreate() { Singleton = this; }

// Hides the screen before the fetch is asked for. Deactivating the object does not end its role as
// receiver; onDestroy does that.
void UIInitializingGame::onStart() {
  hideSafe();
  if (BundlesManager* manager = BundlesManager::Singleton()) manager->tryToGetMapsListAgain(this);
}

void UIInitializingGame::onDestroy() {
  if (Singleton == this) Singleton = nullptr;
  // The content manager outlives the menu scene: it must not report to a screen that is gone.
  if (BundlesManager* manager = BundlesManager::existing(); manager && manager->initEvents == this)
    manager->initEvents = nullptr;
}

void UIInitializingGame::setState(std::string text) {
  if (textState) textState->setText(std::move(text));
}

// The range includes both ends, so 0, 1 and 2 can all be drawn and each question can appear.
void UIInitializingGame::onFirstRequestFailed(int) { setState(connectionQuestion(eng::random().rangeIntInclusive(0, 2))); }

void UIInitializingGame::onFirstRequestGaveUp() { setState(connectionQuestion(eng::random().rangeIntInclusive(0, 2))); }

void UIInitializingGame::onFirstRequestOk(int remainingToDownloadOrUpdate) {
  setState("Preparing assets... " + std::to_string(remainingToDownloadOrUpdate) + ".");
}

// The third of twelve downloads reads "Preparing assets... 3/12"; the file's name is ignored.
void UIInitializingGame::onDownloadProgress(int whichDone, int totalDownloads, const std::string&) {
  setState("Preparing assets... " + std::to_string(whichDone) + "/" + std::to_string(totalDownloads));
}

// The half second leaves "Finalizing..." as the current text for a moment before finishEverything
// runs.
void UIInitializingGame::onEverythingReady() {
  setState("Finalizing...");
  invoke("finishEverything", 0.5f);
}

void UIInitializingGame::finishEverything() {
  object()->setActive(false);
  // A window that gave up stays open: the player sees the failure and closes it.
  if (!UICanvasAssetDownload::hasFailedSafe()) UICanvasAssetDownload::hideNowSafe();
}

// --- the two first-screen lines -------------------------------------------------------------

void UIFirstScreenProgressPercent::onCreate() { Singleton = this; }
void UIFirstScreenProgressPercent::onDestroy() {
  if (Singleton == this) Singleton = nullptr;
}

// Checks the text handle as well as the component, since txt is assigned only after onCreate may
// have set Singleton.
void UIFirstScreenProgressPercent::setProgressMessageSafe(const std::string& s) {
  if (Singleton && Singleton->txt) Singleton->txt->setText(s);
}

void UIFirstScreenErrorMessage::onCreate() { Singleton = this; }
void UIFirstScreenErrorMessage::onDestroy() {
  if (Singleton == this) Singleton = nullptr;
}

void UIFirstScreenErrorMessage::setErrorMessageSafe(const std::string& s, FirstErrorKind kind) {
  if (!Singleton || !Singleton->txt) return;
  eng::ui::Text& t = *Singleton->txt;
  t.setText(s);
  switch (kind) {
    case FirstErrorKind::Information: t.setColor({1, 1, 1, 1}); break;
    // Colour parts run from 0 to 1, so 235 and 4 out of 255 become about 0.92 and 0.016.
    case FirstErrorKind::Warning: t.setColor({1, 235.0f / 255.0f, 4.0f / 255.0f, 1}); break;
    case FirstErrorKind::Error: t.setColor({1, 0, 0, 1}); break;
    default: break;
  }
}
