// The content of "Additive_Settings": the options window laid out in code.
// Every control draws what it holds: a drop-down its chosen option, a slider
// its fill, handle and percent, a toggle its check mark and On or Off.
#include "core/applier_hooks.h"
#include "core/settings_appliers.h"
#include "core/ui_settings.h"

#include "engine/engine.h"
#include "engine/ui/ui.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace eng::ui;
using eng::Object;
using eng::Vec2;

constexpr float kRowHeight = 48;
constexpr float kWindowWidth = 600;
constexpr float kWindowHeight = 12 * kRowHeight;

// The window's colours: a dark panel, controls a shade lighter, a blue
// accent for what is set and green for what is on.
constexpr eng::Color kPanel{0.07f, 0.10f, 0.15f, 0.95f};
constexpr eng::Color kControl{0.14f, 0.24f, 0.37f, 1.0f};
constexpr eng::Color kTrack{0.05f, 0.13f, 0.21f, 1.0f};
constexpr eng::Color kAccent{0.30f, 0.62f, 0.95f, 1.0f};
constexpr eng::Color kOn{0.18f, 0.62f, 0.27f, 1.0f};
constexpr eng::Color kButton{0.14f, 0.28f, 0.43f, 1.0f};

// Shows the value of the slider or the state of the toggle on its object in
// the label beside it, every frame, whoever set the value (the window's
// refresh sets controls without their change events).
class SettingsValueText : public eng::Component {
  ENG_TYPE(SettingsValueText, eng::Component)
 public:
  static void describe(eng::TypeBuilder<SettingsValueText>&) {}
  eng::Handle<Slider> slider;
  eng::Handle<Toggle> toggle;
  eng::Handle<Text> label;
  void lateUpdate() override {
    Text* t = label.get();
    if (!t) return;
    if (const Slider* s = slider.get()) t->setText(std::to_string(static_cast<int>(std::lround(s->normalizedValue() * 100))) + "%");
    else if (const Toggle* g = toggle.get()) t->setText(g->isOn() ? "On" : "Off");
  }
};

Object* element(eng::Engine& engine, const std::string& name, Object* parent, Vec2 pos, Vec2 size) {
  Object* o = engine.createObject(name, parent);
  auto* rt = o->addComponent<RectTransform>();
  rt->setAnchors(Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f));
  rt->setPivot(Vec2(0.5f, 1.0f));
  rt->setAnchoredPosition(pos);
  rt->setSizeDelta(size);
  return o;
}

// A child stretched over its parent, less `inset` on every side.
Object* filling(eng::Engine& engine, const std::string& name, Object* parent, float inset) {
  Object* o = engine.createObject(name, parent);
  auto* rt = o->addComponent<RectTransform>();
  rt->setAnchors(Vec2(0.0f), Vec2(1.0f));
  rt->setOffsetMin(Vec2(inset));
  rt->setOffsetMax(Vec2(-inset));
  return o;
}

Image* image(Object* o, eng::Color c) {
  auto* i = o->addComponent<Image>();
  i->setColor(c);
  return i;
}

Text* label(eng::Engine& engine, Object* parent, const std::string& text, Vec2 pos, Vec2 size,
            TextAnchor alignment = TextAnchor::MiddleLeft, int fontSize = 20) {
  auto* t = element(engine, "Label", parent, pos, size)->addComponent<Text>();
  t->setText(text);
  t->alignment = alignment;
  t->fontSize = fontSize;
  t->setColor(eng::Color::white);
  t->raycastTarget = false;
  return t;
}

// One row: a caption on the left, the control's object on the right.
Object* row(eng::Engine& engine, Object* window, int index, const std::string& caption) {
  const float y = -kRowHeight * (index + 1);
  label(engine, window, caption, {-150, y}, {260, kRowHeight - 8});
  return element(engine, caption, window, {150, y}, {260, kRowHeight - 8});
}

Dropdown* dropdown(eng::Engine& engine, Object* window, int index, const std::string& caption,
                   const std::vector<std::string>& options) {
  Object* o = row(engine, window, index, caption);
  auto* back = image(o, kControl);
  auto* d = o->addComponent<Dropdown>();
  d->setTargetGraphic(back);
  d->captionText = label(engine, o, "", {-10, 0}, {220, kRowHeight - 8});
  label(engine, o, "v", {115, 0}, {20, kRowHeight - 8}, TextAnchor::MiddleCenter);  // the opener's arrow
  d->addOptions(options);
  return d;
}

// The value label at the right end of a row's control.
SettingsValueText* valueText(eng::Engine& engine, Object* control) {
  auto* v = control->addComponent<SettingsValueText>();
  v->label = label(engine, control, "", {80, 0}, {90, kRowHeight - 8}, TextAnchor::MiddleRight);
  return v;
}

Slider* slider(eng::Engine& engine, Object* window, int index, const std::string& caption) {
  Object* o = row(engine, window, index, caption);
  // The track takes the left of the row, the value the right.
  Object* track = element(engine, "Track", o, {-45, -14}, {170, 12});
  image(track, kTrack);
  Object* fillArea = filling(engine, "Fill Area", track, 0);
  Object* fill = filling(engine, "Fill", fillArea, 0);
  image(fill, kAccent)->raycastTarget = false;
  Object* handle = engine.createObject("Handle", fillArea);
  auto* hr = handle->addComponent<RectTransform>();
  hr->setAnchors(Vec2(0.0f), Vec2(0.0f, 1.0f));
  hr->setSizeDelta({14, 14});
  image(handle, eng::Color::white)->raycastTarget = false;
  auto* s = track->addComponent<Slider>();
  s->setFillRect(fill->getComponent<RectTransform>());
  s->setHandleRect(hr);
  s->setMinValue(0);
  s->setMaxValue(1);
  valueText(engine, o)->slider = s;
  return s;
}

Toggle* toggle(eng::Engine& engine, Object* window, int index, const std::string& caption) {
  Object* o = row(engine, window, index, caption);
  // A check box at the left of the row; its green mark is shown while on.
  Object* box = element(engine, "Box", o, {-112, -4}, {32, 32});
  auto* back = image(box, kControl);
  Object* mark = filling(engine, "Checkmark", box, 6);
  auto* check = image(mark, kOn);
  check->raycastTarget = false;
  auto* t = o->addComponent<Toggle>();
  image(o, eng::Color{0, 0, 0, 0});  // the whole row takes the click
  t->setTargetGraphic(back);
  t->setGraphic(check);
  valueText(engine, o)->toggle = t;
  return t;
}

Button* button(eng::Engine& engine, Object* window, const std::string& name, const std::string& text, Vec2 pos) {
  Object* o = element(engine, name, window, pos, {200, kRowHeight - 8});
  auto* back = image(o, kButton);
  label(engine, o, text, {0, 0}, {180, kRowHeight - 8}, TextAnchor::MiddleCenter);
  auto* b = o->addComponent<Button>();
  b->setTargetGraphic(back);
  return b;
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
  // Over the pause menu (40) and the summaries that open it, under the loading screen and dialogs.
  root->addComponent<Canvas>()->sortingOrder = 50;
  auto* scaler = root->addComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->matchWidthOrHeight = 1;  // the interface scale follows the screen height
  root->addComponent<AutoCanvasUpdater>();
  root->addComponent<GraphicRaycaster>();

  Object* window = engine.createObject("OptionsWindow", root);
  auto* windowRect = window->addComponent<RectTransform>();
  windowRect->setSizeDelta({kWindowWidth, kWindowHeight});
  windowRect->setAnchoredPosition({0, -36});  // below the main menu's bar
  image(window, kPanel);
  label(engine, window, "SETTINGS", {0, 0}, {kWindowWidth - 20, kRowHeight}, TextAnchor::MiddleCenter, 26);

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
  image(credits, kPanel);
  label(engine, credits, "Credits", {0, 0}, {kWindowWidth - 20, kRowHeight}, TextAnchor::MiddleCenter);
  ui->dialog_credits = credits;

  const eng::Handle<UI_Settings> window_(ui);
  button(engine, window, "CreditsButton", "Credits", {-150, -kRowHeight * 10.5f})->onClick.addListener([window_] {
    if (window_) window_->ShowDialog_Credits();
  });
  button(engine, window, "CloseButton", "Close", {150, -kRowHeight * 10.5f})->onClick.addListener([window_] {
    if (window_) window_->ReqClose();
  });

  root->setActive(true);
  return ui;
}

void registerSettingsScene(eng::Engine& engine) {
  engine.registerScene("Additive_Settings", [](eng::Engine& e, eng::Scene&) { buildSettingsWindow(e); });
}
