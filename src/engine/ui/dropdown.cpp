/*
 * Keeps the options and the chosen index, mirrors the choice in the caption, and builds the open
 * list anew each time it is shown. A click goes to show(), which gives each option a toggle; a
 * change of that toggle calls setValue() and then hide(), which destroys the list. Code and item
 * choices both pass through set(), so clamping and the change event are handled in one place. The
 * handle to the list is the only record of being open.
 */
#include "engine/ui/dropdown.h"

#include "engine/engine.h"
#include "engine/ui/text.h"
#include "engine/ui/component_lookup.h"

#include <algorithm>

namespace eng::ui {

void Dropdown::describe(TypeBuilder<Dropdown>& b) {
  b.property<int>("value", [](const Dropdown& d) { return d.value(); }, [](Dropdown& d, const int& v) { d.setValue(v); });
  b.property<Entity*>("captionText", [](const Dropdown& d) -> Entity* { return d.captionText.get(); },
                      [](Dropdown& d, Entity* const& e) {
                        // An entity that is not a Text leaves the caption unset.
                        d.captionText = dynamic_cast<Text*>(e);
                        d.refreshShownValue();  // a caption set after the options shows the chosen one
                      });
  b.property<Entity*>("template", [](const Dropdown& d) -> Entity* { return d.listTemplate.get(); },
                      [](Dropdown& d, Entity* const& e) { d.listTemplate = dynamic_cast<RectTransform*>(e); });
  b.method("AddOption", 1, [](Dropdown& d, std::span<const Variant> a) -> Variant {
    if (auto t = a.empty() ? std::nullopt : fromVariant<std::string>(a[0])) d.addOptions(std::vector<std::string>{*t});
    return {};
  });
  b.method("ClearOptions", &Dropdown::clearOptions);
  bindingMethod(b, "bindOnValueChanged", &Dropdown::onValueChanged);
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
  // The index is left alone, so the first option added to an empty dropdown is the chosen one at
  // once.
  for (const std::string& t : texts) options_.push_back({t, nullptr});
  refreshShownValue();
}

void Dropdown::addOptions(const std::vector<DropdownOption>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  refreshShownValue();
}

void Dropdown::clearOptions() {
  options_.clear();
  value_ = 0;
  refreshShownValue();
}

std::string Dropdown::optionText(int i) const {
  return i >= 0 && i < static_cast<int>(options_.size()) ? options_[i].text : std::string();
}

void Dropdown::set(int v, bool notify) {
  // With three options 7 becomes 2. The empty case is apart because std::clamp needs an upper
  // bound no lower than the lower one, and here it would be -1. Comparing after the clamp means
  // that asking for 7 while at 2 raises no event.
  v = options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
  if (v == value_) return;
  value_ = v;
  // The caption is updated before the event, so listeners already find the new text.
  refreshShownValue();
  if (notify) onValueChanged.invoke(v);
}

void Dropdown::setValue(int v) { set(v, true); }
void Dropdown::setValueWithoutNotify(int v) { set(v, false); }

void Dropdown::refreshShownValue() {
  if (Text* t = captionText.get()) t->setText(optionText(value_));
  if (Image* i = captionImage.get()) {
    // The bound check matters for an empty list, where the index is still 0. An option without a
    // sprite turns the caption image off.
    i->sprite = value_ < static_cast<int>(options_.size()) ? options_[value_].image : nullptr;
    i->setEnabled(i->sprite != nullptr);
  }
}

void Dropdown::show() {
  if (!isInteractable() || isExpanded() || !object()) return;
  Engine& engine = object()->engine();
  Object* list = nullptr;
  Toggle* prototype = nullptr;
  if (RectTransform* t = listTemplate.get()) {
    list = engine.instantiate(t->object(), object());
    list->setActive(true);
    prototype = list->getComponentInChildren<Toggle>(true);
  } else {
    list = engine.createObject("Dropdown List", object());
    auto* rt = list->addComponent<RectTransform>();
    // Anchored to the bottom edge with the pivot at its top, the list hangs below the dropdown at
    // its full width. A dropdown 30 high with four options gets a list 120 high.
    rt->setAnchors(Vec2(0, 0), Vec2(1, 0));
    rt->setPivot(Vec2(0.5f, 1));
    rt->setAnchoredPosition(Vec2(0.0f));
    const float itemHeight = getComponent<RectTransform>() ? getComponent<RectTransform>()->rect().height : 20.0f;
    rt->setSizeDelta(Vec2(0, itemHeight * options_.size()));
    list->addComponent<Image>();
    list->addComponent<VerticalLayoutGroup>();
  }
  list->setName("Dropdown List");
  list_ = list;
  // Copies of the template's toggle become its siblings, so they stay inside whatever container
  // the template puts around its items.
  Object* itemParent = prototype ? prototype->object()->parent() : list;
  for (size_t i = 0; i < options_.size(); ++i) {
    Object* item = nullptr;
    Toggle* toggle = nullptr;
    if (prototype) {
      item = engine.instantiate(prototype->object(), itemParent);
      toggle = item->getComponent<Toggle>();
    } else {
      item = engine.createObject("Item", list);
      item->addComponent<RectTransform>();
      toggle = item->addComponent<Toggle>();
      toggle->setTargetGraphic(item->addComponent<Image>());
      Object* label = engine.createObject("Item Label", item);
      label->addComponent<RectTransform>()->setInsets(0, 0, 0, 0);
      label->addComponent<Text>();
    }
    item->setName("Item " + std::to_string(i) + ": " + options_[i].text);
    item->setActive(true);
    if (Text* label = item->getComponentInChildren<Text>(true)) label->setText(options_[i].text);
    toggle->setIsOnWithoutNotify(static_cast<int>(i) == value_);
    Handle<Dropdown> self(this);
    const int index = static_cast<int>(i);
    // The handle covers a dropdown that is gone by the time the toggle changes. The toggle's new
    // state is ignored: switching off the item already chosen sets the same value, so it raises no
    // event but still closes the list.
    toggle->onValueChanged.addListener([self, index](bool) {
      if (Dropdown* d = self.get()) {
        d->setValue(index);
        d->hide();
      }
    });
  }
  // The prototype belongs to the list just made, not to the template, and is hidden only after
  // every item has been copied from it.
  if (prototype) prototype->object()->setActive(false);
}

void Dropdown::hide() {
  if (Object* list = list_.get()) object()->engine().destroy(list);
  // Dropping the handle makes isExpanded() false at once, so the next click opens a new list.
  list_.reset();
}

void Dropdown::onPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (isExpanded()) hide();
  else show();
}

void Dropdown::onDisable() {
  Selectable::onDisable();
  hide();
}

void Dropdown::remapReferences(const std::vector<std::pair<Object*, Object*>>& map) {
  Selectable::remapReferences(map);
  remapHandle(captionText, map);
  remapHandle(captionImage, map);
  remapHandle(listTemplate, map);
  // A copy made while the list is open must not keep the original's list, or hiding the copy would
  // destroy it.
  list_.reset();
}

}  // namespace eng::ui
