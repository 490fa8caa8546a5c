#pragma once
// Small null-safe steps on the scene references of the menu pages and
// dialogs: a reference the scene left empty is skipped, as a missing control
// is everywhere in the menus.

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

#include <string>

namespace menu_widgets {

inline void setText(const eng::Handle<eng::ui::Text>& h, const std::string& text) {
  if (eng::ui::Text* t = h.get()) t->setText(text);
}

inline void show(const eng::Handle<eng::Object>& h, bool visible) {
  if (eng::Object* o = h.get()) o->setActive(visible);
}

template <class C>
void show(const eng::Handle<C>& h, bool visible) {
  if (C* c = h.get()) c->object()->setActive(visible);
}

inline bool shown(const eng::Handle<eng::Object>& h) {
  const eng::Object* o = h.get();
  return o && o->activeSelf();
}

template <class C>
bool shown(const eng::Handle<C>& h) {
  const C* c = h.get();
  return c && c->object()->activeSelf();
}

inline int valueOf(const eng::Handle<eng::ui::Dropdown>& h) {
  const eng::ui::Dropdown* d = h.get();
  return d ? d->value() : 0;
}

inline std::string textOf(const eng::Handle<eng::ui::InputField>& h) {
  const eng::ui::InputField* f = h.get();
  return f ? f->text() : std::string();
}

inline void setField(const eng::Handle<eng::ui::InputField>& h, const std::string& text) {
  if (eng::ui::InputField* f = h.get()) f->setText(text);
}

}  // namespace menu_widgets
