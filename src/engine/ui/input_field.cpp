/*
 * Keeps the text of an entry field and edits it from keyboard input while the field is focused.
 * Changes to the text go through set, which cleans the string, drops it if nothing changed,
 * redraws and then notifies. Typed characters reach it through append and accepts, so the content
 * type filters typing but not text assigned by code. Focus starts on a left click or on selection
 * and ends on deselection, disabling, Escape or Return; ending it fires onEndEdit with the current
 * text.
 */
#include "engine/ui/input_field.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/text.h"
#include "engine/ui/text.h"
#include "engine/ui/component_lookup.h"

namespace eng::ui {
namespace {

// Counts the UTF-8 bytes that are not continuation bytes (10xxxxxx), so "é", stored as C3 A9,
// counts as one.
size_t codePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Pops bytes from the back until a lead or ASCII byte has gone: for C3 A9 it drops A9, goes on,
// drops C3 and stops. An empty string stays empty.
void popLastCodePoint(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace

void InputField::describe(TypeBuilder<InputField>& b) {
  b.property<std::string>("text", [](const InputField& f) { return f.text(); },
                          [](InputField& f, const std::string& v) { f.setText(v); });
  b.field("characterLimit", &InputField::characterLimit);
  b.field("contentType", &InputField::contentType);
  b.field("lineType", &InputField::lineType);
  b.field("readOnly", &InputField::readOnly);
  // An entity that is not a Text fails the dynamic_cast and clears the handle.
  b.property<Entity*>("textComponent", [](const InputField& f) -> Entity* { return f.textComponent.get(); },
                      [](InputField& f, Entity* const& e) { f.textComponent = dynamic_cast<Text*>(e); });
  bindingMethod(b, "bindOnValueChanged", &InputField::onValueChanged);
  bindingMethod(b, "bindOnEndEdit", &InputField::onEndEdit);
}

void InputField::set(std::string t, bool notify) {
  // Line breaks go before the length check, so they do not use up the character limit.
  if (lineType == LineType::SingleLine) std::erase_if(t, [](char c) { return c == '\n' || c == '\r'; });
  if (characterLimit > 0 && codePoints(t) > static_cast<size_t>(characterLimit)) {
    while (codePoints(t) > static_cast<size_t>(characterLimit)) popLastCodePoint(t);
  }
  // Compared after cleaning, so a string that trims down to the current text neither redraws nor
  // notifies.
  if (t == text_) return;
  text_ = std::move(t);
  // The display is updated before the event, so a listener finds the new text already shown.
  refreshDisplay();
  if (notify) onValueChanged.invoke(text_);
}

void InputField::setText(std::string t) { set(std::move(t), true); }
void InputField::setTextWithoutNotify(std::string t) { set(std::move(t), false); }

bool InputField::accepts(char32_t c) const {
  if (c < 0x20 && c != '\n') return false;
  const bool digit = c >= '0' && c <= '9';
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  switch (contentType) {
    case ContentType::IntegerNumber: return digit || (c == '-' && text_.empty());
    case ContentType::DecimalNumber:
      return digit || (c == '-' && text_.empty()) || (c == '.' && text_.find('.') == std::string::npos);
    case ContentType::Pin: return digit;
    case ContentType::Alphanumeric: return digit || letter;
    // Everything above ASCII passes, which lets accented and non-Latin letters into names.
    case ContentType::Name: return letter || c == ' ' || c == '\'' || c == '-' || c > 0x7F;
    case ContentType::EmailAddress: return c > ' ' && c < 0x7F && c != '<' && c != '>';
    default: return true;
  }
}

void InputField::append(std::string_view typed) {
  if (typed.empty()) return;
  std::string next = text_;
  const std::u16string u16 = utf8ToUtf16(typed);
  for (char16_t c : u16) {
    if (c == '\n' && lineType != LineType::MultiLineNewline) continue;
    // Counts next rather than text_, so the limit also holds within one batch: with a limit of 5
    // and "abcd" present, typing "xyz" adds only the x.
    if (characterLimit > 0 && codePoints(next) >= static_cast<size_t>(characterLimit)) break;
    if (c < 0xD800 || c >= 0xE000) {
      if (!accepts(c)) continue;
      next += utf16ToUtf8(std::u16string(1, c));
    }
  }
  // One call for the whole batch, so several characters typed in a frame raise a single change
  // event.
  setText(std::move(next));
}

void InputField::activateInputField() {
  // A click and a selection can both get here; the focus test keeps the second call from
  // overwriting the text that Escape restores.
  if (focused_ || !isInteractable()) return;
  focused_ = true;
  textBeforeEdit_ = text_;
}

void InputField::deactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that deactivates the field again does not fire it
  // twice.
  focused_ = false;
  onEndEdit.invoke(text_);
}

void InputField::onPointerClick(PointerEventData& e) {
  if (e.button == PointerButton::Left) activateInputField();
}
void InputField::onSelect() {
  Selectable::onSelect();
  activateInputField();
}
void InputField::onDeselect() {
  Selectable::onDeselect();
  deactivateInputField();
}

void InputField::onUpdateSelected() {
  if (!focused_ || !object()) return;
  const Input& in = Input::of(object()->engine());
  // Handled first, so characters typed in the same frame are dropped. The old text is put back
  // before the edit ends, and onEndEdit therefore reports the restored text.
  if (in.keyDown(KeyCode::Escape)) {
    setText(textBeforeEdit_);
    deactivateInputField();
    return;
  }
  if (!readOnly) {
    append(in.inputString());
    if (in.keyDown(KeyCode::Backspace) && !text_.empty()) {
      std::string t = text_;
      popLastCodePoint(t);
      setText(std::move(t));
    }
  }
  const bool enter = in.keyDown(KeyCode::Return) || in.keyDown(KeyCode::KeypadEnter);
  if (enter) {
    if (lineType == LineType::MultiLineNewline) {
      if (!readOnly) append("\n");
    } else {
      deactivateInputField();
    }
  }
}

void InputField::onDisable() {
  deactivateInputField();
  Selectable::onDisable();
}

void InputField::refreshDisplay() {
  if (Text* t = textComponent.get())
    t->setText(contentType == ContentType::Password || contentType == ContentType::Pin
                   ? std::string(codePoints(text_), '*')
                   : text_);
  if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::remapReferences(const std::vector<std::pair<Object*, Object*>>& map) {
  Selectable::remapReferences(map);
  remapHandle(textComponent, map);
  remapHandle(placeholder, map);
}

}  // namespace eng::ui
