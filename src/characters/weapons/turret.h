#pragma once
// Turret: a mounted gun standing in the world. The local player uses it
// ("MOUNT"); from then on the turret's own weapon fires through the gunner's
// body while the gunner's aim turns the gun. Seating the gunner and the seat
// step are the body's; this is the gun: its registry, its interaction, its
// geometry (gunYaw turns about the vertical, gunPitch tilts, gunReal's right
// axis is the facing), how it turns and fires, and how the network client
// finds and places turrets.

#include "characters/body/character.h"

#include "core/interactionable.h"

#include "engine/handle.h"

#include <string>
#include <vector>

class Weapon;

class Turret : public ITurret, public Interactionable {
  ENG_TYPE(Turret, ITurret)

 public:
  static void describe(eng::TypeBuilder<Turret>& b);

  // Every turret created and not yet destroyed.
  static inline std::vector<eng::Handle<Turret>> allTurs;
  int netTurretID = 0;
  eng::Handle<Weapon> w;  // the turret's own weapon, found at start
  eng::Handle<eng::Object> muzzle;
  eng::Handle<eng::Object> gunYaw;
  eng::Handle<eng::Object> gunPitch;
  eng::Handle<eng::Object> gunReal;

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

  // The interaction contract (the interaction service lists the turret).
  std::string GetHint() const override { return "MOUNT"; }
  int GetInteractionIcoType() const override { return static_cast<int>(InteractionIconType::Airdrop); }
  bool GetState() const override { return !owner; }  // offered only while nobody mans it
  glm::vec3 GetInteractionablePosition() const override;
  eng::Object* GetTarget() const override { return object(); }
  void OnLocalPlayerInteraction() override;

  // Geometry and aiming.
  glm::vec3 getFacinggDir() const override;
  glm::vec3 getFacinggDirXZ() const;
  glm::vec3 getCamBasePosition() const;
  glm::vec3 getGunnerPosition() const override;
  void setYaw(float y) override;
  void setPitch(float v) override;
  // Turn toward the angle the short way, by at most delta degrees.
  void moveYawTo(float y, float delta) override;
  void movePitchTo(float v, float delta) override;
  void onAttackHeld() override;

  static Turret* findByNetTurretID(int turretID);
  // Sets the turret on the ground up to 1 m below it (layer 0), else leaves it.
  void dropToFloor();

 private:
  void registerTurret();
  void unregisterTurret();
};
