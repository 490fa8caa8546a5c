#pragma once
// Rewarded-ad pickups: hovering, spinning objects of a map with a billboard
// that faces the camera. Walking into one opens DialogAdPickup, whose button
// grants the pickup's reward at once through the rewarded video
// "forAdPickup". ManagerAdPickups scatters them when its scene starts, at
// goal points of both teams and at random-target markers.

#include "content/ads_framework.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace eng {
class Collider;
class Engine;
namespace ui {
class Text;
}
}  // namespace eng

enum class AdPickupType { Flamer = 0, Bazooka = 1, Heal = 2, AirDrop = 3, SniperRifle = 4, FriendlyBot = 5 };
inline constexpr int kAdPickupTypeCount = 6;
const char* adPickupTypeName(AdPickupType type);

class AdPickup : public eng::Component, public AdsFrameworkListener {
  ENG_TYPE(AdPickup, eng::Component)

 public:
  static void describe(eng::TypeBuilder<AdPickup>& b);
  static constexpr float kSpinDegreesPerSecond = 45.0f;

  AdPickupType type = AdPickupType::Heal;
  eng::Handle<eng::Object> obj;
  float amplitude = 0.5f;
  float frequency = 1.0f;
  glm::vec3 startPos{0.0f};
  eng::Handle<eng::Object> adQuadBilbord;
  eng::Handle<eng::Component> adRenderer;

  // The dialog's title for this pickup's type.
  static std::string titleFor(AdPickupType type);
  void ClickedWatch();
  void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result) override;
  void GiveReward();
  // One frame of hover, spin and billboard turn (the camera position given).
  void step(double gameTime, float dt, const glm::vec3& cameraPosition);

  void onStart() override;
  void update() override;
  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

 private:
  void spawnFriendlyBot();
};

// The dialog of the play scene that offers the latest pickup entered.
class DialogAdPickup : public eng::Component {
  ENG_TYPE(DialogAdPickup, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DialogAdPickup>& b);
  static inline DialogAdPickup* singleton = nullptr;

  eng::Handle<eng::Object> win;
  eng::Handle<eng::ui::Text> title;
  eng::Handle<eng::Object> src;

  void Show(eng::Object* source, const std::string& txt);
  void ClickedWatch();
  void Hide();
  bool isShown() const;

  void onCreate() override { singleton = this; }
  void onDestroy() override;
};

class ManagerAdPickups : public eng::Component {
  ENG_TYPE(ManagerAdPickups, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ManagerAdPickups>& b);
  static constexpr int kTriesPerPass = 10;
  static constexpr float kRayStartAbove = 1.0f;
  static constexpr float kRayLength = 20.0f;
  static constexpr float kRaiseAboveGround = 0.4f;

  std::vector<eng::Handle<AdPickup>> pfbs;
  // What the last placement made, pass by pass.
  int placedPerPass[3] = {0, 0, 0};

  // False when nothing could be placed (no template for this game).
  bool spawnRandomAt(const glm::vec3& pos);
  bool spawnRandomAtWithRay(const glm::vec3& srcPos);
  void placeAll();

  void onStart() override { placeAll(); }
};

// The six stand-in templates (a 1 m trigger sphere, a coloured primitive
// "obj" and a plain quad "adQuadBilbord"), made once per engine.
std::vector<AdPickup*> adPickupTemplates(eng::Engine& engine);
// The dialog of the play scene, hidden.
DialogAdPickup* buildAdPickupDialog(eng::Engine& engine, eng::Object* parent);
// A manager with the six templates (maps without their own pickups).
ManagerAdPickups* addAdPickupManager(eng::Engine& engine, eng::Object* parent);
