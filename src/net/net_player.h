#pragma once
// NetPlayer: the component on another player's body. The game state sets its
// targets a few times a second; each frame it walks the body toward them at
// run or sprint speed (faster the farther behind, snapping from 10 units),
// turns it, feeds its input record so the body animates and uses its weapon,
// and shows the harpoon or the fishing float where the server says.

#include "characters/body/character_drivers.h"
#include "engine/math.h"

#include <cstdint>

class Character;
struct CharacterInput;
namespace eng {
class Engine;
}

namespace net {

class NetVehicle;

class NetPlayer : public INetPlayer {
  ENG_TYPE(NetPlayer, INetPlayer)

 public:
  static constexpr float kTurnDegreesPerSecond = 720;
  static constexpr float kPitchDegreesPerSecond = 180;
  static constexpr float kWeaponPointSpeed = 15;

  eng::Handle<eng::Object> go;
  eng::Handle<Character> ch;
  eng::Handle<CharacterInput> inp;
  eng::Vec3 tgPos{0.0f};
  eng::Vec3 angles{0.0f};
  int32_t tgWeapon = -1;
  uint32_t tgFlags = 0;
  eng::Vec3 lastMoveDelta{0.0f};
  eng::Handle<NetVehicle> myNetVehicle;
  eng::Vec3 tgWpPos{0.0f};
  bool bHasTGWpPos = false;
  eng::Vec3 curWPPos{0.0f};

  // Destroys the body's object and forgets it.
  void Clear();
  void makeSureThatTeamGameSkinIsSet();

  // The frame's step over dt seconds (update calls it with the frame time).
  // The body's ground ray waits for castGroundRays, which the frame runs
  // after the late updates for every body that stepped.
  void step(float dt);
  static void castGroundRays(eng::Engine& engine);
  void update() override;
  void lateUpdate() override;
};

// The angle from `from` toward `to` (degrees) the shorter way round, by at most maxStep.
float turnTowards(float from, float to, float maxStep);

}  // namespace net
