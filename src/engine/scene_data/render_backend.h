#pragma once
// Per engine: the real drawing a window build installs. Headless, nothing is
// installed and cameras and screen captures give their defined images.

#include <functional>
#include <memory>

namespace eng {

class Engine;
class Camera;
class Texture2D;

struct RenderBackend {
  static RenderBackend& of(Engine& engine);
  // Draws the camera into the pixels of its target texture; false when it could not.
  std::function<bool(Camera&)> renderCamera;
  // The last frame shown on the screen (RGB24, the screen's size); null when there is none.
  std::function<std::shared_ptr<Texture2D>()> readScreen;
};

}  // namespace eng
