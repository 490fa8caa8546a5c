#pragma once
// Single- or multi-line text entry. Clicking (selecting) it starts editing;
// typed text is appended (checked against the content type and the character
// limit), Backspace removes the last character, Return ends a single-line
// edit, Escape ends it and restores the text it had before. Ending the edit
// (also by selecting something else) fires the end event with the text.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

#include <string>

namespace eng::ui {

class Text;

enum class ContentType { Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4,
                         Name = 5, EmailAddress = 6, Password = 7, Pin = 8 };
enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
  ENG_TYPE(InputField, Selectable)
 public:
  static void describe(TypeBuilder<InputField>& b);
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Fires the change event only when the text changes.
  void setText(std::string t);
  void setTextWithoutNotify(std::string t);
  int characterLimit = 0;  // 0: none (counted in code points)
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  bool readOnly = false;
  Handle<Text> textComponent;   // shows the text (asterisks for passwords)
  Handle<Graphic> placeholder;  // shown while the text is empty

  bool isFocused() const { return focused_; }
  void activateInputField();
  void deactivateInputField();

  void onPointerClick(PointerEventData& e) override;
  void onSelect() override;
  void onDeselect() override;
  void onUpdateSelected() override;
  void onDisable() override;
  void remapReferences(const std::vector<std::pair<Object*, Object*>>& map) override;

 private:
  void set(std::string t, bool notify);
  bool accepts(char32_t c) const;
  void append(std::string_view typed);
  void refreshDisplay();
  std::string text_;
  std::string textBeforeEdit_;
  bool focused_ = false;
};

}  // namespace eng::ui
