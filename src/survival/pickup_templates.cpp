/*
 * Builds the pickup templates in code: lookOf() chooses a primitive, scale and colour for an item
 * type, and makeTemplate() assembles the object from them. builtInPickupTemplates() keeps the
 * handles in an engine subsystem, so later callers get the same set. buildRaftItemsScene()
 * registers that set with the scene's item manager and adds the water interaction and the drifting
 * goods.
 */
#include "survival/pickup_templates.h"

#include "survival/floating_items.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "survival/item_table.h"
#include "survival/pickup_behaviours.h"
#include "survival/salt_water.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/shader.h"

#include <map>
#include <memory>

namespace {

using P = eng::PrimitiveType;

struct Look {
  P shape;
  glm::vec3 scale;  // of the primitive
  glm::vec4 color;
};

// The order of tests matters: the two named types and the "Cn_" prefix come before the class, or
// those items would take the look of their class.
Look lookOf(ItemType t, ItemClass c) {
  if (t == ItemType::Barrel) return {P::Cylinder, {0.6f, 0.4f, 0.6f}, {0.45f, 0.28f, 0.14f, 1}};
  if (t == ItemType::FloatingWoodenBox) return {P::Cube, {0.6f, 0.6f, 0.6f}, {0.7f, 0.52f, 0.3f, 1}};
  if (itemTypeName(t).starts_with("Cn_")) return {P::Cube, {0.6f, 0.4f, 0.6f}, {0.45f, 0.5f, 0.6f, 1}};
  switch (c) {
    case ItemClass::Gun: return {P::Cube, {0.12f, 0.16f, 0.8f}, {0.2f, 0.2f, 0.22f, 1}};
    case ItemClass::MeleeWeapon: return {P::Cylinder, {0.07f, 0.35f, 0.07f}, {0.55f, 0.36f, 0.2f, 1}};
    case ItemClass::Throwable: return {P::Sphere, {0.14f, 0.14f, 0.14f}, {0.3f, 0.38f, 0.18f, 1}};
    case ItemClass::Ammo: return {P::Cube, {0.25f, 0.14f, 0.16f}, {0.8f, 0.65f, 0.2f, 1}};
    case ItemClass::Helmet: return {P::Sphere, {0.3f, 0.22f, 0.3f}, {0.25f, 0.35f, 0.2f, 1}};
    case ItemClass::Vest: return {P::Cube, {0.45f, 0.55f, 0.15f}, {0.55f, 0.5f, 0.35f, 1}};
    case ItemClass::Consumable: return {P::Cylinder, {0.12f, 0.08f, 0.12f}, {0.85f, 0.25f, 0.25f, 1}};
    case ItemClass::Bomb: return {P::Sphere, {0.35f, 0.35f, 0.35f}, {0.08f, 0.08f, 0.08f, 1}};
    default: return {P::Cube, {0.35f, 0.2f, 0.35f}, {0.6f, 0.45f, 0.25f, 1}};
  }
}

// The size the primitive takes at that scale (cylinders are 2 m tall at scale 1).
glm::vec3 shapeSize(const Look& look) {
  // A barrel scaled 0.6 x 0.4 x 0.6 comes out 0.6 wide and 0.8 high.
  return look.shape == P::Cylinder ? glm::vec3(look.scale.x, 2.0f * look.scale.y, look.scale.z) : look.scale;
}

std::shared_ptr<eng::Material> classMaterial(std::map<std::string, std::shared_ptr<eng::Material>>& cache,
                                             const std::string& name, const glm::vec4& color) {
  // The lookup adds an empty entry for a new name, which is then filled. The colour is used only
  // at that moment; later calls with the name get the stored material.
  auto& m = cache[name];
  if (!m) {
    m = std::make_shared<eng::Material>(eng::Shader::standard(), name);
    m->setColor(color);
  }
  return m;
}

eng::Object* makeTemplate(eng::Engine& engine, ItemType t, ItemClass c,
                          std::map<std::string, std::shared_ptr<eng::Material>>& materials) {
  const Look look = lookOf(t, c);
  eng::Object* root = engine.createTemplate(itemTypeName(t));
  root->setLayer(eng::Layers::fromName("Items"));
  root->setTag("Items");
  root->addComponent<ItemPickup>()->itemType = t;
  auto* box = root->addComponent<eng::BoxCollider>();
  // Each side is at least 0.2, so thin items still offer something to hit: a melee weapon of 0.07
  // x 0.7 x 0.07 gets a box of 0.2 x 0.7 x 0.2.
  box->setSize(glm::max(shapeSize(look), glm::vec3(0.2f)));
  // The template gets no rigid body here, and without one this component does nothing.
  root->addComponent<DroppedItemWaterPhysics>();

  // The mesh sits on a child so that its scale doesn't stretch the collider on the root, which is
  // already given in real size.
  eng::Object* model = engine.createTemplate("Model", root);
  model->setLocalScale(look.scale);
  model->setLayer(root->layer());
  model->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(look.shape));
  // Constructions share one material whatever their class, matching the single look that lookOf()
  // gives them.
  const std::string materialName = itemTypeName(t).starts_with("Cn_") ? "Construction" : itemClassName(c);
  model->addComponent<eng::MeshRenderer>()->setSharedMaterial(classMaterial(materials, "Item" + materialName, look.color));
  return root;
}

struct PickupTemplateSet {
  std::vector<eng::Handle<ItemPickup>> templates;
};

}  // namespace

const std::vector<eng::Handle<ItemPickup>>& builtInPickupTemplates(eng::Engine& engine) {
  auto& set = engine.subsystem<PickupTemplateSet>();
  // A filled set means the work is done. The material map below lasts for this one build, in which
  // templates with the same material name share a material.
  if (!set.templates.empty()) return set.templates;
  std::map<std::string, std::shared_ptr<eng::Material>> materials;
  for (int v = 0; v < kItemTypeCount; ++v) {
    const auto t = static_cast<ItemType>(v);
    std::optional<ItemClass> c = builtInItemClass(t);
    // These two get a template even without a built-in class; other types without one are skipped.
    if (!c && (t == ItemType::Barrel || t == ItemType::FloatingWoodenBox)) c = ItemClass::Standard;
    if (!c) continue;
    set.templates.emplace_back(makeTemplate(engine, t, *c, materials)->getComponent<ItemPickup>());
  }
  return set.templates;
}

void buildRaftItemsScene(eng::Engine& engine) {
  const auto& templates = builtInPickupTemplates(engine);
  auto* manager = engine.createObject("ItemManager")->addComponent<ItemManager>();
  for (const auto& t : templates) manager->registerItem(t.get());
  engine.createObject("FakeWaterInteraction")->addComponent<FakeWaterInteraction>();
  // What the current carries past the raft; repeats weigh an entry.
  auto* sea = engine.createObject("FloatingItemsSystem")->addComponent<FloatingItemsSystem>();
  // With an even pick among the 11 entries, planks come 4 times in 11, leaves 3, scrap 2, and the
  // barrel and the box once each.
  sea->itemTemplates = {ItemType::Plank,  ItemType::Plank,  ItemType::Plank,  ItemType::Plank,
                        ItemType::Scrap,  ItemType::Scrap,  ItemType::Leaves, ItemType::Leaves,
                        ItemType::Leaves, ItemType::Barrel, ItemType::FloatingWoodenBox};
}
