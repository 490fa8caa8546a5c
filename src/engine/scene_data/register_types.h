#pragma once
// Enters every scene-data component class in the type registry (classes are
// registered on first use; scene files look them up by name before that).

namespace eng {
void registerSceneDataTypes();
}
