#pragma once
// Drop-down list: options (text and optional sprite), the chosen index and a
// caption that shows the chosen option. Clicking opens the list: a child
// "Dropdown List" with one toggle item per option (made from the template
// when one is set); choosing an item sets the value and closes the list.

#include "engine/ui/button.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Sprite;
}

namespace eng::ui {

class Text;
class Image;

struct DropdownOption {
  std::string text;
  std::shared_ptr<Sprite> image;
};

class Dropdown : public Selectable, public IPointerClickHandler {
  ENG_TYPE(Dropdown, Selectable)
 public:
  static void describe(TypeBuilder<Dropdown>& b);
  UiEvent<int> onValueChanged;

  const std::vector<DropdownOption>& options() const { return options_; }
  void addOptions(const std::vector<std::string>& texts);
  void addOptions(const std::vector<DropdownOption>& options);
  // Empties the list; the value goes back to 0 without an event.
  void clearOptions();
  // The text of option i, or empty.
  std::string optionText(int i) const;

  int value() const { return value_; }
  // Clamped to the options; fires the change event only when it changes.
  void setValue(int v);
  void setValueWithoutNotify(int v);
  // Shows the chosen option in the caption.
  void refreshShownValue();

  Handle<Text> captionText;
  Handle<Image> captionImage;
  // The list template (inactive object with a toggle item); none: a plain list is made.
  Handle<RectTransform> listTemplate;

  void show();
  void hide();
  bool isExpanded() const { return list_.alive(); }

  void onPointerClick(PointerEventData& e) override;
  void onDisable() override;
  void remapReferences(const std::vector<std::pair<Object*, Object*>>& map) override;

 private:
  void set(int v, bool notify);
  std::vector<DropdownOption> options_;
  int value_ = 0;
  Handle<Object> list_;
};

}  // namespace eng::ui
