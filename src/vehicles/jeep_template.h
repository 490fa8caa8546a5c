#pragma once
// The built-in "Jeep1": a template made of primitives in plain colours with
// every node the rig reads (chassis and its low-detail copy, four doors,
// bonnet, boot, both bumpers with intact and damaged models, both seats, four
// wheel dummies, the "wheel" model with its axle along x, collisions_dummy),
// a hull box, the Parvello preset and slot 0.

namespace eng {
class Engine;
class Object;
}  // namespace eng

inline constexpr const char* kJeepName = "Jeep1";

// A new template (in no scene) each call.
eng::Object* makeJeepTemplate(eng::Engine& engine);
