#pragma once
// Screen capture. Headless, the screen shows a defined image: the main
// camera's clear colour over the whole screen (opaque black without a main
// camera). The window issue reads the real frame buffer here.

#include "engine/scene_data/geometry.h"
#include "engine/scene_data/texture.h"

#include <memory>

namespace eng {

class Engine;

// The screen as a new texture of the screen's size (RGB24).
std::shared_ptr<Texture2D> captureScreen(Engine& engine);
// A rectangle of the screen copied into a texture at (destX, destY).
void readScreenPixels(Engine& engine, Texture2D& into, const RectF& rect, int destX, int destY);

}  // namespace eng
