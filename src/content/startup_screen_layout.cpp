// The first screen laid out in code: a screen canvas drawn over the menu
// with the progress line and the message line side by side at the bottom,
// and the status screen, whose own line stays hidden.
#include "content/startup_screen.h"

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace {

using namespace eng::ui;

constexpr float kLineHeight = 28;
constexpr int kFontSize = 18;

Text* bottomLine(eng::Engine& engine, eng::Object* canvas, const char* name, float anchorLeft, float anchorRight,
                 TextAnchor alignment) {
  eng::Object* o = engine.createObject(name, canvas);
  auto* rt = o->addComponent<RectTransform>();
  rt->setAnchors(eng::Vec2(anchorLeft, 0.0f), eng::Vec2(anchorRight, 0.0f));
  rt->setPivot(eng::Vec2(0.5f, 0.0f));
  rt->setAnchoredPosition(eng::Vec2(0, 8));
  rt->setSizeDelta(eng::Vec2(-16, kLineHeight));
  auto* t = o->addComponent<Text>();
  t->setFontName("Arial.ttf");
  t->fontSize = kFontSize;
  t->setColor({1, 1, 1, 1});
  t->alignment = alignment;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  return t;
}

}  // namespace

void buildFirstScreen(eng::Engine& engine, eng::Object* parent) {
  eng::Object* canvas = engine.createObject("FirstScreen", parent);
  canvas->addComponent<Canvas>()->sortingOrder = 100;
  canvas->addComponent<CanvasScaler>();

  Text* progress = bottomLine(engine, canvas, "FirstScreenProgress", 0.0f, 0.5f, TextAnchor::LowerLeft);
  progress->object()->addComponent<UIFirstScreenProgressPercent>()->txt = eng::Handle<Text>(progress);
  Text* message = bottomLine(engine, canvas, "FirstScreenMessage", 0.5f, 1.0f, TextAnchor::LowerRight);
  message->object()->addComponent<UIFirstScreenErrorMessage>()->txt = eng::Handle<Text>(message);

  eng::Object* status = engine.createObject("UIInitializingGame", canvas);
  auto* rt = status->addComponent<RectTransform>();
  rt->setSizeDelta(eng::Vec2(600, 60));
  Text* state = bottomLine(engine, status, "textState", 0.0f, 1.0f, TextAnchor::MiddleCenter);
  status->addComponent<UIInitializingGame>()->textState = eng::Handle<Text>(state);
}
