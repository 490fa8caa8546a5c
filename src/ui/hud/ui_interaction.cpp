/*
 * Shows a hint box over the object the player can interact with, and switches the HUD's use button
 * along with it. ShowInteractionHint fills in text and icon, UpdateInteraction then places and
 * scales the box by the camera's distance, and HideInteractionHint clears it. The box is fitted to
 * its text in lateUpdate, once per shown hint, with isBoxSizeChanged as the request flag between
 * them. The GUI scale is cached and refreshed when its setting changes.
 */
#include "ui/hud/ui_interaction.h"

#include "ui/hud/interaction.h"
#include "ui/hud/system_hud.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/scene_data/camera.h"
#include "engine/text.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void UI_Interaction::describe(eng::TypeBuilder<UI_Interaction>& b) {
  b.field("fadeEndDist", &UI_Interaction::fadeEndDist)
      .field("minScale", &UI_Interaction::minScale)
      .field("off1", &UI_Interaction::off1)
      .field("off2", &UI_Interaction::off2);
}

void UI_Interaction::onCreate() {
  if (System_Interaction::singleton) System_Interaction::singleton->ui_interaction = eng::Handle<UI_Interaction>(this);
  // Starts from a known state: box hidden, icon cleared and use button off.
  HideInteractionHint();
  UpdateGUIScale();
}

void UI_Interaction::onEnable() { System_Settings::eventHandlers.AddHandler(this); }
void UI_Interaction::onDisable() { System_Settings::eventHandlers.RemoveHandler(this); }

void UI_Interaction::OnSettingsChanged(const std::string& name) {
  if (name == System_Settings::kGuiScale) UpdateGUIScale();
}

void UI_Interaction::UpdateGUIScale() {
  // Without the settings service the scale falls back to 1, which leaves the distance scaling
  // unchanged.
  guiScale = System_Settings::singleton ? System_Settings::singleton->GetCanvasScalerScreenScale() : 1.0f;
}

std::shared_ptr<eng::Sprite> UI_Interaction::iconFor(int iconType) const {
  switch (static_cast<InteractionIconType>(iconType)) {
    case InteractionIconType::Pickup: return img_ico_pickup;
    case InteractionIconType::Door: return img_ico_door;
    case InteractionIconType::Airdrop: return img_ico_airDrop;
    case InteractionIconType::Chest: return img_ico_chest;
  }
  // A number outside the four cases ends here, and the null sprite replaces the previous target's
  // icon.
  return nullptr;
}

bool UI_Interaction::isHintShown() const {
  const eng::Object* box = hintBox.get();
  return box && box->activeSelf();
}

void UI_Interaction::ShowInteractionHint(const Interactionable& target) {
  if (eng::Object* box = hintBox.get()) box->setActive(true);
  if (auto* t = txt_hint.get()) t->setText("TO " + eng::toUpper(target.GetHint()));
  std::shared_ptr<eng::Sprite> icon = iconFor(target.GetInteractionIcoType());
  if (auto* img = img_ico.get()) img->sprite = icon;
  // Asks lateUpdate to measure again, since the new text may need a different size.
  isBoxSizeChanged = false;
  if (System_HUD::singleton) System_HUD::singleton->SetUse(true, icon);
}

void UI_Interaction::HideInteractionHint() {
  if (eng::Object* box = hintBox.get()) box->setActive(false);
  if (auto* img = img_ico.get()) img->sprite = nullptr;
  if (System_HUD::singleton) System_HUD::singleton->SetUse(false, nullptr);
}

void UI_Interaction::UpdateInteraction(const Interactionable& target) {
  eng::Camera* cam = eng::Camera::main(object()->engine());
  eng::Object* box = hintBox.get();
  if (!cam || !box) return;
  const glm::vec3 p = target.GetInteractionablePosition();
  // f is 1 at the camera and 0 at fadeEndDist. Halfway, with a GUI scale of 1, the box gets
  // minScale + 0.32.
  const float f = 1.0f - glm::length(cam->object()->position() - p) / fadeEndDist;
  if (f < 0) {
    // Beyond the range just the box is hidden; the use button keeps its state. Coming closer shows
    // the box again without another ShowInteractionHint.
    box->setActive(false);
    return;
  }
  if (!box->activeSelf()) box->setActive(true);
  box->setLocalScale(glm::vec3(minScale + f * 0.64f * guiScale));
  const glm::vec3 screen = cam->worldToScreenPoint(p);
  box->setPosition({screen.x, screen.y, box->position().z});
}

void UI_Interaction::lateUpdate() {
  // A hidden box keeps its request pending until it is shown.
  if (!isHintShown() || isBoxSizeChanged) return;
  auto* rt = eng::ui::ensureRectTransform(hintBox.get());
  const auto* hint = txt_hint.get();
  const auto* left = txt_hintLft.get();
  // Long hints from scripts are clipped to the screen's width.
  const float screenWidth = static_cast<float>(eng::Input::of(object()->engine()).screenWidth());
  const float width = (left ? left->preferredWidth() : 0.0f) + (hint ? hint->preferredWidth() : 0.0f) + off1;
  const float height = (hint ? hint->preferredHeight() : 0.0f) + off2;
  // The height has no such limit; it follows the text plus off2.
  rt->setSizeDelta({std::min(width, screenWidth), height});
  isBoxSizeChanged = true;
}
