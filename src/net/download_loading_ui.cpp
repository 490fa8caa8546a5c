// The download label: the game client's mean progress of the models still
// loading, shown as a whole percent; white text that fades when all are done.
#include "net/download_loading_ui.h"

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "net/net_game.h"

namespace net {

// Cuts to tenths of a percent and then to whole percents, never rounding up: 0.9996 gives 999 / 10
// = 99.
std::string UIMyDownloadLoading::labelFor(float p) {
  const int whole = static_cast<int>(p * 1000) / 10;
  return "DOWNLOADING: " + std::to_string(whole) + "%";
}

// The component sits on the root while only the panel is hidden, so hiding the label leaves the
// component's own object active.
UIMyDownloadLoading* UIMyDownloadLoading::create(eng::Engine& engine) {
  eng::Object* root = engine.createObject("UIMyDownloadLoading");
  root->addComponent<eng::ui::Canvas>();
  root->addComponent<eng::ui::CanvasScaler>();
  eng::Object* panel = engine.createObject("container", root);
  panel->addComponent<eng::ui::RectTransform>()->setInsets(0, 0, 0, 0);
  eng::Object* label = engine.createObject("txt", panel);
  label->addComponent<eng::ui::RectTransform>()->setInsets(0, 0, 0, 0);
  auto* ui = root->addComponent<UIMyDownloadLoading>();
  ui->txt = label->addComponent<eng::ui::Text>();
  ui->container = panel;
  panel->setActive(false);
  return ui;
}

void UIMyDownloadLoading::onDestroy() {
  // The check keeps an older label's destruction from clearing a newer one's pointer.
  if (Singleton == this) Singleton = nullptr;
}

void UIMyDownloadLoading::update() {
  // Without a NetGame nothing can be loading, so progress counts as complete.
  const float p = NetGame::exists() ? NetGame::Singleton().estimateDownloadProgress() : 1.0f;
  if (p >= 0.99999f) {
    // A negative alpha marks the fade as finished.
    if (alph < 0) {
      if (container.alive()) container->setActive(false);
      return;
    }
    alph -= eng::Engine::current().time().deltaTime * 0.25f;
    tmpW.a = alph;
    if (txt.alive()) txt->setColor(tmpW);
    return;
  }
  // Resetting to full alpha on each loading frame restarts the fade if a new download interrupts
  // it.
  alph = 1;
  tmpW = eng::Color{1, 1, 1, 1};
  if (txt.alive()) {
    txt->setColor(tmpW);
    txt->setText(labelFor(p));
  }
  if (container.alive()) container->setActive(true);
}

}  // namespace net
