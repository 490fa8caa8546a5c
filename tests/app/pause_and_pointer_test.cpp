// Pausing and the pointer in a match on the island, through the game's own
// installers: Escape and the HUD's pause button toggle the pause menu and the
// game speed follows; a click a HUD button takes fires no shot, one on the
// world does; a message box holds the game, the help window frees the pointer.
#include "game_boot.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/player/player_character.h"
#include "core/engine_systems.h"
#include "core/system_input_action.h"
#include "core/system_main.h"
#include "ui/dialogs/dialog_simply_dialog.h"
#include "ui/dialogs/help_window.h"
#include "ui/input/input_controller.h"
#include "ui/input/input_file.h"

#include "engine/input/input.h"

#include <functional>
#include <optional>

namespace app_test {
namespace {

// Each test starts from a running match and feeds scripted input through play, then compares what
// the game exposes: the rounds in the clip, the game speed, the cursor lock, the mouse look factor
// and the log's messages. The helpers below read that state afresh on every call, so a test takes
// a value before the input and compares it afterwards. Each step also restores the running,
// pointer-held state, because the next one starts from it.
class PauseAndPointer : public GameBoot {
 protected:
  // A match under way with the player holding a gun with rounds in its clip.
  void SetUp() override {
    ASSERT_TRUE(playUntilWorldReady());
    ASSERT_TRUE(until(
        [this] {
          // The player, its body and its weapon are looked up again on every poll, since any of
          // them may still be null in the first frames. More than one round is required, so the
          // single shot fired later can't empty the clip.
          const PlayerCharacter* pc = PlayerCharacter::Singleton();
          const Character* body = pc ? pc->ch.get() : nullptr;
          return body && body->wpState == CharWeaponState::Idle && body->curWeapon && clip().value_or(0) > 1;
        },
        600))
        << "the player never held a loaded gun";
  }
  // Tests the condition before each frame and once more after the last, so a condition that
  // already holds costs no frame and one met by the final frame still counts.
  bool until(const std::function<bool()>& done, int budget) {
    for (int i = 0; i < budget; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // Empty while either hook is unset. Callers choose the fallback: 0 keeps the set-up waiting, -1
  // can't pass for a real count.
  std::optional<int> clip() const {
    if (!CharacterSurvivalHooks::slotCount || !CharacterPlayerHooks::activeItemSlot) return std::nullopt;
    return CharacterSurvivalHooks::slotCount(CharacterPlayerHooks::activeItemSlot());
  }
  bool pointerHeld() { return eng::Input::of(engine).cursorLockState() == eng::CursorLockMode::Locked; }
  // Counts whole-message matches, not substrings, so a longer message that merely begins with the
  // text is left out.
  size_t logged(const std::string& text) const {
    size_t n = 0;
    for (const auto& e : log.entries()) n += e.message == text;
    return n;
  }
  // Gives -1 when the look axis or its mouse bind is missing, which keeps that apart from a factor
  // of 0, the value while a window has the mouse.
  float mouseLookFactor() const {
    const InputBind* bind = System_InputController::lookX ? System_InputController::lookX->GetBind("mouse") : nullptr;
    return bind ? bind->multipler : -1;
  }
};

TEST_F(PauseAndPointer, ThePauseKeyAndTheHudButtonOpenThePauseMenuAndOnlyAClickOnTheWorldFires) {
  struct Case {
    const char* what;
    const char* input;
    bool paused;
    int shots;
  };
  const Case cases[] = {
      {"a click on the world", "0 click LookSurface\n", false, 1},
      {"the pause button (II)", "0 click ButtonPauseMenu\n", true, 0},
      {"the camera button", "0 click ButtonToggleCam\n", false, 0},
      {"Escape", "0 key Escape down\n1 key Escape up\n", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pointerHeld());
    const size_t opened = logged("pause menu: opened");
    const int before = clip().value_or(-1);
    play(c.input, 12);
    EXPECT_EQ(logged("pause menu: opened"), opened + (c.paused ? 1 : 0));
    EXPECT_EQ(clip().value_or(-1), before - c.shots) << "rounds left in the clip";
    EXPECT_EQ(System_Main::gameSpeed, c.paused ? 0.0f : 1.0f);
    EXPECT_EQ(pointerHeld(), !c.paused);
    // A second Escape closes the menu whichever way it was opened. The next row asserts a held
    // pointer at its start, so it relies on this.
    if (c.paused) {
      play("0 key Escape down\n1 key Escape up\n", 12);
      EXPECT_EQ(logged("pause menu: closed"), logged("pause menu: opened"));
      EXPECT_EQ(System_Main::gameSpeed, 1.0f);
      EXPECT_TRUE(pointerHeld());
    }
  }
  // Two of the four rows pause, the HUD button and Escape, which with the loading screen makes
  // three.
  EXPECT_EQ(logged("Game speed: 0"), 2u + 1u) << "the loading screen's, then one per pause";
}

TEST_F(PauseAndPointer, AMessageBoxHoldsTheGameAndAWindowThatDoesNotFreesThePointerAlone) {
  // Kept to check at the end that closing the help window brings back this very factor.
  const float look = mouseLookFactor();
  ASSERT_GT(look, 0);
  System_SimplyDialog::SHOW_MESSAGEBOX_DIALOG("Note", "A script's message", false, nullptr);
  play("", 3);
  EXPECT_EQ(System_Main::gameSpeed, 0.0f);
  EXPECT_FALSE(pointerHeld());
  ASSERT_NE(Dialog_SimplyDialog::singleton, nullptr);
  Dialog_SimplyDialog::singleton->HIDE_WINDOW();
  play("", 3);
  EXPECT_EQ(System_Main::gameSpeed, 1.0f);
  EXPECT_TRUE(pointerHeld());

  ASSERT_NE(UI_Help::singleton, nullptr);
  UI_Help::singleton->Show();
  play("", 3);
  EXPECT_EQ(System_Main::gameSpeed, 1.0f) << "the help window leaves the game running";
  EXPECT_FALSE(pointerHeld());
  EXPECT_EQ(mouseLookFactor(), 0.0f) << "the mouse goes to the window, not the view";
  UI_Help::singleton->Hide();
  play("", 3);
  EXPECT_TRUE(pointerHeld());
  EXPECT_EQ(mouseLookFactor(), look);
}

}  // namespace
}  // namespace app_test
