#pragma once
// The built-in "Tank": a template of primitives in plain colours with a hull
// box, the turret "main_gun" carrying "gun" and "tag_muzzle" at the barrel
// tip, six wheel dummies, the treads "left_chain" and "right_chai" made of
// pieces, a TankDef with a working and a charred material, and slot 1.

namespace eng {
class Engine;
class Object;
}  // namespace eng

inline constexpr const char* kTankName = "Tank";

// A new template (in no scene) each call.
eng::Object* makeTankTemplate(eng::Engine& engine);
