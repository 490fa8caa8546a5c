// Capturing the running base into save records and restoring records into
// the play scene. Restoring only ever sees records that parsed whole; what
// can still fail here is the scene refusing a piece or a construction.

#include "survival/base_scene.h"

#include "survival/base_save_hooks.h"
#include "survival/box_of_items.h"
#include "survival/build_system.h"
#include "survival/constructing_system.h"
#include "survival/hook_logic.h"
#include "survival/inventory.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"
#include "characters/looks/character_clothes.h"
#include "characters/weapons/weapon.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "core/system_main.h"
#include "world/terrain_generator_state.h"
#include "world/time_of_day.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/nav/nav_link.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/sky.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

BaseSaveHooks& baseSaveHooks() {
  static BaseSaveHooks hooks;
  return hooks;
}

namespace {

// A stored rotation as the scene takes it: a quaternion of (nearly) no length
// is no turn at all, one that is not of unit length is scaled to it.
glm::quat usableRotation(const glm::quat& q) {
  const float len = glm::length(q);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  return std::fabs(len - 1.0f) > 1e-4f ? q / len : q;
}

Character* localPlayerBody() {
  IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  return pc ? pc->getComponent<Character>() : nullptr;
}

LifeBarRecord barOf(bool drink) {
  const auto& get = baseSaveHooks().lifeBar;
  if (std::optional<LifeBarRecord> bar = get ? get(drink) : std::nullopt) return *bar;
  return {};
}

void setBar(bool drink, const LifeBarRecord& bar) {
  if (const auto& set = baseSaveHooks().setLifeBar) set(drink, bar);
}

// What the grappling hook carries (stuck to it or torn off a tree or rock)
// is the player's haul: a load brings the hook back in hand, so the haul
// lies at the player's feet, out of the current, however deep the hook rests.
std::optional<glm::vec3> haulPlace(const ItemPickup& p) {
  if (!p.attachedToHook && !p.object()->getComponentInParent<HookLogic>()) return std::nullopt;
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  if (!pc) return std::nullopt;
  return pc->object()->position() + glm::vec3(0, 0.5f, 0);
}

// Held by a character, shown on a cooker's fire, or sunk: such items are not the base's.
bool leftOutOfSave(const ItemPickup& p) {
  const eng::Object* o = p.object();
  if (o->getComponentInParent<Character>()) return true;
  if (const Constructable* c = o->getComponentInParent<Constructable>(); c && c->type == ItemType::Cn_Cooker) return true;
  if (haulPlace(p)) return false;
  return o->position().y < System_Water::getWaterLevel();
}

WorldItemRecord itemRecord(const ItemPickup& p) {
  WorldItemRecord r;
  const std::optional<glm::vec3> haul = haulPlace(p);
  r.position = haul.value_or(p.object()->position());
  r.rotation = p.object()->rotation();
  r.count = p.count;
  r.type = p.itemType;
  r.floating = !haul && p.isFloatingItem();
  r.droppedByPlayer = p.bDroppedByPlayer;
  if (const eng::Component* net = p.ownerNet.get()) {
    if (const Buildable* piece = net->object()->getComponentInParent<Buildable>()) {
      r.heldByNet = true;
      r.netCell = {piece->gridX, piece->gridY, piece->gridZ};
    }
  }
  return r;
}

BotRecord botRecord(Character& bot) {
  BotRecord r;
  r.position = bot.object()->position();
  r.rotation = bot.object()->rotation();
  r.weapon = bot.curWeapon.alive() ? bot.getCurWeaponItemType() : ItemType::None;
  r.health = bot.health;
  r.team = bot.team;
  const auto& task = baseSaveHooks().botTask;
  r.task = task ? task(bot) : 0;
  if (const CharacterClothes* c = bot.getComponent<CharacterClothes>()) {
    r.shirt = c->curShirt;
    r.legs = c->curLegs;
    r.shoes = c->curShoe;
    r.shirtColor = System_Main::ColorToClothColorId(c->lastColor_shirt);
    r.legsColor = System_Main::ColorToClothColorId(c->lastColor_legs);
    r.shoesColor = System_Main::ColorToClothColorId(c->lastColor_shoe);
    r.skinColor = System_Main::SkinColorToId(c->lastColor_skin);
  }
  return r;
}

void applyClothes(Character& bot, const BotRecord& r) {
  CharacterClothes* c = bot.getComponent<CharacterClothes>();
  if (!c) return;
  c->setShirt(r.shirt);
  c->setLegs(r.legs);
  c->setShoes(r.shoes);
  c->setShirtColor(System_Main::ClothColorIdToColor(r.shirtColor));
  c->setLegsColor(System_Main::ClothColorIdToColor(r.legsColor));
  c->setShoesColor(System_Main::ClothColorIdToColor(r.shoesColor));
  // -1: the bot had no clothes when saved; it keeps the skin it was made with.
  if (r.skinColor >= 0) c->SetSkinColor(System_Main::SkinColorIdToColor(r.skinColor));
}

// The player's part of a save: place, view and (new layout only) health.
struct PlayerRecord {
  glm::vec3 position{0.0f};
  glm::quat cameraRotation{0, 0, 0, 0};
  float camPitch = 0, camYaw = 0;
  std::optional<float> health;
};

// A base read before the player's body exists (a generated island makes it
// once the island stands): the record waits for the body.
std::optional<PlayerRecord> gWaitingPlayer;

void applyPlayer(eng::Engine& engine, IPlayerCharacter& pc, const PlayerRecord& r) {
  pc.object()->setPosition(r.position);
  pc.camPitch = r.camPitch;
  pc.camYaw = r.camYaw;
  if (eng::Camera* cam = eng::Camera::main(engine); cam && glm::dot(r.cameraRotation, r.cameraRotation) > 0.0f)
    cam->object()->setRotation(usableRotation(r.cameraRotation));
  if (Character* body = pc.getComponent<Character>()) {
    body->moveDirection = glm::vec3(0.0f);
    body->moveDirectionXZ = glm::vec3(0.0f);
    if (r.health) body->setHealth(*r.health);
  }
}

// Player place, view, health and bars (health only in the new layout).
void restorePlayer(eng::Engine& engine, const BaseSave& s) {
  PlayerRecord r{s.playerPosition, s.cameraRotation, s.camPitch, s.camYaw, std::nullopt};
  if (!s.isOldLayout()) r.health = s.playerHealth;
  gWaitingPlayer.reset();
  if (IPlayerCharacter* pc = IPlayerCharacter::Singleton.get()) applyPlayer(engine, *pc, r);
  else gWaitingPlayer = r;
  setBar(false, s.food);
  setBar(true, s.drink);
}

// Keeps a restored item still until the terrain under it exists, then lets it fall.
class EnablePhysicsWhenTerrainReady : public eng::Component {
  ENG_TYPE(EnablePhysicsWhenTerrainReady, eng::Component)
 public:
  void update() override {
    if (TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Loading) return;
    if (ItemPickup* p = getComponent<ItemPickup>()) p->enableRigidBody();
    eng::Engine::current().destroy(this);
  }
};

void restoreItem(const WorldItemRecord& r) {
  ItemManager* im = ItemManager::Singleton;
  if (!im) return;
  const int id = ItemPickup::getAndIncreaseNetItemCounter();
  ItemPickup* p = nullptr;
  if (r.floating) {
    p = im->instantiateItemPickup(r.type, r.position, r.count, id, -1);
    const auto& add = baseSaveHooks().addFloatingItem;
    if (p && !(add && add(*p))) eng::logWarning("Warning:FloatingItemsSystem is NULL!");
  } else if (TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Loading) {
    p = im->instantiateItemPickup(r.type, r.position, r.count, id, -1);
    if (p) p->object()->addComponent<EnablePhysicsWhenTerrainReady>();
  } else {
    p = im->instantiateItemPickupAndSetupPhysics(r.type, r.position, r.count, id, -1);
  }
  if (!p) return;
  if (r.heldByNet && BuildSystem::Singleton) {
    if (Buildable* piece = BuildSystem::Singleton->findBuild(r.netCell.x, r.netCell.y, r.netCell.z,
                                                             BuildableType::Floor_Catcher)) {
      const auto& netOf = baseSaveHooks().catcherNetOf;
      if (eng::Component* net = netOf ? netOf(piece->object()) : nullptr) p->onCaughtInNet(net);
    }
  }
  p->object()->setRotation(usableRotation(r.rotation));
  // The player dropped it: the flag keeps it the player's own after a load.
  p->bDroppedByPlayer = r.droppedByPlayer;
}

void restoreStation(eng::Object* o, const ConstructionRecord& c) {
  if (!c.station) return;
  if (const auto& apply = baseSaveHooks().applyStation) apply(o, *c.station);
}

// A chest gets its stacks; one without an item box gets a plain one first.
void restoreChest(eng::Object* o, const ConstructionRecord& c) {
  if (!c.chest) return;
  BoxOfItems* box = o->getComponent<BoxOfItems>();
  if (!box) {
    box = o->addComponent<BoxOfItems>();
    box->cameFromAirDrop = false;
    box->bSetRandomContentsOnStart = false;
  }
  for (const InventorySlot& s : *c.chest) box->items.push_back(std::make_shared<InventorySlot>(s));
}

// Places pieces; the new layout also gives each its health and stored links.
bool restorePieces(const BaseSave& s, BaseRestore& out) {
  BuildSystem* bs = BuildSystem::Singleton;
  if (!bs) return true;
  for (size_t i = 0; i < s.buildings.size(); ++i) {
    const BuildingRecord& b = s.buildings[i];
    BuildSystem::lastSpawnedOnGrid = nullptr;
    const bool refused = bs->spawnOnGrid(b.kind, b.x, b.y, b.z, b.rotIndex, false, -1, false);
    if (s.isOldLayout()) continue;  // the old reader goes on past a refused piece
    if (refused) {
      out.error = fmt::format("Last spawned buildable ERROR [spawnOnGrid returned true] for {}, file index {}",
                              buildableTypeName(static_cast<BuildableType>(b.kind)), i);
      return false;
    }
    Buildable* placed = BuildSystem::lastSpawnedOnGrid.get();
    if (!placed) {
      out.error = fmt::format("Last spawned buildable ERROR [not set ref] for {}, file index {}",
                              buildableTypeName(static_cast<BuildableType>(b.kind)), i);
      return false;
    }
    placed->health = b.health;
    // A stair is placed with fresh links of its own; it keeps only the stored ones,
    // so its list does not grow with every save and load.
    for (eng::NavMeshLink* link : placed->links()) eng::Engine::current().destroyImmediate(link);
    eng::logInfo("Buildable {} reading {} links!", placed->object()->name(), b.links.size());
    for (const LinkRecord& l : b.links) placed->object()->addComponent<eng::NavMeshLink>()->setPoints(l.start, l.end);
    ++out.buildings;
  }
  return true;
}

bool restoreConstructions(eng::Engine& engine, const BaseSave& s, BaseRestore& out) {
  ConstructingSystem* cs = ConstructingSystem::Singleton;
  for (size_t i = 0; i < s.constructions.size(); ++i) {
    const ConstructionRecord& c = s.constructions[i];
    eng::Object* o = cs ? cs->instantiateConstructable(c.type) : nullptr;
    if (!o) {
      // An old file's object that is a world item comes back as one.
      if (s.isOldLayout() && ItemManager::Singleton && ItemManager::Singleton->findPickupForItemType(c.type)) {
        WorldItemRecord item;
        item.position = c.position;
        item.rotation = c.rotation;
        item.type = c.type;
        restoreItem(item);
        ++out.items;
        continue;
      }
      out.error = fmt::format("READ: Failed to create object for {} at ({:.2f}, {:.2f}, {:.2f}) for constructible number {} of {}",
                              itemTypeName(c.type), c.position.x, c.position.y, c.position.z, i, s.constructions.size());
      return false;
    }
    o->setPosition(c.position);
    o->setRotation(usableRotation(c.rotation));
    o->setActive(true);
    restoreChest(o, c);
    restoreStation(o, c);
    ++out.constructions;
  }
  (void)engine;
  return true;
}

void restoreBots(const BaseSave& s, BaseRestore& out) {
  const auto& spawn = baseSaveHooks().spawnBot;
  // Raids leave a few raiders at a time; a file with thousands would take
  // seconds to make them (and every frame after): the first ones come back.
  if (s.bots.size() > kMaxRestoredBots)
    eng::logWarning("Read: {} bots stored, the first {} come back", s.bots.size(), kMaxRestoredBots);
  for (size_t i = 0; i < s.bots.size() && i < kMaxRestoredBots; ++i) {
    const BotRecord& r = s.bots[i];
    Character* bot = spawn ? spawn(r.position, r.team, r.weapon) : nullptr;
    if (!bot) continue;  // spawning is off or there are no bots: the record's effects are skipped
    if (const auto& setTask = baseSaveHooks().setBotTask)
      setTask(*bot, r.task, r.task == kTaskFollowTheLeader ? localPlayerBody() : nullptr);
    applyClothes(*bot, r);
    ++out.bots;
  }
}

void rebuildNavigation() {
  if (BuildSystem* bs = BuildSystem::Singleton) {
    bs->rebatchWorld();
    bs->resetNav();
    bs->rebuildNav();
    bs->refreshAllLinks();
  }
}

}  // namespace

BaseSave captureBase(eng::Engine& engine) {
  BaseSave s;
  s.header.mapName = Scene_Play::requestedMapName;
  s.header.terrainLevel = Scene_Play::pref_randomTerrainVQTLevel;
  s.header.terrainSeed = Scene_Play::pref_randomTerrainVQTSeed;
  s.header.preferredSeed = Scene_Play::pref_prefered_seed;
  s.header.mode = RunningGame::aiGameMode;
  const System_TimeOfDay* tod = System_TimeOfDay::singleton;
  s.timeOfDay = tod && tod->tod.alive() ? tod->tod->hour : 12.0f;
  if (const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get()) {
    s.playerPosition = pc->object()->position();
    s.camPitch = pc->camPitch;
    s.camYaw = pc->camYaw;
  }
  if (const eng::Camera* cam = eng::Camera::main(engine)) s.cameraRotation = cam->object()->rotation();
  if (const Character* body = localPlayerBody()) s.playerHealth = body->health;
  s.food = barOf(false);
  s.drink = barOf(true);
  if (const System_Inventory* inv = System_Inventory::singleton)
    for (const SlotRef& slot : inv->slots) s.inventory.push_back({slot->type, slot->count, slot->slotType});
  if (const BuildSystem* bs = BuildSystem::Singleton)
    for (const Buildable* b : bs->placedPieces()) {
      BuildingRecord r{static_cast<int32_t>(b->type), b->gridX, b->gridY, b->gridZ, b->rotIndex, b->health, {}};
      for (const eng::NavMeshLink* l : b->links()) r.links.push_back({l->startPoint(), l->endPoint()});
      s.buildings.push_back(std::move(r));
    }
  for (const ItemPickup* p : engine.findObjectsOfType<ItemPickup>())
    if (p->object()->activeInHierarchy() && !leftOutOfSave(*p)) s.items.push_back(itemRecord(*p));
  if (const ConstructingSystem* cs = ConstructingSystem::Singleton) {
    for (const Constructable* c : cs->placedConstructions()) {
      eng::logInfo("Saving constructible {}, type {} code {}", s.constructions.size(), itemTypeName(c->type),
                   static_cast<int>(c->type));
      ConstructionRecord r;
      r.type = c->type;
      r.position = c->object()->position();
      r.rotation = c->object()->rotation();
      if (c->type == ItemType::Cn_Chest) {
        r.chest.emplace();
        if (const BoxOfItems* box = c->getComponent<BoxOfItems>())
          for (const SlotRef& st : box->items) r.chest->push_back(*st);
      }
      if (hasStationRecord(c->type)) {
        const auto& capture = baseSaveHooks().captureStation;
        r.station = capture ? capture(c->object(), c->type) : std::nullopt;
        if (!r.station) r.station = emptyStationRecord(c->type);
      }
      s.constructions.push_back(std::move(r));
    }
  }
  for (Character* bot : Character::getAliveCharsAIsFromTeam(AITeam::Reds)) s.bots.push_back(botRecord(*bot));
  return s;
}

void clearBase() {
  if (BuildSystem* bs = BuildSystem::Singleton) bs->deleteAllBuildings();
  if (ConstructingSystem* cs = ConstructingSystem::Singleton) cs->deleteAllConstructs();
  Character::removeAllAIs();
  if (const auto& boats = baseSaveHooks().removeAllBoats) boats();
}

bool restoreWaitingPlayer(eng::Engine& engine) {
  IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  const Character* body = pc ? pc->getComponent<Character>() : nullptr;
  if (!gWaitingPlayer || !body || !body->started()) return false;
  applyPlayer(engine, *pc, *gWaitingPlayer);
  gWaitingPlayer.reset();
  return true;
}

bool isPlayerWaiting() { return gWaitingPlayer.has_value(); }

void forgetWaitingPlayer() { gWaitingPlayer.reset(); }

BaseRestore restoreBase(eng::Engine& engine, const BaseSave& s) {
  BaseRestore out;
  clearBase();
  System_Inventory* inv = System_Inventory::singleton;
  if (s.isOldLayout()) {
    // The old layout carried no weapon: every old base starts with a pistol.
    if (inv) {
      inv->addItem(ItemType::WP_Makarov, 8, true, false);
      inv->addItem(ItemType::Ammo_9mm, 64, true, false);
    }
    restorePlayer(engine, s);
    if (inv)
      for (const InventoryRecord& r : s.inventory) inv->addItem(r.type, r.count, true, false);
    restorePieces(s, out);
    if (!restoreConstructions(engine, s, out)) return out;
    rebuildNavigation();
    if (inv) inv->addItem(ItemType::WP_Wrench, 1, true, false);
    out.ok = true;
    return out;
  }
  if (s.header.version >= 4) RunningGame::aiGameMode = s.header.mode;  // version 3 carries no mode
  if (System_TimeOfDay* tod = System_TimeOfDay::singleton) tod->SetTime(s.timeOfDay);
  restorePlayer(engine, s);
  if (inv) inv->clearAllSlotsBeforeReadingSave();
  ItemPickup::deleteAllItemPickups();
  if (inv) {
    std::vector<InventorySlot> stored;
    stored.reserve(s.inventory.size());
    for (const InventoryRecord& r : s.inventory) stored.push_back({r.count, r.type, r.slotType});
    inv->addSlotsRaw(stored);
  }
  if (!restorePieces(s, out)) return out;
  for (const WorldItemRecord& r : s.items) {
    restoreItem(r);
    ++out.items;
  }
  if (!restoreConstructions(engine, s, out)) return out;
  restoreBots(s, out);
  rebuildNavigation();
  out.ok = true;
  return out;
}
