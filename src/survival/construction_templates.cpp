// The ten survival constructions, each a root with its Constructable and a
// box collider on the layer "Constructable", and children of primitives. The
// children the stations look up carry their names: the cooker's and
// purifier's "Fire", the purifier's three mugs, the torch's "Fire" with
// "FireEx" and its light, the seed box's three slots (its first children)
// and the palm box's palm (its first child); what a station switches on
// starts switched off. The chest is a box of items without random contents.
#include "survival/bed_and_torches.h"
#include "survival/box_of_items.h"
#include "survival/building_templates.h"
#include "survival/constructing_system.h"
#include "survival/cooker.h"
#include "survival/palm_box.h"
#include "survival/seed_box.h"
#include "survival/template_shapes.h"
#include "survival/water_purifier.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/light.h"

#include <string>
#include <tuple>

namespace {

using P = eng::PrimitiveType;
using T = ItemType;

// Besides tinting a part, this value is the key that part() compares with: a part given exactly
// this colour asks for the shared wood material, whatever its own name is.
const glm::vec4 kWood{0.55f, 0.38f, 0.22f, 1};
const glm::vec4 kStone{0.5f, 0.5f, 0.52f, 1};
const glm::vec4 kMetal{0.6f, 0.62f, 0.65f, 1};
const glm::vec4 kFire{1.0f, 0.55f, 0.1f, 1};
const glm::vec4 kCloth{0.75f, 0.2f, 0.2f, 1};
const glm::vec4 kGreen{0.2f, 0.55f, 0.2f, 1};
const glm::vec4 kWater{0.3f, 0.5f, 0.85f, 1};
const glm::vec4 kSoil{0.3f, 0.2f, 0.12f, 1};

// The constructor makes the root with its Constructable and collider, and later calls hang
// children under it. Children are expected to stand in the order of those calls, so the sequence
// inside a make function is part of the contract with stations that pick children by position. The
// builder itself keeps nothing alive and can go out of scope once root() has been returned.
class ConstructionBuilder {
 public:
  // The cost lists run in parallel: entry i of reqCnts is the amount of entry i of reqTypes, so
  // both need the same length. The cooker's {Stone, Scrap} with {4, 2} means four stone and two
  // scrap. The box is relative to the root, and each construction gives a centre height of half
  // the box height, so the collider starts at the root's own level: centre 0.25 with height 0.5
  // spans 0 to 0.5.
  ConstructionBuilder(eng::Engine& engine, ItemType type, std::vector<ItemType> reqTypes, std::vector<int> reqCnts,
                      const glm::vec3& boxCentre, const glm::vec3& boxSize)
      : engine_(engine) {
    root_ = engine.createTemplate(itemTypeName(type));
    root_->setLayer(eng::Layers::fromName("Constructable"));
    auto* c = root_->addComponent<Constructable>();
    c->type = type;
    c->reqTypes = std::move(reqTypes);
    c->reqCnts = std::move(reqCnts);
    auto* box = root_->addComponent<eng::BoxCollider>();
    box->setCenter(boxCentre);
    box->setSize(boxSize);
  }
  eng::Object* part(const std::string& name, P shape, const glm::vec3& at, const glm::vec3& size, const glm::vec4& color,
                    eng::Object* parent = nullptr) {
    // Wood parts ask for "ConstructionWood"; any other part gets a material named after itself.
    // The soil of the palm box and of the seed box thus ask for the same "ConstructionSoil", and
    // both pass the same colour.
    const std::string material = "Construction" + (color == kWood ? std::string("Wood") : name);
    return addPrimitivePart(engine_, parent ? parent : root_, name, shape, at, size,
                            plainMaterial(engine_, material, color));
  }
  // Makes a child with no shape of its own, for grouping parts, marking a slot or carrying a
  // light. The layer is copied from the root by hand, and the position is local to the parent.
  eng::Object* empty(const std::string& name, const glm::vec3& at, eng::Object* parent = nullptr) {
    eng::Object* o = engine_.createTemplate(name, parent ? parent : root_);
    o->setLayer(root_->layer());
    o->setLocalPosition(at);
    return o;
  }
  eng::Object* root() const { return root_; }

 private:
  eng::Engine& engine_;
  eng::Object* root_ = nullptr;
};

// Four legs under a top at the given height.
void legs(ConstructionBuilder& b, float halfX, float halfZ, float height) {
  // Counts across both loops, so the legs get the distinct names Leg0 to Leg3.
  int i = 0;
  // A leg's centre lies at half its height, so it stands on the root's level. With height 0.45 it
  // spans 0 to 0.45, while the chair's seat, 0.05 thick around 0.47, begins at 0.445 and leaves no
  // gap.
  for (float x : {-halfX, halfX})
    for (float z : {-halfZ, halfZ})
      b.part("Leg" + std::to_string(i++), P::Cube, {x, height * 0.5f, z}, {0.06f, height, 0.06f}, kWood);
}

// Cooker::findFire() looks for exactly this name and carries on without a flame when there is
// none, so a renamed part would give no error. The object is returned so that the torch can hang
// more parts under it.
eng::Object* fire(ConstructionBuilder& b, const glm::vec3& at) {
  eng::Object* f = b.part("Fire", P::Sphere, at, {0.25f, 0.3f, 0.25f}, kFire);
  f->setActive(false);
  return f;
}

// The grill lies at 0.45 and Cooker::showItem() puts the food 0.8 above the root, so a change of
// height here has to be matched there.
eng::Object* makeCooker(eng::Engine& e) {
  ConstructionBuilder b(e, T::Cn_Cooker, {T::Stone, T::Scrap}, {4, 2}, {0, 0.25f, 0}, {0.8f, 0.5f, 0.8f});
  b.part("Base", P::Cylinder, {0, 0.12f, 0}, {0.8f, 0.12f, 0.8f}, kStone);
  b.part("Grill", P::Cube, {0, 0.45f, 0}, {0.7f, 0.03f, 0.7f}, kMetal);
  fire(b, {0, 0.3f, 0});
  b.root()->addComponent<Cooker>();
  return b.root();
}

// The flame and the source mug share x = -0.2, the mug 0.2 above the flame; the destination mug
// stands at the other end of the pipe, x = 0.2.
eng::Object* makePurifier(eng::Engine& e) {
  ConstructionBuilder b(e, T::Cn_WaterPurifier, {T::Scrap, T::Plank}, {4, 2}, {0, 0.35f, 0}, {0.7f, 0.7f, 0.5f});
  b.part("Stand", P::Cube, {0, 0.1f, 0}, {0.7f, 0.2f, 0.5f}, kStone);
  b.part("Pipe", P::Cube, {0, 0.65f, 0}, {0.5f, 0.05f, 0.05f}, kMetal);
  fire(b, {-0.2f, 0.3f, 0});
  // The destination's water and body share one position and size but are separate objects, so each
  // can be switched by itself. The glm::vec3 is spelled out because all three tuples must deduce
  // the same type to form one list.
  for (const auto& [name, at, color] : {std::tuple{"mug_water_src", glm::vec3(-0.2f, 0.5f, 0), kWater},
                                        std::tuple{"mug_water_dst", glm::vec3(0.2f, 0.3f, 0), kWater},
                                        std::tuple{"mug_body_dst", glm::vec3(0.2f, 0.3f, 0), kMetal}})
    b.part(name, P::Cylinder, at, {0.12f, 0.08f, 0.12f}, color)->setActive(false);
  b.root()->addComponent<WaterPurifier>();
  return b.root();
}

eng::Object* makeBed(eng::Engine& e) {
  ConstructionBuilder b(e, T::Cn_Bed, {T::Plank, T::Leaves}, {6, 4}, {0, 0.2f, 0}, {1.0f, 0.4f, 2.0f});
  b.part("Frame", P::Cube, {0, 0.15f, 0}, {1.0f, 0.3f, 2.0f}, kWood);
  b.part("Mattress", P::Cube, {0, 0.35f, 0}, {0.9f, 0.1f, 1.9f}, kCloth);
  b.root()->addComponent<BedScript>();
  return b.root();
}

// Like the bench and the table, the chair gets no station component: it is only a shape with a
// cost and a collider.
eng::Object* makeChair(eng::Engine& e) {
  ConstructionBuilder b(e, T::Cn_Chair, {T::Plank}, {3}, {0, 0.45f, 0}, {0.5f, 0.9f, 0.5f});
  legs(b, 0.2f, 0.2f, 0.45f);
  b.part("Seat", P::Cube, {0, 0.47f, 0}, {0.5f, 0.05f, 0.5f}, kWood);
  b.part("Back", P::Cube, {0, 0.7f, -0.23f}, {0.5f, 0.45f, 0.05f}, kWood);
  return b.root();
}

eng::Object* makeBench(eng::Engine& e) {
  ConstructionBuilder b(e, T::Cn_Bench, {T::Plank}, {4}, {0, 0.25f, 0}, {1.5f, 0.5f, 0.4f});
  legs(b, 0.65f, 0.15f, 0.45f);
  b.part("Seat", P::Cube, {0, 0.47f, 0}, {1.5f, 0.05f, 0.4f}, kWood);
  return b.root();
}

eng::Object* makeChest(eng::Engine& e) {
  ConstructionBuilder b(e, T::Cn_Chest, {T::Plank, T::Nails}, {6, 2}, {0, 0.3f, 0}, {1.0f, 0.6f, 0.6f});
  b.part("Body", P::Cube, {0, 0.25f, 0}, {1.0f, 0.5f, 0.6f}, kWood);
  // The lid is 0.02 larger than the body in width and depth, so it overhangs by 0.01 on each side
  // and the side faces do not coincide.
  b.part("Lid", P::Cube, {0, 0.55f, 0}, {1.02f, 0.1f, 0.62f}, kWood);
  auto* box = b.root()->addComponent<BoxOfItems>();
  box->cameFromAirDrop = false;
  box->bSetRandomContentsOnStart = false;
  box->boxUITitle = "Chest";
  return b.root();
}

eng::Object* makeStandingTorch(eng::Engine& e) {
  ConstructionBuilder b(e, T::Cn_StandingTorch, {T::Plank, T::Rope}, {2, 1}, {0, 0.8f, 0}, {0.2f, 1.6f, 0.2f});
  b.part("Pole", P::Cylinder, {0, 0.75f, 0}, {0.08f, 0.75f, 0.08f}, kWood);
  eng::Object* f = fire(b, {0, 1.6f, 0});
  // Hung under the flame, with the light below it in turn, so switching "Fire" off also takes the
  // glow and the light with it.
  eng::Object* ex = b.part("FireEx", P::Sphere, {0, 0.3f, 0}, {0.6f, 0.6f, 0.6f}, kFire, f);
  eng::Object* light = b.empty("Light", {0, 0.5f, 0}, ex);
  auto* l = light->addComponent<eng::Light>();
  l->type = eng::LightType::Point;
  l->range = 8;
  l->color = kFire;
  b.root()->addComponent<StandingTorchScript>();
  return b.root();
}

eng::Object* makeTable(eng::Engine& e) {
  ConstructionBuilder b(e, T::Cn_Table, {T::Plank}, {5}, {0, 0.4f, 0}, {1.2f, 0.8f, 0.8f});
  legs(b, 0.55f, 0.35f, 0.75f);
  b.part("Top", P::Cube, {0, 0.77f, 0}, {1.2f, 0.05f, 0.8f}, kWood);
  return b.root();
}

eng::Object* makePalmBox(eng::Engine& e) {
  ConstructionBuilder b(e, T::Cn_PalmBox, {T::Plank, T::Stone}, {4, 2}, {0, 0.25f, 0}, {0.8f, 0.5f, 0.8f});
  // The palm is the first child; the box's station shows it while it grows.
  eng::Object* palm = b.empty("Palm", {0, 0.5f, 0});
  // Positions under the palm count from the palm's own origin at 0.5, so the trunk's centre ends
  // up 1.3 above the root.
  b.part("Trunk", P::Cylinder, {0, 0.8f, 0}, {0.12f, 0.8f, 0.12f}, kWood, palm);
  b.part("Crown", P::Sphere, {0, 1.7f, 0}, {1.0f, 0.4f, 1.0f}, kGreen, palm);
  // One call hides trunk and crown together, since both are children of the palm.
  palm->setActive(false);
  b.part("Box", P::Cube, {0, 0.2f, 0}, {0.8f, 0.4f, 0.8f}, kWood);
  // The box ends at 0.4 and this thin slab spans 0.40 to 0.42, so the soil shows on top instead of
  // being hidden inside the wood.
  b.part("Soil", P::Cube, {0, 0.41f, 0}, {0.7f, 0.02f, 0.7f}, kSoil);
  b.root()->addComponent<PalmBox>();
  return b.root();
}

// The slots come out at x = -0.5, 0 and 0.5 and at height 0.4, just above the soil, whose top is
// at 0.38. A part created before them would shift the children that the station takes for slots.
eng::Object* makeSeedBox(eng::Engine& e) {
  ConstructionBuilder b(e, T::Cn_SeedBox, {T::Plank, T::Leaves}, {4, 2}, {0, 0.2f, 0}, {1.5f, 0.4f, 0.5f});
  // The three slots where the plants grow are the first three children.
  for (int i = 0; i < 3; ++i) b.empty("Slot" + std::to_string(i), {-0.5f + 0.5f * static_cast<float>(i), 0.4f, 0});
  b.part("Box", P::Cube, {0, 0.18f, 0}, {1.5f, 0.36f, 0.5f}, kWood);
  b.part("Soil", P::Cube, {0, 0.37f, 0}, {1.4f, 0.02f, 0.4f}, kSoil);
  // A green cone grows in each planted slot.
  eng::Object* plant = e.createTemplate("SeedBoxPlant");
  // The stretch is put on this child, so the plant's root keeps its own scale and can be resized
  // as a whole.
  eng::Object* cone = e.createTemplate("Cone", plant);
  cone->setLocalScale({0.25f, 0.45f, 0.25f});
  cone->addComponent<eng::MeshFilter>()->setSharedMesh(coneMesh("SeedBoxPlant"));
  cone->addComponent<eng::MeshRenderer>()->setSharedMaterial(plainMaterial(e, "ConstructionPlant", kGreen));
  // The plant is a template of its own, not a child of the box, and the station only refers to it.
  b.root()->addComponent<SeedBox>()->tpl_plant = plant;
  return b.root();
}

// Kept as a subsystem of the engine instead of a static, so each engine has its own set of
// templates.
struct ConstructionTemplateSet {
  std::vector<eng::Handle<Constructable>> templates;
};

}  // namespace

// Builds the templates on the first call and hands out the same list afterwards. The reference
// points into the engine's set, so a caller that wants to change the list must copy it.
const std::vector<eng::Handle<Constructable>>& builtInConstructionTemplates(eng::Engine& engine) {
  auto& set = engine.subsystem<ConstructionTemplateSet>();
  // Without this check a second call would create ten more templates and append them as
  // duplicates.
  if (!set.templates.empty()) return set.templates;
  // The order here is the order of the list, and so of the indices: the cooker is 0 and the seed
  // box 9.
  for (eng::Object* (*make)(eng::Engine&) : {makeCooker, makePurifier, makeBed, makeChair, makeBench, makeChest,
                                             makeStandingTorch, makeTable, makePalmBox, makeSeedBox})
    set.templates.emplace_back(make(engine)->getComponent<Constructable>());
  return set.templates;
}

void buildConstructingSystemScene(eng::Engine& engine) {
  auto* manager = engine.createObject("ConstructingSystem")->addComponent<ConstructingSystem>();
  // This copies the list, so templates the manager adds or forgets later leave the built-in set as
  // it is.
  manager->pfbConstructables = builtInConstructionTemplates(engine);
}
