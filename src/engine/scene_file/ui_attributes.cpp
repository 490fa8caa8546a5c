// Scene-file attributes of the UI controls: the calls their events make
// ("onClick", "onValueChanged", "onEndEdit") and a drop-down's options.
// A call names its object by "#id" of the same file or by a path from a root:
//   onClick="#frame:UI_MainMenu.DoAction('quit'); #bar:UI_MainMenu.MenuHide()"
#include "engine/scene_file/attributes.h"
#include "engine/scene_file/scene_data_attributes.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace eng::scene_file {

namespace {

using ui::PersistentCall;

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

template <class T, class... Args>
Attribute eventAttribute(std::string name, ui::UiEvent<Args...> T::*member) {
  return makeAttribute<T>(
      std::move(name),
      [member](T& t, std::string_view v, ReadContext& ctx) {
        std::vector<PersistentCall> calls;
        for (std::string_view piece : splitList(v, ';')) {
          if (piece.empty()) continue;
          auto call = ui::parseBinding(piece);
          if (!call) {
            ctx.fail("not a call (target:Component.Method(argument))");
            return false;
          }
          calls.push_back(std::move(*call));
        }
        Handle<Component> h(&t);
        ctx.defer([h, member, calls = std::move(calls)](const ReadContext::IdMap& ids) mutable {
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
            (self->*member).addPersistentCall(std::move(c));
          }
        });
        return true;
      },
      [member](const T& t, WriteContext& ctx) -> std::optional<std::string> {
        std::string out;
        for (const PersistentCall& c : (t.*member).persistentCalls()) {
          std::string target = c.target ? ctx.object(c.target.get()) : c.targetPath;
          if (target.empty()) continue;
          if (!out.empty()) out += "; ";
          out += target + ":" + (c.component.empty() ? "" : c.component + ".") + c.method + argumentText(c, ctx);
        }
        return out.empty() ? std::nullopt : std::optional<std::string>(out);
      });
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
  ui::registerUiTypes();  // the reader finds UI classes by name
  addAttribute(typeOf<ui::Button>(), eventAttribute<ui::Button>("onClick", &ui::Button::onClick));
  addAttribute(typeOf<ui::Toggle>(), eventAttribute<ui::Toggle>("onValueChanged", &ui::Toggle::onValueChanged));
  addAttribute(typeOf<ui::Slider>(), eventAttribute<ui::Slider>("onValueChanged", &ui::Slider::onValueChanged));
  addAttribute(typeOf<ui::Dropdown>(), eventAttribute<ui::Dropdown>("onValueChanged", &ui::Dropdown::onValueChanged));
  addAttribute(typeOf<ui::InputField>(), eventAttribute<ui::InputField>("onValueChanged", &ui::InputField::onValueChanged));
  addAttribute(typeOf<ui::InputField>(), eventAttribute<ui::InputField>("onEndEdit", &ui::InputField::onEndEdit));
  addAttribute(typeOf<ui::Dropdown>(), optionsAttribute());
  addAttribute(typeOf<ui::Dropdown>(), dropdownValueAttribute());
}

}  // namespace eng::scene_file
