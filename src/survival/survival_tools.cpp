/*
 * Walks the weapon table and adds the components and child objects that fishing rod, harpoon and
 * torch templates lack. Each fit function first searches the template for its own logic component
 * and returns when it finds one, which is what makes a second pass change nothing. Named children
 * that a template already has are reused, and only missing ones are built from primitives.
 */
#include "survival/survival_tools.h"

#include "survival/bed_and_torches.h"
#include "survival/fishing_rod.h"
#include "survival/hook_logic.h"
#include "survival/template_shapes.h"

#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/renderer.h"

namespace {

const glm::vec4 kFloatRed{0.9f, 0.15f, 0.1f, 1};
const glm::vec4 kLine{0.9f, 0.9f, 0.85f, 1};
const glm::vec4 kFlame{1.0f, 0.55f, 0.1f, 1};

// Falls back to the weapon itself, so new parts have a parent even on a template without a model
// child.
eng::Object* modelOf(eng::Object* weapon) {
  eng::Object* m = weapon->findChild("Model");
  return m ? m : weapon;
}

eng::LineRenderer* addLine(eng::Object* o, float width) {
  auto* line = o->addComponent<eng::LineRenderer>();
  line->setPositionCount(2);
  line->startWidth = line->endWidth = width;
  line->startColor = line->endColor = kLine;
  return line;
}

void fitRod(eng::Engine& engine, Weapon& w) {
  eng::Object* o = w.object();
  if (o->getComponentInChildren<FishingRod>(true)) return;
  eng::Object* model = modelOf(o);
  // The tip is searched at any depth; a new one sits 0.96 up the model's own y axis.
  if (!o->findDeepChild("EndPos")) engine.createTemplate("EndPos", model)->setLocalPosition({0, 0.96f, 0});
  eng::Object* floater = engine.createTemplate("FishingRodFloater");
  floater->addComponent<FishingRodFloater>();
  addPrimitivePart(engine, floater, "Float", eng::PrimitiveType::Sphere, glm::vec3(0.0f), glm::vec3(0.08f),
                   plainMaterial(engine, "FishingFloat", kFloatRed));
  auto* rod = o->addComponent<FishingRod>();
  rod->floaterTemplate = floater;
  // The rod's line starts switched off, while fitHook leaves its rope enabled.
  addLine(o, 0.01f)->setEnabled(false);
}

void fitHook(eng::Engine& engine, Weapon& w) {
  eng::Object* o = w.object();
  if (o->getComponentInChildren<HookLogic>(true)) return;
  eng::Object* hook = o->findDeepChild("Hook");
  if (!hook)
    hook = addPrimitivePart(engine, modelOf(o), "Hook", eng::PrimitiveType::Cube, {-0.9f, 0, 0}, glm::vec3(0.1f),
                            plainMaterial(engine, "HookMetal", {0.3f, 0.3f, 0.32f, 1}));
  // The logic sits on the hook child and not on the weapon, so the test at the top has to search
  // the children too.
  hook->addComponent<HookLogic>();
  addLine(hook, 0.02f);
}

void fitTorch(eng::Engine& engine, Weapon& w) {
  eng::Object* o = w.object();
  if (o->getComponentInChildren<Torch>(true)) return;
  // Only a fire built here gets the point light; an existing one is left as it is.
  if (!o->findChild("Fire")) {
    eng::Object* fire = addPrimitivePart(engine, o, "Fire", eng::PrimitiveType::Sphere, {0, 0.36f, 0},
                                         glm::vec3(0.07f), plainMaterial(engine, "TorchFlame", kFlame));
    auto* light = fire->addComponent<eng::Light>();
    light->type = eng::LightType::Point;
    light->range = 8;
    light->color = kFlame;
  }
  o->addComponent<Torch>();
}

}  // namespace

void fitSurvivalTools(WeaponManager& weapons) {
  eng::Engine& engine = weapons.object()->engine();
  for (const eng::Handle<Weapon>& h : weapons.weapons) {
    Weapon* w = h.get();
    // Handles in the table can be empty, and those entries are skipped.
    if (!w) continue;
    switch (w->itemType) {
      case ItemType::FishingRod: fitRod(engine, *w); break;
      case ItemType::WP_Harpoon: fitHook(engine, *w); break;
      case ItemType::Torch: fitTorch(engine, *w); break;
      default: break;
    }
  }
}
