#pragma once
// The vehicles' calls into the layers above them (bots, content, the network
// client), one hook each; the layer that provides a call installs it, and an
// empty hook gives the answer written beside it (docs/seams.md).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class AssetBundle;
class Object;
}  // namespace eng
class Character;
class ICharacterAI;
class Vehicle;
class VehicleAI;

// What the vehicle manager reads of one required content package.
struct RequiredPackageInfo {
  std::string nameOrAlias;
  bool hasPackageSet = false;
  std::string package;
  std::vector<std::string> registerVehicle;
  std::vector<std::string> registerWeapon;
  std::vector<std::string> registerPickup;
};

// A package's loaded bundle and the path its messages name.
struct RegisteredBundle {
  std::shared_ptr<eng::AssetBundle> bundle;
  std::string path;
};

struct VehicleContentHooks {
  // content: the play scene's queue of required packages; empty: none.
  static inline std::function<std::vector<RequiredPackageInfo>()> requiredPackages;
  // content: BundlesManager.registerBundle(name); empty or no bundle: skipped.
  static inline std::function<RegisteredBundle(const std::string& package)> registerBundle;
  // weapons: RegisterWeaponOnWeaponsManager.registerIfNeeded() on the asset;
  // false when it has no such component. Empty: false.
  static inline std::function<bool(eng::Object* asset)> registerWeapon;
};

struct VehicleNetHooks {
  // net: NetGame.bVehiclesEnabled; empty: true.
  static inline std::function<bool()> vehiclesEnabled;
  // net: NetGame.estimateDownloadProgress(), 0..1; empty: 1 (nothing loading).
  static inline std::function<float()> estimateDownloadProgress;
  // net: the vehicle's NetVehicle.timeSinceHasNoDriver in seconds; a negative
  // answer (and an empty hook) means the vehicle has no network record.
  static inline std::function<float(const Vehicle&)> timeSinceHasNoDriver;
  // net: NetGame.onTankShoot(vehicle), the shot reported before it is fired; empty: not reported.
  static inline std::function<void(const Vehicle&)> onTankShoot;
};

struct VehicleBotHooks {
  // bots: AIManager.OnCharacterDriving(driver, ground, speed); empty: no noise.
  static inline std::function<void(Character& driver, float speed)> onCharacterDriving;
  // bots: adds the inert CharacterAI (its myVeh the autopilot) to the
  // autopilot's object and returns it; empty: none, the body has no brain.
  static inline std::function<ICharacterAI*(eng::Object& vehicle, VehicleAI& autopilot)> addInertBrain;
  // bots: AIManager.aiCanSeeMask; empty: the layers "Default" and "Buildable"
  // (what the manager sets when it is made).
  static inline std::function<uint32_t()> aiCanSeeMask;
};

