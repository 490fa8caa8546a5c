// Texts and panels of the windows laid out in code.
#include "content/window_layout.h"

#include "engine/engine.h"
#include "engine/ui/ui.h"

// Sets no font name, so the text keeps the component's default. The returned Text lets the caller
// change what is fixed here, such as colour or alignment, and leads to its object through
// object().
eng::ui::Text* windowText(eng::Engine& engine, eng::Object* parent, const char* name, eng::Vec2 at, eng::Vec2 size,
                          int fontSize, const std::string& text) {
  eng::Object* o = engine.createObject(name, parent);
  auto* rt = o->addComponent<eng::ui::RectTransform>();
  rt->setAnchoredPosition(at);
  rt->setSizeDelta(size);
  auto* t = o->addComponent<eng::ui::Text>();
  t->fontSize = fontSize;
  t->alignment = eng::ui::TextAnchor::MiddleCenter;
  t->setColor({1, 1, 1, 1});
  t->setText(text);
  return t;
}

// Returns the object instead of its Image, so it can serve directly as the parent of further texts
// and panels.
eng::Object* windowPanel(eng::Engine& engine, eng::Object* parent, const char* name, eng::Vec2 at, eng::Vec2 size,
                         const eng::Color& colour) {
  eng::Object* o = engine.createObject(name, parent);
  auto* rt = o->addComponent<eng::ui::RectTransform>();
  rt->setAnchoredPosition(at);
  rt->setSizeDelta(size);
  o->addComponent<eng::ui::Image>()->setColor(colour);
  return o;
}
