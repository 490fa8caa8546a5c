#pragma once
// The building blocks of the built-in vehicle templates: plain-colour
// materials, empty nodes, boxes, and a wheel mesh with its axle along x.

#include "engine/object.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace eng {
class Engine;
class Material;
class Mesh;
}  // namespace eng

namespace vehicle_parts {

constexpr int kVehicleLayer = 15;
constexpr int kRunOverLayer = 17;

std::shared_ptr<eng::Material> colour(const char* name, glm::vec4 c);
eng::Object* node(eng::Engine& e, const char* name, eng::Object* parent, glm::vec3 at);
eng::Object* box(eng::Engine& e, const char* name, eng::Object* parent, glm::vec3 at, glm::vec3 size,
                 const std::shared_ptr<eng::Material>& m);
// The trigger that runs over the bodies it meets while someone drives: a
// box round the hull on the run-over layer (set after the template's own).
eng::Object* runOverTrigger(eng::Engine& e, eng::Object* root, glm::vec3 centre, glm::vec3 size);
// The cylinder primitive laid on its side: axle along x.
std::shared_ptr<eng::Mesh> wheelMesh(const std::string& name, float radius, float halfWidth);

}  // namespace vehicle_parts
