#pragma once
// Registers the scene-file attributes of UI controls: the stored calls of
// their events ("onClick", "onValueChanged", the pointer events of an event
// trigger). Runs once; registerSceneDataAttributes calls it.

namespace eng::scene_file {
void registerUiAttributes();
}
