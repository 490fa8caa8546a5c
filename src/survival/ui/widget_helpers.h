#pragma once
// Making and removing the slot widgets of the item windows: a copy of the
// window's widget template under a container, active at a scale; removed
// widgets leave their container at once and are destroyed with the frame.

namespace eng {
class Object;
}
class UI_ItemBox;

namespace item_widgets {

// A widget from the template under parent; null (the copy removed) when
// the template or the parent is missing or the template has no widget.
UI_ItemBox* make(const eng::Object* tmpl, eng::Object* parent, float scale);
void destroy(eng::Object* widget);

}  // namespace item_widgets
