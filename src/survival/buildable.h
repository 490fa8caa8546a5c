#pragma once
// A grid piece of the player's base: its kind, cost, cell and rotation,
// health, the server's id, and the navigation links that join it to the
// land below its edges. Pieces are copies of the building manager's
// templates; placing, removing and the placement rules are BuildSystem's.

#include "characters/weapons/world_targets.h"
#include "core/game_types.h"

#include "engine/object.h"
#include "engine/types.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class NavMeshLink;
}
class SaveReader;
class SaveWriter;

// Stored by value in saves and network messages.
enum class BuildableType : int {
  Bad = 0,
  Floor = 1,
  Stairs = 2,
  Wall = 3,
  Floor_Catcher = 4,
  WallBalustrade = 5,
  WallWithWindow = 6,
  Door = 7,
  Pillar = 8,
  PillarHorizontal = 9,
  Ladder = 10,
};

const eng::EnumTable& buildableTypeTable();
// The enumeration name ("Floor", "WallWithWindow"); "Bad" for a value without one.
std::string_view buildableTypeName(BuildableType t);
// A kind a piece can be (1..10).
bool isPieceKind(int value);
// Wall, WallWithWindow and Door: at most one of them per cell and rotation.
bool isWallKind(BuildableType t);

class Buildable : public IBuildable {
  ENG_TYPE(Buildable, IBuildable)

 public:
  Buildable() { netBuildID = -1; }
  static void describe(eng::TypeBuilder<Buildable>& b);
  static constexpr int kFullHealth = 100;
  static constexpr int kAxeDamage = 25;
  static constexpr int kSharkDamage = 1;
  // The four horizontal directions links are tried in: +x, -x, +z, -z.
  static const std::array<glm::vec3, 4> dirs;

  BuildableType type = BuildableType::Bad;
  std::vector<ItemType> reqTypes;
  std::vector<int> reqCnts;
  int gridX = 0, gridY = 0, gridZ = 0;
  int rotIndex = 0;
  int health = kFullHealth;

  // --- damage ------------------------------------------------------------------------
  // True when the piece was destroyed. The last floor of a base takes no damage.
  bool applyDamage(int d) override;
  void onAxeHit(bool bLocalPlayer) override;
  bool applySharkDamage();
  // The word players read for the kind ("floor", "wall", ...).
  std::string getStringName() const;

  // --- navigation links (offline only) ---------------------------------------------------
  // Replaces the piece's links with new ones down to the ground beside its
  // edges; with refreshLinksForNearest the floors within 6.5 m remake theirs.
  void addLinks(bool refreshLinksForNearest);
  // Re-registers each link with the navigation data as it is now.
  void updateLinks();
  std::vector<eng::NavMeshLink*> links() const;
  // i32 count, then start x, y, z and end x, y, z (f32) of each link.
  void writeLinks(SaveWriter& writer) const;
  // Adds the links of a record; false (with nothing added) when the record is
  // cut short or holds a value that is not finite.
  bool readLinks(SaveReader& reader);

 private:
  void addLink(const glm::vec3& worldStart, const glm::vec3& worldEnd);
  void removeLinks();
};

// The door piece: it makes sure the local player can push rigid bodies, so
// that the hinged door swings open, once at start and again after 5 s.
class BuildableDoor : public eng::Component {
  ENG_TYPE(BuildableDoor, eng::Component)

 public:
  static void describe(eng::TypeBuilder<BuildableDoor>& b);
  void onStart() override;
  void onDestroy() override;
  void myMakeSureThatPlayerCanPush();
};
