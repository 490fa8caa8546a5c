#pragma once
// The three small components of the menu scene's first screen that follow
// the first catalogue fetch: the status screen (which starts the fetch and
// hides itself at once, so its line is never on display but stays current),
// the progress line and the message line. Their "Safe" statics do nothing
// while the component is absent.

#include "content/bundles_init_events.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/ui/text.h"

#include <string>

enum class FirstErrorKind : int { Information = 0, Warning = 1, Error = 2 };

class UIInitializingGame : public eng::Component, public BundlesInitEvents {
  ENG_TYPE(UIInitializingGame, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UIInitializingGame>& b);

  static inline UIInitializingGame* Singleton = nullptr;
  // Deactivates the status screen's object when it exists.
  static void hideSafe();

  // The three connection questions, drawn 0 to 2.
  static std::string connectionQuestion(int which);

  void onFirstRequestFailed(int attempt) override;
  void onFirstRequestGaveUp() override;
  void onFirstRequestOk(int remainingToDownloadOrUpdate) override;
  void onEverythingReady() override;
  void onDownloadProgress(int whichDone, int totalDownloads, const std::string& currentTargetName) override;
  // Closes the status screen and the download window (unless it shows a failure).
  void finishEverything();

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  eng::Handle<eng::ui::Text> textState;

 private:
  void setState(std::string text);
};

class UIFirstScreenProgressPercent : public eng::Component {
  ENG_TYPE(UIFirstScreenProgressPercent, eng::Component)

 public:
  static inline UIFirstScreenProgressPercent* Singleton = nullptr;
  static void setProgressMessageSafe(const std::string& s);

  void onCreate() override;
  void onDestroy() override;

  eng::Handle<eng::ui::Text> txt;
};

class UIFirstScreenErrorMessage : public eng::Component {
  ENG_TYPE(UIFirstScreenErrorMessage, eng::Component)

 public:
  static inline UIFirstScreenErrorMessage* Singleton = nullptr;
  // Sets the text, then the colour by kind: white, yellow or red; any other
  // kind value keeps the colour.
  static void setErrorMessageSafe(const std::string& s, FirstErrorKind kind);

  void onCreate() override;
  void onDestroy() override;

  eng::Handle<eng::ui::Text> txt;
};

// Adds the first screen to a scene being built or loaded: two white
// "Arial.ttf" lines at the bottom of the screen (progress, then message) and
// the status screen, under the given parent.
void buildFirstScreen(eng::Engine& engine, eng::Object* parent);
