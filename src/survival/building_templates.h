#pragma once
// The built-in templates of the building managers (the project has no
// models): ten grid pieces of plain-coloured boxes with box colliders on the
// layer "Buildable", and the ten survival constructions on the layer
// "Constructable" with the children their stations look up. Their costs are
// listed in docs/building.md. Made once per engine, on first use.

#include "survival/buildable.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <vector>

class Constructable;

// One template per piece kind; none for Bad.
eng::Object* builtInPieceTemplate(eng::Engine& engine, BuildableType kind);
const std::vector<eng::Handle<Constructable>>& builtInConstructionTemplates(eng::Engine& engine);

// "Additive_BuildingSystem": the object "BuildSystem" with the manager and its ten templates.
void buildBuildingSystemScene(eng::Engine& engine);
// "Additive_ConstructingSystem": the object "ConstructingSystem" with the manager and the ten templates.
void buildConstructingSystemScene(eng::Engine& engine);
