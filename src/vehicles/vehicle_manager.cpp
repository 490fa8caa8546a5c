// Registering package content and rigging templates. The node walk reads
// names only (see RecursiveSetup); a missing node leaves its field empty, so
// rigging never fails.
#include "vehicles/vehicle_manager.h"

#include "vehicles/jeep_template.h"
#include "vehicles/tank_template.h"

#include "vehicles/handling.h"
#include "vehicles/player_vehicle_controller.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_door.h"
#include "vehicles/vehicle_hooks.h"
#include "vehicles/vehicle_physics.h"

#include "characters/body/character.h"
#include "core/deep_child.h"
#include "survival/item_desc_setter.h"
#include "survival/item_manager.h"

#include "engine/bundle/asset_bundle.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/renderer.h"

namespace {

// Looks at the node itself, not at its children, so a plain grouping node counts as having no mesh
// even when visible models hang below it.
bool hasMesh(const eng::Object* o) { return o->getComponent<eng::MeshRenderer>() != nullptr; }

// Result of one load: ok is true only together with a non-null object, so callers test ok and then
// use the object without another check.
struct Loaded {
  eng::Object* object = nullptr;
  bool ok = false;
};

// Loads one named asset and logs the two failures every list shares.
Loaded loadNamed(eng::AssetBundle& bundle, const std::string& list, const std::string& name, const std::string& path) {
  eng::logInfo("[RequiredPackages][{}] Trying to load {} from {}", list, name, path);
  const std::optional<eng::BundleAsset> asset = bundle.loadAsset(name);
  if (!asset) {
    eng::logError("[RequiredPackages][{}][ERROR] Failed load {} from {}", list, name, path);
    return {};
  }
  // An asset can load and still not be an object template; that is the second failure, kept apart
  // from a name the bundle does not hold.
  eng::Object* o = eng::asTemplate(*asset);
  if (!o) {
    eng::logError("[RequiredPackages][{}][ERROR] Failed to cast {} from {} to gameObject", list, name, path);
    return {};
  }
  return {o, true};
}

}  // namespace

void VehicleManager::onCreate() {
  // Set before the packages are registered, so code reached through the content hooks already
  // finds the manager.
  Singleton = this;
  addVehiclesFromBundles();
}

void VehicleManager::onDestroy() {
  // Cleared only when it still points here, so destroying an older manager does not unhook a newer
  // one that has taken its place.
  if (Singleton == this) Singleton = nullptr;
  // Templates bound from packages sit in loadVehicles alone and are not destroyed here. A handle
  // whose template is already gone gives null and is passed over.
  for (const auto& h : ownedTemplates)
    if (eng::Object* t = h.get()) object()->engine().destroy(t);
}

// --- package content -----------------------------------------------------------------------------

void VehicleManager::addVehiclesFromBundles() {
  const std::vector<RequiredPackageInfo> packs =
      VehicleContentHooks::requiredPackages ? VehicleContentHooks::requiredPackages() : std::vector<RequiredPackageInfo>{};
  const size_t count = packs.size();
  eng::logInfo("[RequiredPackages] addVehiclesFromBundles - there are {} needed packs.", count);
  for (size_t i = 0; i < count; ++i) {
    const RequiredPackageInfo& p = packs[i];
    eng::logInfo("[RequiredPackages] Preprocessing {} of {}, which is {}", i, count, p.nameOrAlias);
    // Without a package name or an installed hook there is nothing to load from, so the whole pack
    // is skipped and the loop goes on to the next.
    if (!p.hasPackageSet || !VehicleContentHooks::registerBundle) continue;
    const RegisteredBundle rb = VehicleContentHooks::registerBundle(p.package);
    if (!rb.bundle || !rb.bundle->isLoaded()) continue;
    // The shared pointer in rb keeps the bundle alive until the end of this pass, so the reference
    // holds for the three lists below.
    eng::AssetBundle& bundle = *rb.bundle;
    for (const std::string& name : p.registerVehicle) {
      const Loaded l = loadNamed(bundle, "registerVehicle", name, rb.path);
      if (!l.ok) continue;
      // The slot comes from the asset's own data, not from its place in the list, so the order of
      // the packages does not change a vehicle's index. An asset without this component is not
      // registered.
      const ForceNetworkingIndex* fni = l.object->getComponent<ForceNetworkingIndex>();
      if (!fni) {
        eng::logError("[RequiredPackages][registerVehicle][ERROR] Failed to find ForceNetworkingIndex in {} from {}",
                      name, rb.path);
        continue;
      }
      bindVehicle(l.object, fni->indexToForce);
    }
    for (const std::string& name : p.registerWeapon) {
      const Loaded l = loadNamed(bundle, "registerWeapon", name, rb.path);
      if (!l.ok) continue;
      // An empty hook counts as a failure too, so with no weapons layer installed each loaded
      // weapon logs this error and the loop carries on.
      if (!VehicleContentHooks::registerWeapon || !VehicleContentHooks::registerWeapon(l.object))
        eng::logError(
            "[RequiredPackages][registerWeapon][ERROR] Failed to find RegisterWeaponOnWeaponsManager in {} from {}",
            name, rb.path);
    }
    for (const std::string& name : p.registerPickup) {
      const Loaded l = loadNamed(bundle, "registerPickup", name, rb.path);
      if (!l.ok) continue;
      // The item is registered before the setter is looked up: a pickup without ItemDescSetter
      // logs an error but stays registered.
      if (ItemManager::Singleton) ItemManager::Singleton->registerItem(l.object);
      if (ItemDescSetter* setter = l.object->getComponent<ItemDescSetter>())
        setter->reset_later_if_needed();
      else
        eng::logError("[RequiredPackages][registerPickup][ERROR] Failed to find ItemDescSetter in {} from {}", name,
                      rb.path);
    }
  }
}

void VehicleManager::bindVehicle(eng::Object* tmpl, int indexToForce) {
  if (!tmpl) return;
  if (indexToForce < 0 || indexToForce > kMaxSlot) {
    eng::logError("bindVehicle: {} asks for slot {}, outside 0..{}; not registered", tmpl->name(), indexToForce,
                  kMaxSlot);
    return;
  }
  // Binding slot 3 to an empty list grows it to four entries; 0 to 2 hold empty handles, which the
  // lookup by name skips. The range check above makes the cast to an unsigned index valid.
  const auto slot = static_cast<size_t>(indexToForce);
  if (loadVehicles.size() <= slot) loadVehicles.resize(slot + 1);
  if (loadVehicles[slot])
    eng::logError("bindVehicle: VEHICLE SLOT ALREADY IN USE! {} HAS {}", tmpl->name(), indexToForce);
  loadVehicles[slot] = tmpl;
  eng::logInfo("Vehicle template {} in slot {}", tmpl->name(), indexToForce);
}

// --- lookups and spawning ------------------------------------------------------------------------

std::string VehicleManager::findVehicleNameForItemType(ItemType it) {
  // These two names must equal the handlingName in the templates' Handling, since the lookup
  // compares them exactly; other item types fall back to their own type name.
  if (it == ItemType::Jeep) return kJeepName;
  if (it == ItemType::Tank) return kTankName;
  return itemTypeName(it);
}

eng::Object* VehicleManager::findVehicleDefForItemType(ItemType it) const {
  return findVeheicleDefForName(findVehicleNameForItemType(it));
}

eng::Object* VehicleManager::findVeheicleDefForName(const std::string& name) const {
  // Walks in slot order and returns the first match, so of two templates with the same
  // handlingName the one in the lower slot wins. A template without Handling cannot be found by
  // name.
  for (const auto& h : loadVehicles) {
    eng::Object* t = h.get();
    if (!t) continue;
    if (const Handling* handling = t->getComponent<Handling>(); handling && handling->handlingName == name) return t;
  }
  return nullptr;
}

eng::Object* VehicleManager::spawnVehicle(ItemType tt, const glm::vec3& pos, const glm::vec3& eu) {
  return spawnVehicle(findVehicleNameForItemType(tt), pos, eu);
}

eng::Object* VehicleManager::spawnVehicle(const std::string& name, const glm::vec3& pos, const glm::vec3& eu) {
  eng::Object* tmpl = findVeheicleDefForName(name);
  if (!tmpl) return nullptr;
  // The copy is rigged while inactive and switched on afterwards, so it becomes active with its
  // parts, wheels and physics in place. The template itself is left unrigged for the next spawn.
  eng::Object* copy = object()->engine().instantiateInactive(tmpl);
  LoadVehicle(copy);
  copy->setActive(true);
  copy->setPosition(pos);
  copy->setEulerAngles(eu);
  eng::logInfo("Vehicle {} spawned at ({:.1f}, {:.1f}, {:.1f})", name, pos.x, pos.y, pos.z);
  return copy;
}

// --- rigging -------------------------------------------------------------------------------------

eng::Object* VehicleManager::LoadVehicle(eng::Object* model) {
  if (!model) return nullptr;
  Vehicle* veh = model->addComponent<Vehicle>();
  // RecursiveSetup, AddComponent and SetupWheels reach the vehicle through this handle and use it
  // unchecked, so it must be set before the walk and is reset only after the rig is done.
  processingVehicle = veh;
  // A seated body's hit boxes are kinematic bodies inside the hull: they must
  // not push the vehicle they ride in.
  if (const int hitboxes = eng::Layers::fromName("Hitboxes"); hitboxes >= 0)
    eng::physics(object()->engine()).ignoreLayerCollision(model->layer(), hitboxes);
  // These two fields are scratch space shared by successive rigs; left uncleared, wheels of the
  // previous vehicle would be added to this one.
  tag_wheels.clear();
  wheel_dummy.reset();
  // The walk gathers wheel nodes and parts; SetupWheels then turns the gathered nodes into
  // colliders, and the physics further down reads those colliders. The three steps cannot change
  // places.
  RecursiveSetup(model);
  SetupWheels();
  veh->turret = TransformDeepChildExtension::FindDeepChild(model, "main_gun");
  veh->gun = TransformDeepChildExtension::FindDeepChild(model, "gun");
  veh->tag_muzzle = TransformDeepChildExtension::FindDeepChild(model, "tag_muzzle");
  for (VehicleComponent& c : veh->components) c.SetState(false);
  Handling* handling = model->getComponent<Handling>();
  // The preset must reach the record before the physics reads it, also on a
  // copy whose creation hooks have not run yet.
  if (handling) handling->importExternal();
  // A null record is accepted here: the body is still added, but UpdateValues and the physics step
  // return early, so the vehicle does not drive.
  model->addComponent<VehiclePhysics>()->InitializePhysics(*veh, handling);
  model->addComponent<PlayerVehicleController>();
  processingVehicle.reset();
  return model;
}

void VehicleManager::RecursiveSetup(eng::Object* node) {
  const std::string& name = node->name();
  // Removed with its whole subtree before the walk goes down, so nothing below it becomes a part
  // or a wheel. The return is needed because node and name are dead after the destroy.
  if (name == "collisions_dummy") {
    node->setActive(false);
    object()->engine().destroyImmediate(node);
    return;
  }
  // Doors are taken without a mesh check, unlike the parts below, so an empty frame node named
  // door_lf still becomes a usable door.
  if (name.starts_with("door")) AddComponent(node, static_cast<int>(VehicleComponentType::Door));
  // The first match wins: a node called bonnet_vlo is hidden as a low-detail model and does not
  // become a bonnet part.
  if (hasMesh(node)) {
    if (name == "chassis") node->setActive(true);
    else if (name.ends_with("_vlo")) node->setActive(false);
    else if (name.starts_with("bonnet")) AddComponent(node, static_cast<int>(VehicleComponentType::Bonnet));
    else if (name.starts_with("boot")) AddComponent(node, static_cast<int>(VehicleComponentType::Boot));
    else if (name.starts_with("bump_front")) AddComponent(node, static_cast<int>(VehicleComponentType::FrontBumper));
    else if (name.starts_with("bump_rear")) AddComponent(node, static_cast<int>(VehicleComponentType::RearBumper));
  }
  Vehicle* veh = processingVehicle.get();
  if (name == "ped_frontseat") veh->ped_frontseat = node;
  if (name == "ped_backseat") veh->ped_backseat = node;
  // Wheels are only noted here and built after the walk, because building them adds and destroys
  // nodes. The exact name "wheel" is the shared model; with several such nodes the last one
  // visited is kept.
  if (name.starts_with("wheel_")) tag_wheels.emplace_back(node);
  else if (name == "wheel") wheel_dummy = node;
  // A copy of the list: the walk may destroy a child.
  const std::vector<eng::Object*> children = node->children();
  for (eng::Object* c : children) RecursiveSetup(c);
}

void VehicleManager::AddComponent(eng::Object* node, int typeValue) {
  const auto type = static_cast<VehicleComponentType>(typeValue);
  const std::string& nodeName = node->name();
  auto state = VehicleComponentState::Unkown;
  std::string base = nodeName;
  // The suffix gives the state and is cut off to leave the part's name: door_lf_ok and door_lf_dam
  // both become door_lf, so the two models meet in one part.
  if (nodeName.ends_with("_ok")) {
    state = VehicleComponentState::Ok;
    base = nodeName.substr(0, nodeName.size() - 3);
  } else if (nodeName.ends_with("_dam")) {
    state = VehicleComponentState::Dam;
    base = nodeName.substr(0, nodeName.size() - 4);
  }
  auto side = VehicleComponentSide::Unkown;
  // The letter after the first underscore decides the side: in door_lf_ok it is the l at index 5,
  // so Left. The size check covers a name that ends in its underscore.
  if (const size_t u = nodeName.find('_'); u != std::string::npos && u + 1 < nodeName.size()) {
    if (nodeName[u + 1] == 'l') side = VehicleComponentSide::Left;
    else if (nodeName[u + 1] == 'r') side = VehicleComponentSide::Right;
  }
  Vehicle* veh = processingVehicle.get();
  VehicleComponent* part = nullptr;
  // A part already made by the node's intact or damaged twin is reused; otherwise a new one is
  // added under the base name.
  for (VehicleComponent& c : veh->components)
    if (c.name == base) part = &c;
  if (!part) {
    veh->components.emplace_back();
    // Taken after the list has grown and used only within this call, since a later addition may
    // move the parts.
    part = &veh->components.back();
    part->name = base;
  }
  part->type = type;
  part->side = side;
  part->owner = veh;
  if (type == VehicleComponentType::Door) {
    // Seats are numbered front before rear: door_rf gives 1, door_lr 2 and door_rr 3, while
    // door_lf and unmatched door names keep 0.
    int seat = 0;
    if (nodeName.starts_with("door_lr")) seat = 2;
    else if (nodeName.starts_with("door_rf")) seat = 1;
    else if (nodeName.starts_with("door_rr")) seat = 3;
    auto* door = node->addComponent<VehicleComponentInteraction>();
    door->vehicle = veh;
    // The door keeps the base name, without suffix, because that is the name the part is stored
    // under.
    door->partName = base;
    door->seat = seat;
  }
  // A node without a suffix counts as intact. If a frame door_lf holds a child door_lf_ok, the
  // child is visited later and takes over the ok field.
  if (state == VehicleComponentState::Dam) part->dam = node;
  else part->ok = node;
}

void VehicleManager::SetupWheels() {
  Vehicle* veh = processingVehicle.get();
  eng::Engine& engine = object()->engine();
  eng::Object* model = wheel_dummy.get();
  for (const auto& h : tag_wheels) {
    eng::Object* node = h.get();
    if (!node) continue;
    VehicleWheel w;
    static constexpr std::pair<const char*, WheelAlignment> kNames[] = {
        {"wheel_lf_dummy", WheelAlignment::LeftFront}, {"wheel_rf_dummy", WheelAlignment::RightFront},
        {"wheel_lm_dummy", WheelAlignment::LeftMid},   {"wheel_rm_dummy", WheelAlignment::RightMid},
        {"wheel_lb_dummy", WheelAlignment::LeftRear},  {"wheel_rb_dummy", WheelAlignment::RightRear},
        {"wheel_front", WheelAlignment::MidFront},     {"wheel_rear", WheelAlignment::MidRear}};
    // Names must match in full; a wheel with another name keeps the default alignment of
    // VehicleWheel but still gets its collider.
    for (const auto& [n, a] : kNames)
      if (node->name() == n) w.alignment = a;
    // The shared model takes precedence over the node's own mesh. With neither, renderWheel stays
    // empty and the physics uses its default radius.
    if (model) {
      eng::Object* copy = engine.instantiate(model);
      copy->setActive(true);
      copy->setParent(node, false);
      copy->setLocalPosition(model->localPosition());
      copy->setLocalRotation(model->localRotation());
      copy->setLocalScale(model->localScale());
      w.renderWheel = copy;
    } else if (hasMesh(node)) {
      // The look moves to a separate child so that it can turn and steer without moving the node
      // that will hold the collider.
      eng::Object* copy = engine.instantiate(node);
      copy->setActive(true);
      // The copy carries the wheel's own children too; only the look is wanted.
      for (eng::Object* c : std::vector<eng::Object*>(copy->children())) engine.destroyImmediate(c);
      copy->setParent(node, false);
      copy->setLocalPosition(node->localPosition());
      copy->setLocalRotation(node->localRotation());
      copy->setLocalScale(node->localScale());
      w.renderWheel = copy;
      // The original renderer goes once the copy exists; otherwise a second, motionless wheel
      // would be drawn.
      engine.destroyImmediate(node->getComponent<eng::MeshRenderer>());
    }
    // Added after the copying, so the visible wheel does not receive a collider of its own.
    w.collider = node->addComponent<eng::WheelCollider>();
    veh->wheels.push_back(w);
  }
  if (model) {
    // The model is the source of the copies, so it can go only after the last wheel is built; left
    // in place it would show as an extra wheel.
    model->setParent(nullptr);
    engine.destroyImmediate(model);
    wheel_dummy.reset();
  }
}
