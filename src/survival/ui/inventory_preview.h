#pragma once
// The inventory window's preview of the player's character: a posed copy of
// the stored model, without physics or control, on the layer of the
// window's own camera, dressed in the stored looks (again for ten frames
// after each opening, while the model's parts settle).

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <utility>
#include <vector>

namespace eng {
class Camera;
}
namespace eng::ui {
class RawImage;
}

class InventoryPreview : public eng::Component {
  ENG_TYPE(InventoryPreview, eng::Component)

 public:
  static void describe(eng::TypeBuilder<InventoryPreview>&) {}
  static constexpr const char* kLayer = "RenderTarget_Inventory";
  static constexpr int kLookFrames = 10;

  eng::Handle<eng::Object> character;
  // The window's picture of the preview and the camera that draws it.
  eng::Handle<eng::ui::RawImage> view;
  eng::Handle<eng::Camera> camera;

  // Makes the preview under point (none without a characters manager or a
  // point); an unknown or missing "model_id" shows the default model.
  eng::Object* spawn(eng::Object* point);
  // Dresses the preview now, in each of the next nine frames, and once more.
  void applyLookForFrames();
  void internalSetPresentationCharacterLookFromPrefs();
  void onStart() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

 private:
  eng::Routine garageSetPresentationCharacterLookFromPrefs();
};
