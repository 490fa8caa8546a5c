/*
 * Copies a template into a container as an active, scaled slot widget and takes widgets out again;
 * make also uses destroy to drop a copy without a UI_ItemBox.
 */
#include "survival/ui/widget_helpers.h"

#include "survival/ui/item_box.h"

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"

namespace item_widgets {

UI_ItemBox* make(const eng::Object* tmpl, eng::Object* parent, float scale) {
  if (!tmpl || !parent) return nullptr;
  eng::Object* o = parent->engine().instantiate(tmpl, parent);
  eng::ui::attachToUi(o, parent, false);
  o->setActive(true);
  o->setLocalScale(glm::vec3(scale));
  auto* box = o->getComponent<UI_ItemBox>();
  if (!box) destroy(o);
  return box;
}

void destroy(eng::Object* widget) {
  if (!widget) return;
  // Detached first, so code going through the container's children no longer meets it.
  widget->setParent(nullptr, false);
  widget->engine().destroy(widget);
}

}  // namespace item_widgets
