#pragma once
// The interaction hint: "TO " + the upper-cased hint with the icon, drawn over
// the object, shrinking with the camera's distance and gone at 7.5 m; the
// panel is sized to its text in the interface pass.

#include "core/interactionable.h"
#include "core/settings.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <memory>

namespace eng {
class Sprite;
}
namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

class UI_Interaction : public eng::Component, public IListener_Settings {
  ENG_TYPE(UI_Interaction, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_Interaction>& b);

  eng::Handle<eng::Object> hintBox;
  eng::Handle<eng::ui::Text> txt_hint;
  eng::Handle<eng::ui::Text> txt_hintLft;
  eng::Handle<eng::ui::Image> img_ico;
  std::shared_ptr<eng::Sprite> img_ico_pickup, img_ico_door, img_ico_airDrop, img_ico_chest;
  float fadeEndDist = 7.5f;
  float minScale = 0.25f;
  float guiScale = 1;
  bool isBoxSizeChanged = false;
  float off1 = 1, off2 = 1;

  void ShowInteractionHint(const Interactionable& target);
  void HideInteractionHint();
  void UpdateInteraction(const Interactionable& target);
  void UpdateGUIScale();
  std::shared_ptr<eng::Sprite> iconFor(int iconType) const;
  bool isHintShown() const;

  void OnSettingsChanged(const std::string& name) override;
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;
};
