#pragma once
// Small helpers that maps and other subsystems use: the wall clock's hands,
// navigation links with an animation per direction, grass switching for
// hand-made terrains, the start floor of a base, rectangle and scale helpers,
// and components that only hold references or do nothing in this game.

#include "core/edition.h"
#include "core/settings.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/nav/nav_link.h"
#include "engine/object.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Terrain;
class Texture;
namespace ui {
class Text;
}  // namespace ui
}  // namespace eng

// Holds two object references for the map's own use.
class Plenar : public eng::Component {
  ENG_TYPE(Plenar, eng::Component)
 public:
  eng::Handle<eng::Object> br;
  eng::Handle<eng::Object> ar;
};

// Hands of a wall clock showing the device's local time.
class ClockHands : public eng::Component {
  ENG_TYPE(ClockHands, eng::Component)
 public:
  struct LocalTime {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
  };
  // Where the time comes from; empty: the device's local clock.
  static inline std::function<LocalTime()> localTime;

  static constexpr float hoursToDegrees = 30.0f;
  static constexpr float minutesToDegrees = 6.0f;
  eng::Handle<eng::Object> hours;
  eng::Handle<eng::Object> minutes;
  void update() override;
};

class CreatePrefab : public eng::Component {
  ENG_TYPE(CreatePrefab, eng::Component)
 public:
  static void describe(eng::TypeBuilder<CreatePrefab>& b);
  void DoCreatePrefab() {}
};

// Kept on every platform this game ships on.
class RemoveInIOS : public eng::Component {
  ENG_TYPE(RemoveInIOS, eng::Component)
};

// Removes the model author's credit line from its text element.
class RemoveQXModelCredit : public eng::Component {
  ENG_TYPE(RemoveQXModelCredit, eng::Component)
 public:
  // The credit line as the text shows it. Empty: not known, nothing removed.
  static inline std::string creditText;
  eng::Handle<eng::ui::Text> txt;
  void onStart() override;
};

// Item and character scales; this game keeps every model at its own size.
struct ScalesHelper {
  static void fixWorldItemScale(eng::Component* /*ip*/) {}
  static float getCharScale(const eng::Object* /*characterTemplate*/) { return 1.0f; }
};

// A navigation link whose crossing animation depends on the end a character
// starts from. Both ends count as the link object's world position plus the
// stored point (the object's rotation is not applied here).
class NavMeshLink_RNK : public eng::NavMeshLink {
  ENG_TYPE(NavMeshLink_RNK, eng::NavMeshLink)
 public:
  static void describe(eng::TypeBuilder<NavMeshLink_RNK>& b);
  std::string animation_FromStart;
  std::string animation_FromEnd;
  // True when pos is strictly nearer the start than the end.
  bool IsTargetNearStart(const glm::vec3& pos) const;
  const std::string& GetAnimName(const glm::vec3& charPos) const;
};

struct RectExtensions {
  // The smallest rectangle holding r and p.
  static eng::Rect GetExtended(const eng::Rect& r, eng::Vec2 p);
};

// What the start floor needs of the building subsystem. Empty calls answer
// "not loaded" and do nothing.
struct BuildingHooks {
  // The building service is loaded and its build system exists.
  std::function<bool()> buildSystemReady;
  // BuildSystem.spawnStartBlock2x2.
  std::function<void()> spawnStartBlock2x2;
};
BuildingHooks& buildingHooks();

// Spawns the start floor of a base once the building service is up, then
// removes itself; without that service it waits for as long as it lives.
class Spawn4x4FloorBlock : public eng::Component {
  ENG_TYPE(Spawn4x4FloorBlock, eng::Component)
 public:
  void update() override;
};

// Switches trees and grass of a hand-made terrain with the grass setting.
class TerrainScript : public eng::Component, public IListener_Settings {
  ENG_TYPE(TerrainScript, eng::Component)
 public:
  eng::Handle<eng::Terrain> terr;
  void onStart() override;
  void onDisable() override;
  void onDestroy() override;
  void OnSettingsChanged(const std::string& name) override;

 private:
  void apply();
};

// The textures of one edition's look of the world.
struct WorldSkinSet {
  ProjectType project = CurrentProjectType::type;
  std::shared_ptr<eng::Texture> tex_grass;
  std::shared_ptr<eng::Texture> tex_rock;
  std::shared_ptr<eng::Texture> tex_platform;
  std::shared_ptr<eng::Texture> tex_ground;
};

class WorldReskinner : public eng::Component {
  ENG_TYPE(WorldReskinner, eng::Component)
};
