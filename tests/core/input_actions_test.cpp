// Input actions: binds on keys, engine axes and touch slots turned into down,
// hold and up edges frame by frame, with the engine's input fed as a player's.
#include "core_fixture.h"

#include "core/game_input_table.h"
#include "core/system_input_action.h"

#include "engine/input/input.h"

#include <cmath>
#include <limits>

using namespace core_test;

namespace {

// Records every edge as "Edge:Action=value".
struct EdgeLog : IActionInputListener {
  // Turns each call into one short text, so a whole frame can be compared as a list. The %g format
  // drops trailing zeros: 1 is written "1" and 0.75 stays "0.75".
  void OnInputAction(TypeActionInput type, const std::string& action, float value) override {
    const char* edge = type == TypeActionInput::OnDown ? "Down" : type == TypeActionInput::Hold ? "Hold" : "Up";
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    lines.push_back(std::string(edge) + ":" + action + "=" + text);
  }
  // Hands over the lines and leaves an empty list behind, so each step reports only the edges of
  // its own frame.
  std::vector<std::string> take() { return std::exchange(lines, {}); }
  std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

class InputActions : public CoreFixture {
 protected:
  // The core must run before a service can be loaded, and loading sets the singleton read here.
  // Without the assertion a failed load would show up as a null pointer in the first test line.
  void SetUp() override {
    startCore();
    Core::LoadSystem<System_InputAction>();
    service = System_InputAction::singleton;
    ASSERT_NE(service, nullptr);
    service->RegisterListener(&edges);
  }

  // Slots are static and keep their last value until something writes again, like a touch widget
  // held down. A test must write 0 to release one.
  void slot(CustomInputCode code, float v) { System_InputAction::UpdateCustomInput(code, v); }
  // One frame, and the edges it fired.
  Lines step() {
    frame();
    return edges.take();
  }

  eng::Input& input = eng::Input::of(engine);
  System_InputAction* service = nullptr;
  EdgeLog edges;
};

TEST_F(InputActions, RegisteringAndBindingAgainReplacesInPlace) {
  InputAction* fire = service->RegisterAction("Fire");
  EXPECT_EQ(service->RegisterAction("Fire"), fire);
  EXPECT_EQ(service->GetAction("Fire"), fire);
  EXPECT_EQ(service->GetAction("fire"), nullptr) << "action names are exact";

  // A bind is identified by its name within the action, here "key". Adding "key" again changes the
  // input to Mouse0 and the multiplier to 2 on the same object, so pointers to the bind stay
  // valid.
  InputBind* first = service->AddBind(fire, "key", "Space", InputType::ZentaKey, 1);
  InputBind* again = service->AddBind(fire, "key", "Mouse0", InputType::ZentaKey, 2);
  EXPECT_EQ(first, again);
  ASSERT_EQ(fire->binds.size(), 1u);
  EXPECT_EQ(again->GetInputName(), "Mouse0");
  EXPECT_EQ(again->fastInputCode, static_cast<int>(eng::KeyCode::Mouse0));
  EXPECT_FLOAT_EQ(again->multipler, 2);

  EXPECT_EQ(service->AddBind(nullptr, "key", "Space", InputType::ZentaKey, 1), nullptr);
  // Null although the action has a bind called "key": adding a bind does not make it one that came
  // from a file.
  EXPECT_EQ(service->GetActionBindFromFile(fire, "key"), nullptr);
}

TEST_F(InputActions, NamesThatDoNotParseAreRefusedWithAWarningAndTheOldInputStays) {
  InputAction* jump = service->RegisterAction("Jump");
  InputBind* key = service->AddBind(jump, "key", "Space", InputType::ZentaKey, 1);
  // A refused name leaves both the stored name and the resolved code alone, so the two still
  // describe the same key.
  key->SetInput(InputType::ZentaKey, "Spacebar", false);
  EXPECT_EQ(key->GetInputName(), "Space");
  EXPECT_EQ(key->fastInputCode, static_cast<int>(eng::KeyCode::Space));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "\"Spacebar\" is not a key name"));

  // A fresh bind on a bad slot name stays type None on code 0: it reads slot 0, which nothing writes.
  InputBind* touch = service->AddBind(jump, "touch_button", "Touch_buttonJumpp", InputType::CustomInput, 1);
  EXPECT_EQ(touch->GetInputType(), InputType::None);
  EXPECT_EQ(touch->fastInputCode, 0);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "\"Touch_buttonJumpp\" is not a touch input name"));
  EXPECT_TRUE(touch->IsInputOk(InputType::ZentaAxis, "no such axis")) << "axis names are not checked";

  // Back to its default after another input was set.
  key->SetInput(InputType::ZentaKey, "Return", false);
  // Set by hand to stand for a press in progress. ResetBind must clear it along with restoring the
  // input given to AddBind, or the action would stay down on a key it no longer reads.
  jump->downCount = 1;
  service->ResetBind(jump, key);
  EXPECT_EQ(key->GetInputName(), "Space");
  EXPECT_EQ(jump->downCount, 0);
}

TEST_F(InputActions, DeadZoneDecidesWhetherASlotPressesItsAction) {
  struct Case {
    float value;
    bool down;
  } cases[] = {
      {0.005f, false},
      {0.0099f, false},
      {0.01f, true},   // the zone is open below 0.01
      {-0.01f, true},  // either sign
      {-0.005f, false},
      {1, true},
  };
  InputAction* a = service->RegisterAction("Jump");
  service->AddBind(a, "touch_button", "Touch_buttonJump", InputType::CustomInput, 1);
  for (const Case& c : cases) {
    slot(CustomInputCode::Touch_buttonJump, c.value);
    const Lines fired = step();
    EXPECT_EQ(!fired.empty(), c.down) << c.value;
    EXPECT_EQ(a->downCount, c.down ? 1 : 0) << c.value;
    // A reading inside the zone is stored as exactly 0 and one outside it unchanged: 0.0099
    // becomes 0 while 0.01 stays 0.01, so the zone is not subtracted.
    EXPECT_FLOAT_EQ(a->binds[0]->value, c.down ? c.value : 0.0f) << "exactly 0 inside the zone";
    // Released and stepped once more, so the next case starts with a down count of 0. Otherwise a
    // following press would only be a hold.
    slot(CustomInputCode::Touch_buttonJump, 0);
    step();
  }
}

TEST_F(InputActions, KeyAndTouchOfOneActionDownTogetherGoUpOnlyWhenBothAreReleased) {
  InputAction* fire = service->RegisterAction("Fire");
  service->AddBind(fire, "key", "Mouse0", InputType::ZentaKey, 1);
  service->AddBind(fire, "touch_button", "Touch_buttonShoot", InputType::CustomInput, 1);

  input.injectMouseButton(0, true);
  // The frame of the press fires both Down and Hold, in that order, so a listener that acts on
  // Hold misses no frame.
  EXPECT_EQ(step(), (Lines{"Down:Fire=1", "Hold:Fire=1"}));
  slot(CustomInputCode::Touch_buttonShoot, 0.5f);
  // The second bind raises the down count from 1 to 2 without another Down. The value is (1 + 0.5)
  // / 2 = 0.75. Once the mouse button is released only the held bind counts, giving 0.5 and not
  // 0.25. Up comes when the count returns to 0.
  EXPECT_EQ(step(), (Lines{"Hold:Fire=0.75"})) << "the mean of the two readings";
  EXPECT_EQ(fire->downCount, 2);
  input.injectMouseButton(0, false);
  EXPECT_EQ(step(), (Lines{"Hold:Fire=0.5"}));
  EXPECT_EQ(step(), (Lines{"Hold:Fire=0.5"})) << "hold every frame while down";
  slot(CustomInputCode::Touch_buttonShoot, 0);
  EXPECT_EQ(step(), (Lines{"Up:Fire=0"}));
  EXPECT_FLOAT_EQ(fire->value, 0);
  EXPECT_EQ(step(), Lines{});
}

TEST_F(InputActions, OppositeKeysOfAnAxisHeldTogetherKeepTheActionDownAtZero) {
  InputAction* moveY = service->RegisterAction("MoveY");
  service->AddBind(moveY, "forward_key", "W", InputType::ZentaKey, 1);
  service->AddBind(moveY, "backward_key", "S", InputType::ZentaKey, -1);
  input.injectKeyDown(eng::KeyCode::S);
  EXPECT_EQ(step(), (Lines{"Down:MoveY=-1", "Hold:MoveY=-1"}));
  input.injectKeyDown(eng::KeyCode::W);
  // The readings -1 and 1 average to 0, but two binds are still down, so no Up is fired. A
  // listener must take the release from the Up edge and not from a value of 0.
  EXPECT_EQ(step(), (Lines{"Hold:MoveY=0"}));
  input.injectKeyUp(eng::KeyCode::S);
  EXPECT_EQ(step(), (Lines{"Hold:MoveY=1"}));
  EXPECT_FLOAT_EQ(moveY->value, 1);
}

TEST_F(InputActions, SwitchingAnActionOffAndOnWhileHeldFiresNoUp) {
  InputAction* jump = service->RegisterAction("Jump");
  service->AddBind(jump, "key", "Space", InputType::ZentaKey, 1);
  input.injectKeyDown(eng::KeyCode::Space);
  EXPECT_EQ(step(), (Lines{"Down:Jump=1", "Hold:Jump=1"}));
  // Switching off clears the down count, but the bind still remembers that its key is down.
  // Switching on again therefore sees no new press, and the later release finds a count of 0,
  // which must not fall to -1 or fire an Up that has no Down before it.
  jump->SetActive(false);
  EXPECT_EQ(step(), Lines{}) << "an inactive action is not updated";
  jump->SetActive(true);
  EXPECT_EQ(step(), Lines{}) << "its down count was reset while the key stayed down";
  input.injectKeyUp(eng::KeyCode::Space);
  EXPECT_EQ(step(), Lines{});
  EXPECT_EQ(jump->downCount, 0);
  input.injectKeyDown(eng::KeyCode::Space);
  EXPECT_EQ(step(), (Lines{"Down:Jump=1", "Hold:Jump=1"})) << "the next press works again";
}

TEST_F(InputActions, OneKeyFiresEveryActionBoundToItInListOrder) {
  // The play scene's table, key binds only.
  for (const GameInputRow& row : gameInputTable()) {
    // Actions are registered in table order, and that order decides the order of the edges below.
    InputAction* a = service->RegisterAction(row.action);
    // Rows with an empty key text get an action but no key bind, so no empty name reaches the
    // parser.
    if (*row.key) service->AddBind(a, "key", row.key, InputType::ZentaKey, 1);
  }
  EXPECT_FALSE(log.contains(eng::LogLevel::Warning, "is not a key name")) << "every key of the table parses";
  input.injectKeyDown(eng::KeyCode::R);
  EXPECT_EQ(step(), (Lines{"Down:Reload=1", "Hold:Reload=1", "Down:RotateBuildable=1", "Hold:RotateBuildable=1"}));
  input.injectKeyUp(eng::KeyCode::R);
  input.injectKeyDown(eng::KeyCode::G);
  // R goes up and G goes down within one frame. The edges follow the action list and not the order
  // of the key events: Reload's Up comes first and RotateBuildable's Up last, with both G actions
  // between them.
  EXPECT_EQ(step(), (Lines{"Up:Reload=0", "Down:ThrowThrowable=1", "Hold:ThrowThrowable=1", "Down:ExitVehicle=1",
                           "Hold:ExitVehicle=1", "Up:RotateBuildable=0"}));
}

TEST_F(InputActions, MouseLooksAsFarAsTouchAndUpLooksUp) {
  // Comes to 0.5, so ten pixels to the right must give 5 and four pixels up must give 2, whether
  // they come from the mouse or from touch.
  const float s = 0.25f * 2;  // the first-start sensitivity times the touch look factor
  InputAction* lookX = service->RegisterAction("LookX");
  InputAction* lookY = service->RegisterAction("LookY");
  service->AddBind(lookX, "axis2", "Touch_fullScreen_X", InputType::CustomInput, s);
  // The extra factor makes up for the scale of the engine's mouse axis, so the bind ends at pixels
  // times s, like the touch bind. Both sit on LookX, yet the value is not halved, because an idle
  // bind is left out of the mean.
  service->AddBind(lookX, kMouseLookBind, "Mouse X", InputType::ZentaAxis, s * kMouseLookFactor);
  service->AddBind(lookY, kMouseLookBind, "Mouse Y", InputType::ZentaAxis, s * kMouseLookFactor);

  input.injectMouseMotion({10, 4});  // right and up, in pixels
  step();
  EXPECT_FLOAT_EQ(lookX->value, 10 * s);
  EXPECT_FLOAT_EQ(lookY->value, 4 * s) << "a positive look Y looks up";
  step();
  EXPECT_FLOAT_EQ(lookX->value, 0) << "no motion this frame: the look goes up";

  slot(CustomInputCode::Touch_fullScreen_X, 10);  // ten pixels of touch look
  step();
  EXPECT_FLOAT_EQ(lookX->value, 10 * s);
}

TEST_F(InputActions, SlotsAreClearedByLoadAndUnloadAndRefuseValuesThatAreNoNumber) {
  slot(CustomInputCode::Touch_buttonJump, 1);
  // The slot still holds 1 after the refused write: a bad value neither replaces nor clears a good
  // one. The infinity in the next line goes to a slot that was never written, which stays at 0.
  slot(CustomInputCode::Touch_buttonJump, std::numeric_limits<float>::quiet_NaN());
  slot(CustomInputCode::Touch_buttonShoot, std::numeric_limits<float>::infinity());
  EXPECT_EQ(System_InputAction::customInputs[31], 1) << "the bad value is ignored";
  EXPECT_EQ(System_InputAction::customInputs[28], 0);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "not a number was ignored"));

  Core::UnloadSystem<System_InputAction>();
  EXPECT_EQ(System_InputAction::singleton, nullptr);
  EXPECT_EQ(System_InputAction::customInputs[31], 0);
  // The write is accepted with no service loaded, since the slots belong to the class. The load
  // that follows has to clear them, or the new scene would start with Jump pressed.
  slot(CustomInputCode::Touch_buttonJump, 1);  // a widget still writing between scenes
  Core::LoadSystem<System_InputAction>();
  EXPECT_EQ(System_InputAction::customInputs[31], 0);
  // Read through the singleton, because the pointer kept by the fixture refers to the instance
  // that was unloaded above.
  EXPECT_TRUE(System_InputAction::singleton->actions.empty()) << "each instance starts without actions";
}

TEST_F(InputActions, UnloadingReleasesTheEngineKeysForTheRestOfTheFrame) {
  input.injectKeyDown(eng::KeyCode::W);
  frame();
  EXPECT_TRUE(input.key(eng::KeyCode::W));
  // No key-up is fed and no frame passes, yet the key reads as released straight after the unload.
  // Code that runs later in the same frame does not act on a key held for the old scene.
  Core::UnloadSystem<System_InputAction>();
  EXPECT_FALSE(input.key(eng::KeyCode::W));
}

TEST_F(InputActions, RemovingAHeldBindLetsTheActionGoUp) {
  InputAction* sprint = service->RegisterAction("Sprint");
  service->AddBind(sprint, "key", "LeftShift", InputType::ZentaKey, 1);
  // The second bind stays, so the action is still updated after the removal. The Up must come from
  // the lost key and not from the action running out of binds.
  service->AddBind(sprint, "touch_button", "Touch_buttonSprint", InputType::CustomInput, 1);
  input.injectKeyDown(eng::KeyCode::LeftShift);
  step();
  sprint->RemoveBind("key");
  EXPECT_EQ(step(), (Lines{"Up:Sprint=0"})) << "not held down by a bind that is gone";
}

TEST_F(InputActions, AListenerThatLeavesDuringAnEdgeDoesNotSkipTheNext) {
  struct Leaver : IActionInputListener {
    void OnInputAction(TypeActionInput, const std::string&, float) override {
      ++calls;
      // Leaves the list from inside the call, while the service is still going through its
      // listeners for this edge.
      System_InputAction::singleton->UnregisterListener(this);
    }
    int calls = 0;
  } leaver;
  // Taken out and registered again so that the leaver stands in front. Only then would its removal
  // shift the next listener into the place just visited, where a simple index loop would skip it
  // and lose the Down line.
  service->UnregisterListener(&edges);
  service->RegisterListener(&leaver);
  service->RegisterListener(&edges);
  InputAction* jump = service->RegisterAction("Jump");
  service->AddBind(jump, "key", "Space", InputType::ZentaKey, 1);
  input.injectKeyDown(eng::KeyCode::Space);
  EXPECT_EQ(step(), (Lines{"Down:Jump=1", "Hold:Jump=1"}));
  // One call, for the Down. The Hold of the same frame no longer reaches the leaver, so
  // unregistering takes effect at once.
  EXPECT_EQ(leaver.calls, 1);
}

}  // namespace
