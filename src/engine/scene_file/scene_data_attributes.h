#pragma once
// Registers the scene-data component classes and the file attributes of
// their colours, enums, assets and references. Runs once; the reader and
// the writer call it.

namespace eng::scene_file {
void registerSceneDataAttributes();
// The UI controls' event calls and options (ui_attributes.cpp); part of the above.
void registerUiAttributes();
}
