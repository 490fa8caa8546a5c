// The action chooser from its scene (buttons per choice, the listener of the
// latest show, the window left open for the listener to close) and the
// animations window of the item windows' scene.
#include "hud_fixture.h"

#include "ui/windows/action_chooser.h"
#include "ui/windows/anims_window.h"

#include "core/engine_systems.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace ui_test {
namespace {

// Notes a choice as position, code name and label in one string, and can close the chooser from
// inside the callback, as a real listener does.
struct Recorder : IListener_ActionChooser {
  std::vector<std::string> got;
  bool hideOnChoice = false;
  void OnActionChoosed(int id, const std::string& codeName, const std::string& label) override {
    got.push_back(std::to_string(id) + " " + codeName + " " + label);
    // Runs while the tapped button is still handling its press, so the chooser must put up with
    // its list being emptied at that moment.
    if (hideOnChoice) UI_ActionChooser::singleton->HideActions();
  }
};

// Works on the chooser that the loaded scene published. The pointer is plain and does not follow
// the scene, so it must not be used once the system is unloaded.
class ActionChooser : public HudFixture {
 protected:
  ActionChooser() {
    load<System_ActionChooser>();
    chooser = UI_ActionChooser::singleton.get();
  }
  // The buttons shown, by label.
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const auto& h : chooser->curItems) out.push_back(h->labelTitle->text());
    return out;
  }
  // Presses the real button instead of calling the chooser, so the link from button to position is
  // tested too. The index is not checked and must be among the buttons shown.
  void tap(int index) { chooser->curItems[static_cast<size_t>(index)]->object()->getComponent<eng::ui::Button>()->press(); }
  UI_ActionChooser* chooser = nullptr;
};

TEST_F(ActionChooser, ATapReportsTheChoiceAndLeavesTheWindowOpen) {
  ASSERT_NE(chooser, nullptr) << "the chooser of Additive_ActionChooser published itself";
  EXPECT_FALSE(chooser->AreShownActions());
  Recorder cook;
  // A pair holds the label first and the code name second, while a report gives position, code
  // name, label: the second entry becomes "1 cod Cook cod fish".
  chooser->ShowActions({{"Cook potato", "potato"}, {"Cook cod fish", "cod"}, {"Cook tench fish", "tench"}}, &cook);
  EXPECT_TRUE(chooser->AreShownActions());
  EXPECT_EQ(labels(), (std::vector<std::string>{"Cook potato", "Cook cod fish", "Cook tench fish"}));
  tap(1);
  EXPECT_EQ(cook.got, std::vector<std::string>{"1 cod Cook cod fish"});
  EXPECT_TRUE(chooser->AreShownActions()) << "closing is the listener's job";
  cook.hideOnChoice = true;
  tap(2);
  EXPECT_FALSE(chooser->AreShownActions());
  // Hiding empties the list at once, but the button objects last until the frame ends, so the
  // children are counted after a frame.
  EXPECT_TRUE(chooser->curItems.empty());
  frame();
  EXPECT_EQ(chooser->actionsParent->childCount(), 0) << "the buttons are destroyed";
}

TEST_F(ActionChooser, ShowingAgainReplacesTheButtonsAndTheListener) {
  Recorder first, second;
  chooser->SetTitle("Stop");
  chooser->ShowActions({{"Follow me", "follow"}, {"Stay here", "stay"}}, &first);
  // Shown without hiding first: the old buttons are replaced, and taps go to the new listener
  // alone.
  chooser->ShowActions({{"Yes", "0"}, {"No", "1"}, {"Maybe", "2"}}, &second);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Yes", "No", "Maybe"}));
  tap(0);
  EXPECT_TRUE(first.got.empty());
  // The first 0 is the position, the second the code name "0" given with "Yes".
  EXPECT_EQ(second.got, std::vector<std::string>{"0 0 Yes"});
  EXPECT_EQ(chooser->title->text(), "Stop") << "the title stays when a caller does not set it";
  frame();
  // Three children and not five, once the frame has removed the two old buttons.
  EXPECT_EQ(chooser->actionsParent->childCount(), 3);
  chooser->ShowActions({}, &first);
  EXPECT_TRUE(chooser->AreShownActions()) << "an empty list shows the window with no buttons";
  EXPECT_TRUE(chooser->curItems.empty());
  chooser->OnActionRequested(5);  // out of the list: nothing
  EXPECT_TRUE(first.got.empty());
}

// A listener that lives on a scene object, as a bot's brain or a cooker does.
class ComponentRecorder : public eng::Component, public IListener_ActionChooser {
  // As an engine component it is freed together with its object, a case that a recorder on the
  // test's stack cannot produce.
  ENG_TYPE(ComponentRecorder, eng::Component)
 public:
  int got = 0;
  void OnActionChoosed(int, const std::string&, const std::string&) override { ++got; }
};

TEST_F(ActionChooser, AListenerDestroyedWhileItsChoicesShowClosesThemAndHearsNoTap) {
  eng::Object* bot = engine.createObject("Bot");
  auto* brain = bot->addComponent<ComponentRecorder>();
  chooser->ShowActions({{"Follow me", "follow"}, {"Stay here", "stay"}}, brain);
  // Shows that the listener is heard while it lives. The window stays open after the tap, so the
  // choices are still up when the bot goes.
  tap(0);
  EXPECT_EQ(brain->got, 1);
  engine.destroy(bot);
  frame();
  // A tap once the bot is gone reaches no freed listener.
  EXPECT_EQ(chooser->liveListener(), nullptr);
  // Calls the chooser directly, as a late tap would. It must find no listener, and the window is
  // closed by the next frame.
  chooser->OnActionRequested(1);
  frame();
  EXPECT_FALSE(chooser->AreShownActions()) << "the bot's choices go with it";
}

TEST_F(ActionChooser, TheChooserGoesWithItsScene) {
  Core::UnloadSystem<System_ActionChooser>();
  // The unloaded scene's objects go with the frame, and the singleton then reads as null instead
  // of pointing at a freed chooser.
  frame();
  EXPECT_EQ(UI_ActionChooser::singleton.get(), nullptr) << "callers do nothing once it is gone";
}

// Gives the answer it was set to and notes requests and stops in one list, so their order shows.
// Ignore, the default, does not stand in the way of an animation.
struct AnimListener : IListener_PremiumAnims {
  PremiumAnimResult answer = PremiumAnimResult::Ignore;
  std::vector<std::string> asked;
  PremiumAnimResult OnPremiumAnimRequested(const PremiumAnim& a) override {
    asked.push_back(a.id);
    return answer;
  }
  void OnPremiumAnimRequestStop() override { asked.push_back("stop"); }
};

TEST_F(ActionChooser, TheAnimationsWindowGrantsItsEntryAtOnce) {
  Core::LoadSystemByName("System_UIItems");
  settle();
  UI_AnimsWin* win = UI_AnimsWin::registered.get();
  ASSERT_NE(win, nullptr) << "the animations window of Additive_UIItems registered";
  ASSERT_EQ(win->uiExtrasList.size(), 1u);
  UI_AnimItem* entry = win->uiExtrasList.front().get();
  EXPECT_EQ(entry->txt_title->text(), "TEST");
  EXPECT_EQ(entry->premiumAnim.id, "q");
  win->Show();
  EXPECT_TRUE(win->isVisible);
  AnimListener allow, refuse;
  refuse.answer = PremiumAnimResult::Disallow;
  win->eventHandlers.AddHandler(&allow);
  win->eventHandlers.AddHandler(&refuse);
  std::vector<std::string> videos;
  // Stands in for the video service and calls back before it returns, so the window is no longer
  // busy as soon as the press is over.
  uiHooks.showRewardVideo = [&videos](const std::string& name, std::function<void(const std::string&, AdsFrameworkRewardVideoResult)> done) {
    videos.push_back(name);
    done(name, AdsFrameworkRewardVideoResult::Failed);  // even a failed video grants it
  };
  // Slowed on purpose: only from a scale other than 1 can the test see that the video flow sets it
  // back to 1.
  engine.setTimeScale(0.3f);
  entry->object()->getComponent<eng::ui::Button>()->press();
  EXPECT_EQ(videos, std::vector<std::string>{"forExtras"});
  EXPECT_FALSE(win->isBusy);
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_EQ(allow.asked, std::vector<std::string>{"q"});
  EXPECT_EQ(refuse.asked, std::vector<std::string>{"q"}) << "every listener is asked";
  EXPECT_FALSE(win->Trigger_OnPremiumAnimRequested(entry->premiumAnim)) << "one refusal refuses";
  win->eventHandlers.RemoveHandler(&refuse);
  // With the refusing listener removed, the one left answers Ignore, and that is enough for a yes.
  EXPECT_TRUE(win->Trigger_OnPremiumAnimRequested(entry->premiumAnim));
  win->Trigger_OnPremiumAnimRequestStop();
  EXPECT_EQ(allow.asked.back(), "stop");
  // A null entry is passed over, so the list keeps its single item.
  win->AddExtra(nullptr);
  EXPECT_EQ(win->uiExtrasList.size(), 1u);
  win->Hide();
  EXPECT_FALSE(win->window->activeSelf());
}

}  // namespace
}  // namespace ui_test
