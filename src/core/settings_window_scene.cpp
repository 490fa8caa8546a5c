// The content of "Additive_Settings": the options window laid out in code.
#include "core/applier_hooks.h"
#include "core/settings_appliers.h"
#include "core/ui_settings.h"

#include "engine/engine.h"
#include "engine/ui/ui.h"

#include <string>
#include <vector>

namespace {

using namespace eng::ui;
using eng::Object;
using eng::Vec2;

constexpr float kRowHeight = 48;
constexpr float kWindowWidth = 600;
constexpr float kWindowHeight = 12 * kRowHeight;

Object* element(eng::Engine& engine, const std::string& name, Object* parent, Vec2 pos, Vec2 size) {
  Object* o = engine.createObject(name, parent);
  auto* rt = o->addComponent<RectTransform>();
  rt->setAnchors(Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f));
  rt->setPivot(Vec2(0.5f, 1.0f));
  rt->setAnchoredPosition(pos);
  rt->setSizeDelta(size);
  return o;
}

Text* label(eng::Engine& engine, Object* parent, const std::string& text, Vec2 pos, Vec2 size) {
  auto* t = element(engine, "Label", parent, pos, size)->addComponent<Text>();
  t->setText(text);
  t->alignment = TextAnchor::MiddleLeft;
  return t;
}

// One row: a caption on the left, the control's object on the right.
Object* row(eng::Engine& engine, Object* window, int index, const std::string& caption) {
  const float y = -kRowHeight * (index + 1);
  label(engine, window, caption, {-150, y}, {260, kRowHeight - 8});
  Object* control = element(engine, caption, window, {150, y}, {260, kRowHeight - 8});
  control->addComponent<Image>();
  return control;
}

Dropdown* dropdown(eng::Engine& engine, Object* window, int index, const std::string& caption,
                   const std::vector<std::string>& options) {
  Object* o = row(engine, window, index, caption);
  auto* d = o->addComponent<Dropdown>();
  d->captionText = label(engine, o, "", {0, 0}, {240, kRowHeight - 8});
  d->addOptions(options);
  return d;
}

Slider* slider(eng::Engine& engine, Object* window, int index, const std::string& caption) {
  auto* s = row(engine, window, index, caption)->addComponent<Slider>();
  s->setMinValue(0);
  s->setMaxValue(1);
  return s;
}

Toggle* toggle(eng::Engine& engine, Object* window, int index, const std::string& caption) {
  return row(engine, window, index, caption)->addComponent<Toggle>();
}

// One entry per engine quality level; index 0 stands for the last level.
std::vector<std::string> qualityOptions() {
  std::vector<std::string> names = applierHooks.qualityLevelNames ? applierHooks.qualityLevelNames() : std::vector<std::string>{};
  if (names.empty()) {
    const int count = applierHooks.qualityLevelCount ? applierHooks.qualityLevelCount() : 0;
    for (int i = 0; i < count; ++i) names.push_back("Quality " + std::to_string(i + 1));
  }
  return {names.rbegin(), names.rend()};
}

}  // namespace

UI_Settings* buildSettingsWindow(eng::Engine& engine) {
  Object* root = engine.createObject("UI_Settings");
  // Built inactive, so the window component is created (and registers) only
  // once every control is in place.
  root->setActive(false);
  root->addComponent<Canvas>();
  auto* scaler = root->addComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->matchWidthOrHeight = 1;  // the interface scale follows the screen height
  root->addComponent<AutoCanvasUpdater>();
  root->addComponent<GraphicRaycaster>();

  Object* window = engine.createObject("OptionsWindow", root);
  auto* windowRect = window->addComponent<RectTransform>();
  windowRect->setSizeDelta({kWindowWidth, kWindowHeight});
  window->addComponent<Image>()->setColor({0.1f, 0.1f, 0.1f, 0.9f});
  label(engine, window, "Settings", {0, 0}, {kWindowWidth - 20, kRowHeight});

  auto* ui = root->addComponent<UI_Settings>();
  ui->optionsWindow = window;
  ui->dropdown_waterQuality = dropdown(engine, window, 0, "Water", {"Detailed", "Simple"});
  ui->dropdown_graphicsQuality = dropdown(engine, window, 1, "Graphics", qualityOptions());
  ui->dropdown_steeringMode =
      dropdown(engine, window, 2, "Steering", {"Mode 1", "Mode 2", "Mode 3", "Mode 4", "Mode 5"});
  ui->slider_sensivity = slider(engine, window, 3, "Sensitivity");
  ui->slider_guiScale = slider(engine, window, 4, "Interface scale");
  ui->slider_drawDistance = slider(engine, window, 5, "Draw distance");
  ui->toggle_clouds = toggle(engine, window, 6, "Clouds");
  ui->toggle_aimAssist = toggle(engine, window, 7, "Aim assist");
  ui->toggle_enableGrass = toggle(engine, window, 8, "Grass");

  Object* credits = element(engine, "Credits", window, {0, -kRowHeight * 9}, {kWindowWidth, kRowHeight * 3});
  credits->addComponent<Image>();
  label(engine, credits, "Credits", {0, 0}, {kWindowWidth - 20, kRowHeight});
  ui->dialog_credits = credits;

  Object* creditsButton = element(engine, "CreditsButton", window, {-150, -kRowHeight * 10}, {200, kRowHeight - 8});
  creditsButton->addComponent<Image>();
  label(engine, creditsButton, "Credits", {0, 0}, {180, kRowHeight - 8});
  const eng::Handle<UI_Settings> window_(ui);
  creditsButton->addComponent<Button>()->onClick.addListener([window_] {
    if (window_) window_->ShowDialog_Credits();
  });

  Object* close = element(engine, "CloseButton", window, {150, -kRowHeight * 10}, {200, kRowHeight - 8});
  close->addComponent<Image>();
  label(engine, close, "Close", {0, 0}, {180, kRowHeight - 8});
  close->addComponent<Button>()->onClick.addListener([window_] {
    if (window_) window_->ReqClose();
  });

  root->setActive(true);
  return ui;
}

void registerSettingsScene(eng::Engine& engine) {
  engine.registerScene("Additive_Settings", [](eng::Engine& e, eng::Scene&) { buildSettingsWindow(e); });
}
