// The first screen: the status screen's texts for each start-up event, the
// message line's colours, the "Safe" statics without their component, and
// the menu scene of the game, which carries the screen and fetches the
// catalogue by itself.

#include "content_fixture.h"

#include "content/startup_screen.h"
#include "core/core.h"
#include "core/core_hooks.h"
#include "core/game_hooks.h"
#include "core/game_scenes.h"
#include "core/main_objective_state.h"
#include "core/scene_play.h"
#include "engine/io/fake_http_server.h"
#include "engine/prefs.h"

#include <set>

namespace content_test {
namespace {

using testing_support::FakeHttpServer;
using testing_support::FakeRoute;

class StartupScreen : public ContentTest {
 protected:
  // A status screen with its line, as the menu scene has it. Its start hides
  // it and starts a fetch (here from a port where nothing listens); it is
  // shown again so that finishing can be seen.
  UIInitializingGame* statusScreen() {
    FakeHttpServer gone;
    GameConfig::set(GameConfig::kContentServer, "127.0.0.1:" + std::to_string(gone.port()));
    eng::Object* o = engine.createObject("UIInitializingGame");
    auto* text = engine.createObject("textState", o)->addComponent<eng::ui::Text>();
    auto* screen = o->addComponent<UIInitializingGame>();
    screen->textState = eng::Handle<eng::ui::Text>(text);
    frame();
    EXPECT_FALSE(o->activeSelf());
    EXPECT_TRUE(BundlesManager::existing() && BundlesManager::existing()->initEvents == screen);
    o->setActive(true);
    return screen;
  }
  static std::string text(const UIInitializingGame* s) { return s->textState->text(); }
};

TEST_F(StartupScreen, TheStatusLineFollowsTheStartUpEvents) {
  UIInitializingGame* screen = statusScreen();
  const std::set<std::string> questions = {UIInitializingGame::connectionQuestion(0),
                                           UIInitializingGame::connectionQuestion(1),
                                           UIInitializingGame::connectionQuestion(2)};
  EXPECT_EQ(questions, (std::set<std::string>{"Are you sure that you have Internet connection?",
                                              "Are you connected to the Internet?",
                                              "Are you sure that you have WWW connection?"}));
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    screen->onFirstRequestFailed(i % 5);
    seen.insert(text(screen));
  }
  EXPECT_EQ(seen, questions);  // all three are drawn
  screen->onFirstRequestGaveUp();
  EXPECT_TRUE(questions.contains(text(screen)));

  screen->onFirstRequestOk(3);
  EXPECT_EQ(text(screen), "Preparing assets... 3.");
  for (int i = 0; i < 3; ++i) {
    screen->onDownloadProgress(i, 3, "http://cdn/x.zip");
    EXPECT_EQ(text(screen), "Preparing assets... " + std::to_string(i) + "/3");
  }
  screen->onEverythingReady();
  EXPECT_EQ(text(screen), "Finalizing...");
  frames(29);
  EXPECT_TRUE(screen->object()->activeSelf());
  frames(2);
  EXPECT_FALSE(screen->object()->activeSelf());  // finishEverything, 0.5 s later
}

TEST_F(StartupScreen, TheMessageLineTakesTheColourOfItsKind) {
  UIFirstScreenErrorMessage::setErrorMessageSafe("nobody", FirstErrorKind::Error);  // no line: nothing happens
  UIFirstScreenProgressPercent::setProgressMessageSafe("nobody");
  UIInitializingGame::hideSafe();

  eng::Object* o = engine.createObject("Message");
  auto* t = o->addComponent<eng::ui::Text>();
  o->addComponent<UIFirstScreenErrorMessage>()->txt = eng::Handle<eng::ui::Text>(t);
  struct Case {
    int kind;
    eng::Color colour;
  } cases[] = {
      {2, {1, 0, 0, 1}},
      {0, {1, 1, 1, 1}},
      {1, {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},
      {7, {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},  // any other kind keeps the colour
  };
  for (const Case& c : cases) {
    const std::string message = "message " + std::to_string(c.kind);
    UIFirstScreenErrorMessage::setErrorMessageSafe(message, static_cast<FirstErrorKind>(c.kind));
    EXPECT_EQ(t->text(), message);
    EXPECT_EQ(t->color(), c.colour) << c.kind;
  }
  engine.destroyImmediate(o);
  UIFirstScreenErrorMessage::setErrorMessageSafe("gone", FirstErrorKind::Error);
  EXPECT_EQ(UIFirstScreenErrorMessage::Singleton, nullptr);
}

class MenuFetch : public MenuSceneTest {
 protected:
  eng::ui::Text* line(const char* name) {
    eng::Object* o = engine.find(std::string("MainMenu/FirstScreen/") + name);
    return o ? o->getComponent<eng::ui::Text>() : nullptr;
  }
};

TEST_F(MenuFetch, TheMenuSceneShowsTheFetchAndFinishes) {
  server.route("/mesq4_maps.xml", FakeRoute{.body = catalogue("<map><sceneName>Harbour</sceneName></map>")});
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  frames(2);
  eng::ui::Text* progress = line("FirstScreenProgress");
  eng::ui::Text* message = line("FirstScreenMessage");
  ASSERT_TRUE(progress && message);
  for (eng::ui::Text* t : {progress, message}) {
    EXPECT_EQ(t->fontName(), "Arial.ttf");
    EXPECT_EQ(t->color(), eng::Color(1, 1, 1, 1));
  }
  ASSERT_TRUE(UIInitializingGame::Singleton);
  UIInitializingGame* screen = UIInitializingGame::Singleton;
  EXPECT_FALSE(screen->object()->activeSelf());  // hidden as it starts
  ASSERT_TRUE(runUntil([&] { return screen->textState->text() == "Finalizing..."; }, 600));
  EXPECT_TRUE(progress->text().starts_with("Maps: ")) << progress->text();
  ASSERT_TRUE(BundlesManager::existing());
  EXPECT_EQ(BundlesManager::existing()->allAvailableMaps.size(), 1u);
  EXPECT_TRUE(log.contains("[BundlesManager] There are 0 downloads."));
  EXPECT_TRUE(eng::files::exists(cachePath()));

  // The random game of the play scene asks the catalogue for team sizes.
  int a = 20, b = 20;
  ASSERT_TRUE(gameHooks.tryToGetMaxEnemiesCount);
  gameHooks.tryToGetMaxEnemiesCount("Additive_Harbour", a, b);
  EXPECT_EQ(a, 0);
  EXPECT_FALSE(gameHooks.isMapDisabledForRandomGame("Harbour"));

  // Back to the menu through the content manager: a fresh manager fetches again.
  gameHooks.resetBundlesManagerAndGoToMainMenu();
  ASSERT_TRUE(runUntil([&] { return logCount("Parse map count - 1") == 2; }, 600));
  EXPECT_EQ(logCount("Application.identifier is "), 2);
  EXPECT_EQ(server.hits("/mesq4_maps.xml"), 2);
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

}  // namespace
}  // namespace content_test
