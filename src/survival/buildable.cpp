// Grid pieces: damage (the last floor is spared), their words, the door's
// push helper, and the navigation links from a floor's or stair's edges down
// to the ground below. Links are stored in the piece's unscaled frame:
// metres relative to its position and rotation.
#include "survival/buildable.h"

#include "survival/build_system.h"
#include "survival/save_stream.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"
#include "characters/body/controller_contacts.h"
#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_link.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>
#include <cmath>

namespace {

using B = BuildableType;

// Link making: where the rays start and how far down they look.
constexpr float kRayOut = 1.5f;       // beyond the base point, horizontally
constexpr float kRayUp = 2.0f;        // above it
// Both reaches are measured from the raised start, not from the base point. A floor ray starts 2 m
// above the base and runs 3.5 m, so it finds ground down to 1.5 m below it; a stair ray runs 4 m
// and reaches 2 m below. Changing kRayUp shifts both limits.
constexpr float kFloorRay = 3.5f;     // down, for floors
constexpr float kStairRay = 4.0f;     // down, for stairs
constexpr float kLinkStartOut = 0.3f;
constexpr float kLinkLift = 0.1f;
constexpr float kNeighbourRadius = 6.5f;
// The stair's low and high end in its template's frame.
const glm::vec3 kStairBase[2] = {{0.0f, -0.085f, 0.396f}, {0.0f, 0.69f, 0.934f}};
// Every layer but the water surface, characters, items and 19.
constexpr uint32_t kLinkRayMask = ~((1u << 4) | (1u << 9) | (1u << 10) | (1u << 19));
constexpr int kDefaultLayer = 0;

}  // namespace

// The numbers must match the enumerators of BuildableType, because buildableTypeName looks a kind
// up by its integer value.
const eng::EnumTable& buildableTypeTable() {
  static const eng::EnumTable table{
      {"Bad", 0},           {"Floor", 1},          {"Stairs", 2}, {"Wall", 3},
      {"Floor_Catcher", 4}, {"WallBalustrade", 5}, {"WallWithWindow", 6}, {"Door", 7},
      {"Pillar", 8},        {"PillarHorizontal", 9}, {"Ladder", 10},
  };
  return table;
}

std::string_view buildableTypeName(BuildableType t) {
  const std::string_view name = buildableTypeTable().nameOf(static_cast<int>(t));
  return name.empty() ? std::string_view("Bad") : name;
}

// The bounds follow the enum by hand: a new kind after Ladder needs a higher upper bound, or the
// "type" property below turns it into Bad.
bool isPieceKind(int value) { return value >= 1 && value <= 10; }

bool isWallKind(BuildableType t) { return t == B::Wall || t == B::WallWithWindow || t == B::Door; }

const std::array<glm::vec3, 4> Buildable::dirs = {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1),
                                                  glm::vec3(0, 0, -1)};

void Buildable::describe(eng::TypeBuilder<Buildable>& b) {
  // The kind passes through an int so that a loaded number can be checked first: 7 becomes Door,
  // while 0, 11 or -1 become Bad.
  b.property<int>(
       "type", [](const Buildable& p) { return static_cast<int>(p.type); },
       [](Buildable& p, const int& v) { p.type = isPieceKind(v) ? static_cast<BuildableType>(v) : BuildableType::Bad; })
      .field("gridX", &Buildable::gridX)
      .field("gridY", &Buildable::gridY)
      .field("gridZ", &Buildable::gridZ)
      .field("rotIndex", &Buildable::rotIndex)
      .field("health", &Buildable::health)
      .field("netBuildID", static_cast<int Buildable::*>(&Buildable::netBuildID));
}

// --- damage ---------------------------------------------------------------------------------

bool Buildable::applyDamage(int d) {
  BuildSystem* manager = BuildSystem::Singleton;
  // This returns before health is touched, so hits on the last floor do not add up and take effect
  // once a second floor exists. Without a manager there is nothing to count with, and the floor is
  // damaged like other pieces.
  if (type == B::Floor && manager && manager->countBuildablesForType(B::Floor) <= 1) return false;
  // From full health an axe hit takes 100 to 75, 50, 25 and 0, so the fourth destroys the piece;
  // shark bites of 1 need a hundred. A piece that survives returns false.
  health -= d;
  if (health > 0) return false;
  eng::logInfo("Building: {} at ({}, {}, {}) destroyed", getStringName(), gridX, gridY, gridZ);
  // The manager is told while the piece is still active and its cell and kind can be read.
  if (manager) manager->onBuildableDestroyed(this);
  eng::Object* go = object();
  go->setActive(false);
  if (auto* mr = go->getComponent<eng::MeshRenderer>()) mr->setEnabled(false);
  go->setStatic(false);
  go->engine().destroy(go);
  // The piece is inactive now, so this rebuild no longer sees its colliders.
  if (BuildSystem::Singleton) BuildSystem::Singleton->rebuildNav();
  return true;
}

void Buildable::onAxeHit(bool /*bLocalPlayer*/) { applyDamage(kAxeDamage); }

bool Buildable::applySharkDamage() { return applyDamage(kSharkDamage); }

std::string Buildable::getStringName() const {
  switch (type) {
    case B::Floor: return "floor";
    case B::Stairs: return "stairs";
    case B::Wall: return "wall";
    case B::Floor_Catcher: return "catcher";
    case B::WallBalustrade: return "balustrade";
    case B::WallWithWindow: return "window";
    default: return "object";
  }
}

// --- navigation links -----------------------------------------------------------------------

std::vector<eng::NavMeshLink*> Buildable::links() const { return object()->getComponents<eng::NavMeshLink>(); }

// Works on a copy of the list, so destroying components does not disturb the loop. Removal is
// immediate because addLinks attaches new links right afterwards, and links() should then find the
// new set alone.
void Buildable::removeLinks() {
  std::vector<eng::NavMeshLink*> all = links();
  eng::Engine& engine = object()->engine();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    (*it)->setEnabled(false);
    engine.destroyImmediate(*it);
  }
}

void Buildable::addLink(const glm::vec3& worldStart, const glm::vec3& worldEnd) {
  eng::Object* go = object();
  // inverseTransformPoint divides by the object's scale, and multiplying by it again gives metres.
  // On a piece scaled by 2, a point 3 m along its x axis becomes 1.5 and is stored as 3. Just the
  // x scale is read, so pieces must be scaled evenly.
  const float scale = go->localScale().x;
  auto* link = go->addComponent<eng::NavMeshLink>();
  link->setPoints(go->inverseTransformPoint(worldStart) * scale, go->inverseTransformPoint(worldEnd) * scale);
}

void Buildable::addLinks(bool refreshLinksForNearest) {
  removeLinks();
  // The old links are already gone here, so in a network game a call leaves the piece with none
  // and does not reach the neighbours.
  if (RunningGame::isNetworkGame()) return;
  eng::Object* go = object();
  eng::PhysicsWorld& physics = eng::physics(go->engine());
  const bool stairs = type == B::Stairs;
  const int passes = stairs ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    // Stairs try four directions from each end, up to eight links; every other kind tries four
    // from its position. The stair's ends turn with the piece, but dirs are world axes and do not.
    const glm::vec3 base = stairs ? go->transformPoint(kStairBase[pass]) : go->position();
    for (const glm::vec3& d : dirs) {
      eng::RaycastHit hit;
      const glm::vec3 from = base + kRayOut * d + glm::vec3(0, kRayUp, 0);
      // For a floor at height 0 the ray starts at height 2, 1.5 m to the side, and ends at -1.5.
      // What it hits decides the direction: if that is not plain ground, the direction gets no
      // link and nothing beneath it is tried.
      if (!physics.raycast(from, glm::vec3(0, -1, 0), &hit, stairs ? kStairRay : kFloorRay, kLinkRayMask)) continue;
      const eng::Object* ground = hit.object();
      if (!ground || ground->layer() != kDefaultLayer || ground->compareTag("BuildableGround")) continue;
      addLink(base + kLinkStartOut * d + glm::vec3(0, kLinkLift, 0), hit.point + glm::vec3(0, kLinkLift, 0));
    }
  }
  // The neighbours are called with false, which stops the refresh after one step; with true, two
  // close floors would call each other without end. The distance includes height, so floors above
  // and below count too.
  if (!refreshLinksForNearest || !BuildSystem::Singleton) return;
  const glm::vec3 here = go->position();
  for (Buildable* other : BuildSystem::Singleton->placedPieces())
    if (other != this && other->type == B::Floor && glm::distance(other->object()->position(), here) < kNeighbourRadius)
      other->addLinks(false);
}

void Buildable::updateLinks() {
  for (eng::NavMeshLink* link : links()) link->updateLink();
}

// Writes the points just as stored, in the piece's unscaled frame. The order must stay in step
// with readLinks.
void Buildable::writeLinks(SaveWriter& writer) const {
  const std::vector<eng::NavMeshLink*> all = links();
  writer.writeI32(static_cast<int32_t>(all.size()));
  for (const eng::NavMeshLink* link : all) {
    writer.writeVec3(link->startPoint());
    writer.writeVec3(link->endPoint());
  }
}

bool Buildable::readLinks(SaveReader& reader) {
  // Two points of three 4-byte floats, 24 bytes a link; three links take 72 bytes after the count.
  constexpr size_t kLinkBytes = 6 * 4;
  const int32_t n = reader.readCount(kLinkBytes);
  eng::logInfo("Buildable {} reading {} links!", object()->name(), n);
  // Links are gathered here first and attached after the whole record has read well, so a failure
  // halfway leaves the object unchanged.
  std::vector<std::pair<glm::vec3, glm::vec3>> read;
  for (int32_t i = 0; i < n && reader.ok(); ++i) {
    const glm::vec3 start = reader.readVec3();
    const glm::vec3 end = reader.readVec3();
    read.emplace_back(start, end);
  }
  if (!reader.ok()) {
    eng::logError("Buildable {}: its links are not read: {}", object()->name(), reader.error());
    return false;
  }
  // The points are already in the stored frame, so they skip addLink and its conversion from world
  // space. Links the piece already has stay beside the new ones.
  for (const auto& [start, end] : read) object()->addComponent<eng::NavMeshLink>()->setPoints(start, end);
  return true;
}

// --- the door ---------------------------------------------------------------------------------

void BuildableDoor::describe(eng::TypeBuilder<BuildableDoor>& b) {
  // The delayed call in onStart uses this name as a string; the two must stay the same.
  b.method("myMakeSureThatPlayerCanPush", &BuildableDoor::myMakeSureThatPlayerCanPush);
}

void BuildableDoor::onStart() {
  myMakeSureThatPlayerCanPush();
  // The first call does nothing if the local player has no body yet, and this one gives it a
  // second chance.
  invoke("myMakeSureThatPlayerCanPush", 5.0f);
}

// Drops the delayed call if the door goes before its 5 seconds are up.
void BuildableDoor::onDestroy() { cancelInvoke(); }

void BuildableDoor::myMakeSureThatPlayerCanPush() {
  // The local player's movement controller pushes what it walks into, so the
  // hinged leaf swings open.
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  const Character* body = pc ? pc->getComponent<Character>() : nullptr;
  if (!body) return;
  eng::Object* go = body->object();
  // The component is added once and shared by all doors; nothing here takes it away when a door is
  // destroyed.
  if (!go->getComponent<CharacterPushing>()) go->addComponent<CharacterPushing>();
}
