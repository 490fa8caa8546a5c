// The download window laid out in code: a dark panel in the middle of the
// screen with the description, the progress and the package lines, and a
// close button under them. The window hides itself as it is made.
#include "content/asset_download.h"

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace {

using namespace eng::ui;

eng::Object* placed(eng::Engine& engine, const char* name, eng::Object* parent, eng::Vec2 position, eng::Vec2 size) {
  eng::Object* o = engine.createObject(name, parent);
  auto* rt = o->addComponent<RectTransform>();
  rt->setAnchors(eng::Vec2(0.5f, 0.5f), eng::Vec2(0.5f, 0.5f));
  rt->setAnchoredPosition(position);
  rt->setSizeDelta(size);
  return o;
}

Text* line(eng::Engine& engine, const char* name, eng::Object* parent, float y, float height, int fontSize) {
  auto* t = placed(engine, name, parent, eng::Vec2(0, y), eng::Vec2(480, height))->addComponent<Text>();
  t->setFontName("Arial.ttf");
  t->fontSize = fontSize;
  t->setColor({1, 1, 1, 1});
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}

}  // namespace

void buildDownloadWindow(eng::Engine& engine, eng::Object* parent) {
  eng::Object* canvas = engine.createObject("DownloadWindow", parent);
  canvas->addComponent<Canvas>()->sortingOrder = 90;
  canvas->addComponent<CanvasScaler>();

  eng::Object* window = placed(engine, "UICanvasAssetDownload", canvas, eng::Vec2(0, 0), eng::Vec2(520, 280));
  window->addComponent<Image>()->setColor({0.08f, 0.09f, 0.11f, 0.92f});
  Text* info = line(engine, "txtInfo", window, 80, 70, 22);
  Text* progress = line(engine, "txtProgress", window, 20, 32, 20);
  Text* pac = line(engine, "txtPac", window, -24, 32, 18);

  eng::Object* close = placed(engine, "close", window, eng::Vec2(0, -96), eng::Vec2(160, 44));
  close->addComponent<Image>()->setColor({0.25f, 0.27f, 0.32f, 1});
  auto* button = close->addComponent<Button>();
  Text* label = line(engine, "label", close, 0, 44, 18);
  label->setText("CLOSE");

  // Added last: the window hides its object as it is made.
  auto* w = window->addComponent<UICanvasAssetDownload>();
  w->txtInfo = eng::Handle<Text>(info);
  w->txtProgress = eng::Handle<Text>(progress);
  w->txtPac = eng::Handle<Text>(pac);
  w->close = eng::Handle<eng::Object>(close);
  button->onClick.addListener([handle = eng::Handle<UICanvasAssetDownload>(w)] {
    if (UICanvasAssetDownload* d = handle.get()) d->onClose();
  });
}
