#pragma once
// Development tool: renders a model with the main camera into a transparent
// picture file from which billboards are made. Placed in a scene of its own,
// it starts a quarter second after it starts, frames the model in an
// orthographic view of imageWidth x imageHeight pixels in the lower left of
// the screen, reads those pixels back, turns the background transparent and
// writes "<model>_billboard_<yyyy-MM-dd HH-mm-ss>.png" into the data folder.
// It acts only while the developer tools are on, and product builds do not
// offer it to scene files at all.

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <ctime>
#include <memory>
#include <string>

namespace eng {
class Material;
}

// Pixels closer than this to the background colour (distance in RGB) become transparent.
inline constexpr float kBillboardBackgroundDistance = 0.2f;

// One pixel of the picture: the background colour with alpha 0 when the
// pixel is within kBillboardBackgroundDistance of it, else the pixel's colour
// with alpha 1.
glm::vec4 billboardPixel(const glm::vec4& pixel, const glm::vec4& background);

// "<name>_billboard_<yyyy-MM-dd HH-mm-ss>.png" for the given local time.
std::string billboardFileName(const std::string& objectName, const std::tm& localTime);

class TreeToBillboard : public eng::Component {
  ENG_TYPE(TreeToBillboard, eng::Component)

 public:
  static void describe(eng::TypeBuilder<TreeToBillboard>& b);

  eng::Handle<eng::Object> objectToRender;
  int imageWidth = 128;
  int imageHeight = 128;

  // A copy of the material drawn unlit: "Unlit/Transparent Cutout" when its
  // shader's name contains "Transparent", else "Unlit/Texture". Null stays null.
  static std::shared_ptr<eng::Material> convertMat(const std::shared_ptr<eng::Material>& material);

  // Starts the rendering routine (called by name after the start delay).
  void StartRend();

  void onStart() override;

 private:
  eng::Routine render();
};
