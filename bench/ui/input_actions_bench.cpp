// Cost of the input actions' update in one frame of play: the play scene's 29
// actions with their key and touch binds, the move and look binds of touch
// control mode 1 plus the keyboard and mouse, and a listener, while the player
// walks, sprints, looks with the mouse and holds a touch button.
#include "core/core.h"
#include "core/game_input_table.h"
#include "core/system_input_action.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"

#include <benchmark/benchmark.h>

namespace {

struct CountingListener : IActionInputListener {
  void OnInputAction(TypeActionInput, const std::string&, float v) override { sum += v; }
  float sum = 0;
};

void bindPlayScene(System_InputAction& s) {
  const float look = 0.25f * 2;
  for (const GameInputRow& row : gameInputTable()) {
    InputAction* a = s.RegisterAction(row.action);
    if (*row.key) s.AddBind(a, "key", row.key, InputType::ZentaKey, 1);
    if (*row.touchButton) s.AddBind(a, "touch_button", row.touchButton, InputType::CustomInput, 1);
  }
  InputAction* lookX = s.GetAction("LookX");
  InputAction* lookY = s.GetAction("LookY");
  InputAction* moveX = s.GetAction("MoveX");
  InputAction* moveY = s.GetAction("MoveY");
  s.AddBind(lookX, "axis2", "Touch_fullScreen_X", InputType::CustomInput, look);
  s.AddBind(lookY, "axis2", "Touch_fullScreen_Y", InputType::CustomInput, look);
  s.AddBind(lookX, kMouseLookBind, "Mouse X", InputType::ZentaAxis, look * kMouseLookFactor);
  s.AddBind(lookY, kMouseLookBind, "Mouse Y", InputType::ZentaAxis, look * kMouseLookFactor);
  s.AddBind(moveX, "axis1", "Touch_joystick1_X", InputType::CustomInput, 1);
  s.AddBind(moveY, "axis1", "Touch_joystick1_Y", InputType::CustomInput, 1);
  s.AddBind(moveX, "left_key", "D", InputType::ZentaKey, 1);
  s.AddBind(moveX, "right_key", "A", InputType::ZentaKey, -1);
  s.AddBind(moveY, "forward_key", "W", InputType::ZentaKey, 1);
  s.AddBind(moveY, "backward_key", "S", InputType::ZentaKey, -1);
}

void BM_ActionUpdateOfThePlayScene(benchmark::State& state) {
  eng::LogCapture quiet;
  eng::Engine engine;
  Core::Start(engine.createObject("Root"));
  Core::LoadSystem<System_InputAction>();
  System_InputAction& s = *System_InputAction::singleton;
  bindPlayScene(s);
  CountingListener listener;
  s.RegisterListener(&listener);
  eng::Input& in = eng::Input::of(engine);
  in.injectKeyDown(eng::KeyCode::W);
  in.injectKeyDown(eng::KeyCode::LeftShift);
  in.injectMouseMotion({7, -3});
  engine.step(1.0f / 60.0f);
  System_InputAction::UpdateCustomInput(CustomInputCode::Touch_buttonShoot, 1);
  for (auto _ : state) {
    s.OnUpdate();
    benchmark::DoNotOptimize(listener.sum);
  }
  state.counters["actions"] = static_cast<double>(s.actions.size());
  Core::UnloadAllSystems();
  Core::Stop();
}
BENCHMARK(BM_ActionUpdateOfThePlayScene)->Unit(benchmark::kMicrosecond);

}  // namespace
