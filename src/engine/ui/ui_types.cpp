// Puts every UI component type into the type registry.
#include "engine/ui/ui.h"

namespace eng::ui {

// Calls typeOf once for each UI component type and drops the result, since the call is made for
// its effect on the registry. The UiSystem constructor runs this before adding its hooks. A new
// component type needs its own line here.
void registerUiTypes() {
  typeOf<RectTransform>();
  typeOf<Canvas>();
  typeOf<CanvasScaler>();
  typeOf<GraphicRaycaster>();
  typeOf<CanvasGroup>();
  typeOf<Graphic>();
  typeOf<Image>();
  typeOf<RawImage>();
  typeOf<Outline>();
  typeOf<Text>();
  typeOf<TextMesh>();
  typeOf<Selectable>();
  typeOf<Button>();
  typeOf<Toggle>();
  typeOf<ToggleGroup>();
  typeOf<Slider>();
  typeOf<Scrollbar>();
  typeOf<ScrollRect>();
  typeOf<Dropdown>();
  typeOf<InputField>();
  typeOf<EventSystem>();
  typeOf<EventTrigger>();
  typeOf<LayoutElement>();
  typeOf<LayoutGroup>();
  typeOf<HorizontalOrVerticalLayoutGroup>();
  typeOf<HorizontalLayoutGroup>();
  typeOf<VerticalLayoutGroup>();
  typeOf<GridLayoutGroup>();
  typeOf<ContentSizeFitter>();
}

}  // namespace eng::ui
