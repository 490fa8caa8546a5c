#pragma once
// Supply drops: System_AirDrop loads "Additive_AirDrop", whose AirDropManager
// launches a plane about a kilometre from a target on a level course over it
// (the plane then drops a cargo box or a stream of paratroopers), and finds
// dry, free ground near the player for a drop the player calls in.

#include "modes/air_drop_mode.h"

#include "core/game_types.h"
#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/scene_data/geometry.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace eng {
class AudioSource;
class Engine;
}  // namespace eng
class AirDropPlane;

class AirDropManager : public eng::Component {
  ENG_TYPE(AirDropManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<AirDropManager>& b);
  static constexpr const char* kAnnouncement = "Airdrop from Kaimanno Zeppelo is on the way!";
  static constexpr const char* kNoGround = "Something went wrong!";
  static constexpr int kGroundTries = 350;

  // Objects that carry an AirDropPlane; a launch picks one by its start time.
  std::vector<eng::Handle<eng::Object>> templatesForPlanes;
  // Box models; the first is always used.
  std::vector<eng::Handle<eng::Object>> templatesForBoxes;
  int planeHeightVariation = 20;  // not read
  float planeScale = 1;
  eng::Handle<eng::AudioSource> auds;
  // The ray of the current ground search.
  static inline eng::Ray airRay;

  // The altitude planes fly at over a map in a mode; negative: no planes on the map.
  static float baseAltitude(AIGameMode mode, const std::string& map);
  // Launches a plane over the target; none without a plane template or on a
  // map without planes. A negative start time (it comes from the server in
  // network games) is logged and taken as 0.
  AirDropPlane* doAirDrop(const glm::vec3& target, int boxID, int startTime, AirDropMode mode, int modeRepeats);
  // A cargo drop on dry, free ground near the local player, announced on the HUD.
  void doAirDropForPlayer();
  // Plays the announcement clip once at full volume.
  void playAnnouncement();

  void onStart() override;
  void onDestroy() override;
};

class System_AirDrop : public ISystem {
  ENG_TYPE(System_AirDrop, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_AirDrop>& b) { b.staticField("__group", &group); }
  static constexpr const char* kScene = "Additive_AirDrop";
  static inline System_AirDrop* singleton = nullptr;
  // The manager of the loaded airdrop scene; none when absent or removed by the map.
  static inline eng::Handle<AirDropManager> airDropMgr;

  void Load() override;
  void Unload() override;
};

// The name of a drop mode ("Items", "Enemies", "Player").
std::string airDropModeName(AirDropMode mode);
// Gives "Additive_AirDrop" its manager and the stand-in plane and box unless the engine has the scene.
void registerAirDropScene(eng::Engine& engine);
