// Scene-file attributes of the UI controls: the calls their events make
// ("onClick", "onValueChanged", "onEndEdit", the pointer events of an event
// trigger), a drop-down's options and value, and an image's sprite by name.
// A call names its object by "#id" of the same file or by a path from a root;
// calls are separated by ";" (outside quoted texts):
//   onClick="#frame:UI_MainMenu.DoAction('quit'); Canvas/Bar:UI_MainMenu.MenuHide()"
// The argument is as the UI toolkit reads it: none, a text in double or single
// quotes, a number, true, false, "#id" for an object of the file, or no
// parentheses to pass the event's own value.
#include "engine/scene_file/ui_attributes.h"

#include "engine/scene_data/texture.h"
#include "engine/scene_file/attributes.h"
#include "engine/text.h"
#include "engine/ui/ui.h"

namespace eng::scene_file {

namespace {

using ui::PersistentCall;

// The pieces of a list of calls: split at ";" outside quoted texts.
std::vector<std::string_view> splitCalls(std::string_view v) {
  std::vector<std::string_view> out;
  char quote = 0;
  size_t start = 0;
  for (size_t i = 0; i <= v.size(); ++i) {
    if (i < v.size() && quote) {
      if (v[i] == '\\') ++i;
      else if (v[i] == quote) quote = 0;
      continue;
    }
    if (i < v.size() && (v[i] == '"' || v[i] == '\'')) {
      quote = v[i];
      continue;
    }
    if (i == v.size() || v[i] == ';') {
      std::string_view piece = trim(v.substr(start, i - start));
      if (!piece.empty()) out.push_back(piece);
      start = i + 1;
    }
  }
  return out;
}

std::string argumentText(const PersistentCall& c, WriteContext& ctx) {
  switch (c.mode) {
    case PersistentCall::Mode::Dynamic: return {};
    case PersistentCall::Mode::Void: return "()";
    case PersistentCall::Mode::Argument: break;
  }
  if (!c.argumentRef.empty()) {
    const std::string id = c.argumentObject ? ctx.object(c.argumentObject.get()) : std::string();
    return "(" + (id.empty() ? c.argumentRef : id) + ")";
  }
  return std::visit(
      [](const auto& x) -> std::string {
        using V = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<V, bool>) return x ? "(true)" : "(false)";
        else if constexpr (std::is_same_v<V, int>) return "(" + std::to_string(x) + ")";
        else if constexpr (std::is_same_v<V, float>) return "(" + formatFloat(x) + ")";
        else if constexpr (std::is_same_v<V, std::string>) {
          std::string out = "(\"";
          for (char ch : x) {
            if (ch == '"' || ch == '\\') out += '\\';
            out += ch;
          }
          return out + "\")";
        } else return "()";
      },
      c.argument);
}

// The event is reached through `get` on the component (created when missing)
// and `find` (null when there is none).
template <class T, class E>
Attribute eventAttribute(std::string name, std::function<E&(T&)> get, std::function<const E*(const T&)> find) {
  return makeAttribute<T>(
      std::move(name),
      [get](T& t, std::string_view v, ReadContext& ctx) {
        std::vector<PersistentCall> calls;
        for (std::string_view piece : splitCalls(v)) {
          auto call = ui::parseBinding(piece);
          if (!call) {
            ctx.fail("not a call (target:Component.Method(argument))");
            return false;
          }
          calls.push_back(std::move(*call));
        }
        Handle<Component> h(&t);
        ctx.defer([h, get, calls = std::move(calls)](const ReadContext::IdMap& ids) mutable {
          auto* self = static_cast<T*>(h.get());
          if (!self) return;
          for (PersistentCall& c : calls) {
            if (c.targetPath.starts_with('#')) {
              const std::vector<Object*> objs = resolveObjects(c.targetPath, ids, c.method);
              c.target = objs.empty() ? nullptr : objs.front();
              c.targetPath.clear();
              if (!c.target) continue;
            }
            if (!c.argumentRef.empty()) {
              const std::vector<Object*> objs = resolveObjects(c.argumentRef, ids, c.method);
              c.argumentObject = objs.empty() ? nullptr : objs.front();
              if (!c.argumentObject) continue;
            }
            get(*self).addPersistentCall(std::move(c));
          }
        });
        return true;
      },
      [find](const T& t, WriteContext& ctx) -> std::optional<std::string> {
        const E* e = find(t);
        if (!e) return std::nullopt;
        std::string out;
        for (const PersistentCall& c : e->persistentCalls()) {
          std::string target = c.target ? ctx.object(c.target.get()) : c.targetPath;
          if (target.empty()) continue;
          if (!out.empty()) out += "; ";
          out += target + ":" + (c.component.empty() ? "" : c.component + ".") + c.method + argumentText(c, ctx);
        }
        return out.empty() ? std::nullopt : std::optional<std::string>(out);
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

// "A|B|C": the options' texts in order.
Attribute optionsAttribute() {
  return makeAttribute<ui::Dropdown>(
      "options",
      [](ui::Dropdown& d, std::string_view v, ReadContext&) {
        d.clearOptions();
        std::vector<std::string> texts;
        for (std::string_view piece : splitList(v, '|')) texts.emplace_back(piece);
        d.addOptions(texts);
        return true;
      },
      [](const ui::Dropdown& d, WriteContext&) -> std::optional<std::string> {
        if (d.options().empty()) return std::nullopt;
        std::string out;
        for (size_t i = 0; i < d.options().size(); ++i) out += (i ? "|" : "") + d.options()[i].text;
        return out;
      });
}

// The chosen option; written after the options, so it reads back within them.
Attribute dropdownValueAttribute() {
  return makeAttribute<ui::Dropdown>(
      "value",
      [](ui::Dropdown& d, std::string_view v, ReadContext&) {
        auto i = parseInt(v);
        if (i) d.setValue(*i);
        return i.has_value();
      },
      [](const ui::Dropdown& d, WriteContext&) -> std::optional<std::string> { return std::to_string(d.value()); });
}

}  // namespace

void registerUiAttributes() {
  static const bool done = [] {
    using namespace ui;
    registerUiTypes();  // the reader finds UI classes by name
    addAttribute(typeOf<Image>(), assetAttribute<Image, Sprite>("sprite", &Image::sprite));
    addAttribute(typeOf<Button>(), memberEvent<Button>("onClick", &Button::onClick));
    addAttribute(typeOf<Toggle>(), memberEvent<Toggle>("onValueChanged", &Toggle::onValueChanged));
    addAttribute(typeOf<Slider>(), memberEvent<Slider>("onValueChanged", &Slider::onValueChanged));
    addAttribute(typeOf<Scrollbar>(), memberEvent<Scrollbar>("onValueChanged", &Scrollbar::onValueChanged));
    addAttribute(typeOf<Dropdown>(), memberEvent<Dropdown>("onValueChanged", &Dropdown::onValueChanged));
    addAttribute(typeOf<Dropdown>(), optionsAttribute());
    addAttribute(typeOf<Dropdown>(), dropdownValueAttribute());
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
