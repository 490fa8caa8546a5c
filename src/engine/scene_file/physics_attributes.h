#pragma once
// Registers the scene-file attributes of colliders, character controllers,
// rigid bodies and joints. Runs once; registerSceneDataAttributes calls it.

namespace eng::scene_file {
void registerPhysicsAttributes();
}
