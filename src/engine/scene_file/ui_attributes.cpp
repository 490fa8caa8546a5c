// Stored calls of UI events in scene files. A value is one binding:
//   "#id:Component.Method(argument)"  a method of an object of the same file
//   "path:Component.Method(argument)" an object found by name or path when called
// (argument as the UI toolkit reads it: none, "text", a number, true, false, or
// no parentheses to pass the event's own value). Each attribute adds one call.
// Images also take their sprite by name.
#include "engine/scene_file/ui_attributes.h"

#include "engine/scene_data/texture.h"
#include "engine/scene_file/attributes.h"
#include "engine/text.h"
#include "engine/ui/ui.h"

namespace eng::scene_file {

namespace {

std::string argumentText(const ui::PersistentCall& c) {
  switch (c.mode) {
    case ui::PersistentCall::Mode::Dynamic: return {};
    case ui::PersistentCall::Mode::Void: return "()";
    case ui::PersistentCall::Mode::Argument: break;
  }
  if (const auto* s = std::get_if<std::string>(&c.argument)) {
    std::string out = "(\"";
    for (char ch : *s) {
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    }
    return out + "\")";
  }
  if (const auto* b = std::get_if<bool>(&c.argument)) return *b ? "(true)" : "(false)";
  if (const auto* i = std::get_if<int>(&c.argument)) return "(" + std::to_string(*i) + ")";
  if (const auto* f = std::get_if<float>(&c.argument)) return "(" + formatFloat(*f) + ")";
  return "()";
}

// The event is reached through `get` on the component.
template <class T, class E>
Attribute eventAttribute(std::string name, std::function<E&(T&)> get, std::function<const E*(const T&)> find) {
  return makeAttribute<T>(
      std::move(name),
      [get](T& t, std::string_view v, ReadContext& ctx) {
        v = trim(v);
        if (!v.starts_with('#')) {
          auto call = ui::parseBinding(v);
          if (!call) {
            ctx.fail("not a binding");
            return false;
          }
          get(t).addPersistentCall(std::move(*call));
          return true;
        }
        const size_t colon = v.find(':');
        if (colon == std::string_view::npos) {
          ctx.fail("expected \"#id:Component.Method(...)\"");
          return false;
        }
        auto call = ui::parseBinding("_" + std::string(v.substr(colon)));
        if (!call) {
          ctx.fail("not a binding");
          return false;
        }
        call->targetPath.clear();
        Handle<Component> h(&t);
        ctx.defer([h, get, call = std::move(*call), id = std::string(v.substr(0, colon))](const ReadContext::IdMap& ids) mutable {
          auto objs = resolveObjects(id, ids, "event binding");
          auto* self = static_cast<T*>(h.get());
          if (!self || objs.empty() || !objs.front()) return;
          call.target = Handle<Object>(objs.front());
          get(*self).addPersistentCall(std::move(call));
        });
        return true;
      },
      [find](const T& t, WriteContext& ctx) -> std::optional<std::string> {
        const E* e = find(t);
        if (!e || e->persistentCalls().empty()) return std::nullopt;
        // One call per attribute: the first is written.
        const ui::PersistentCall& c = e->persistentCalls().front();
        std::string where = c.targetPath;
        if (const Object* o = c.target.get()) where = ctx.object(o);
        if (where.empty()) return std::nullopt;
        std::string method = c.component.empty() ? c.method : c.component + "." + c.method;
        return where + ":" + method + argumentText(c);
      });
}

template <class T, class E>
Attribute memberEvent(std::string name, E T::*member) {
  return eventAttribute<T, E>(
      std::move(name), [member](T& t) -> E& { return t.*member; },
      [member](const T& t) -> const E* { return &(t.*member); });
}

Attribute triggerEvent(std::string name, ui::EventTriggerType type) {
  using E = ui::UiEvent<ui::PointerEventData&>;
  return eventAttribute<ui::EventTrigger, E>(
      std::move(name), [type](ui::EventTrigger& t) -> E& { return t.event(type); },
      [type](const ui::EventTrigger& t) { return t.findEvent(type); });
}

}  // namespace

void registerUiAttributes() {
  static const bool done = [] {
    using namespace ui;
    registerUiTypes();
    addAttribute(typeOf<Image>(), assetAttribute<Image, Sprite>("sprite", &Image::sprite));
    addAttribute(typeOf<Button>(), memberEvent<Button>("onClick", &Button::onClick));
    addAttribute(typeOf<Toggle>(), memberEvent<Toggle>("onValueChanged", &Toggle::onValueChanged));
    addAttribute(typeOf<Slider>(), memberEvent<Slider>("onValueChanged", &Slider::onValueChanged));
    addAttribute(typeOf<Scrollbar>(), memberEvent<Scrollbar>("onValueChanged", &Scrollbar::onValueChanged));
    addAttribute(typeOf<Dropdown>(), memberEvent<Dropdown>("onValueChanged", &Dropdown::onValueChanged));
    addAttribute(typeOf<InputField>(), memberEvent<InputField>("onValueChanged", &InputField::onValueChanged));
    addAttribute(typeOf<InputField>(), memberEvent<InputField>("onEndEdit", &InputField::onEndEdit));
    addAttribute(typeOf<EventTrigger>(), triggerEvent("pointerDown", EventTriggerType::PointerDown));
    addAttribute(typeOf<EventTrigger>(), triggerEvent("pointerUp", EventTriggerType::PointerUp));
    addAttribute(typeOf<EventTrigger>(), triggerEvent("pointerClick", EventTriggerType::PointerClick));
    addAttribute(typeOf<EventTrigger>(), triggerEvent("pointerEnter", EventTriggerType::PointerEnter));
    addAttribute(typeOf<EventTrigger>(), triggerEvent("pointerExit", EventTriggerType::PointerExit));
    addAttribute(typeOf<EventTrigger>(), triggerEvent("drag", EventTriggerType::Drag));
    return true;
  }();
  (void)done;
}

}  // namespace eng::scene_file
