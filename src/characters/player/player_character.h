#pragma once
// PlayerCharacter: the local player's controller, a component beside the
// body (Character) and its input record on the local player's object. Each
// frame it turns the input controller's moves and looks into the record,
// counts the time away from the controls, warns outside the game zone and
// keeps the crosshair and the salt-water spot up to date; when the body's
// own frame asks for it, it places the camera (orbit with collision, first
// person or scope, with an optional aim assist). The body reads the record,
// so the local player moves through the same motion code as a bot.
//
// player_character.cpp: creation, start, the frame and the small operations;
// player_camera.cpp: the camera; player_aim.cpp: aim assist and recoil;
// player_life.cpp: death and spectating as far as the controller has them.

#include "characters/body/character_drivers.h"
#include "characters/player/player_extras.h"
#include "characters/player/player_parts.h"

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <string>
#include <vector>

namespace eng {
class Camera;
}
class Character;
class IPropCamo;
class CharacterInput;
class Weapon;

enum class AFKLevel : int { None = 0, OneMinute = 1 };

class PlayerCharacter : public IPlayerCharacter, public IListener_Upgrades, public IListener_Extras {
  ENG_TYPE(PlayerCharacter, IPlayerCharacter)

 public:
  static void describe(eng::TypeBuilder<PlayerCharacter>& b);
  PlayerCharacter();

  // --- fields, in declared order (afkTime, camYaw, camPitch, dirToCam,
  // bPreparedForFPSView and the upgrade levels are the body's view of them) ---
  eng::Handle<eng::Component> addons;
  eng::Handle<eng::Object> camTarget;
  eng::Handle<Character> ch;
  eng::Handle<CharacterInput> inp;
  float timeUntilAutoNetRespawn = 0;
  float maxPitch = 89.9f;
  float minPitch = -89.9f;
  float zrv_camRadius = 3.5f;
  float camRadius = 2.2f;
  float aim_camRadius = 1.0f;
  float para_camRadius = 12;
  glm::vec3 camOfs{0.0f};
  glm::vec3 camLookAt{0.0f};
  glm::vec3 dir{0.0f};
  glm::vec3 zrv_focusOfs{0, 1.75f, 0};
  glm::vec3 focusOfs{0.56f, 1.75f, -0.15f};
  glm::vec3 aim_focusOfs{0.8f, 1.54f, -0.38f};
  glm::vec3 bigHats_focusOfs{0.3f, 0.3f, -0.2f};
  float crouchCamOfs = -0.4f;
  eng::Handle<eng::Object> viewWeapon;
  uint32_t playerCamRayMask = 0;
  float smootherInputX = 0, smootherInputY = 0;
  float timeUntilNextWaterInteractionCheck = 0;
  eng::Handle<eng::Object> fwi;
  eng::Handle<IWaterInteraction> fwis;
  float crouchFocusOfsDelta = 1.05f;
  bool bFirstPerson = false;
  bool bPrevBAimScope = false;
  static inline bool bCameraHasCollision = false;
  eng::Handle<eng::Camera> cameraUsedByPlayer;
  bool lastCrossState = false;
  float timeSinceAttackReleased = 1000;
  float timeUntilNextLeftZoneWarning = 0;
  AFKLevel afkLevel = AFKLevel::None;
  float lastFastNotifToReloadTime = 0;
  eng::Handle<eng::Object> fppTag;
  float fppAttackTimeLeft = 0;
  // Where the player last died; the game mode respawns it near there.
  static inline glm::vec3 lastDeathPosition{0.0f};

  // The local player's controller, or null; a destroyed one reads as none.
  static PlayerCharacter* Singleton();

  static constexpr const char* kZoneWarning =
      "WARNING!!! You are outside game zone - you are taking damage! Get back into game zone fast!";
  // The layers the water probe looks at: ground (0), the water surface (4), built pieces (22).
  static constexpr uint32_t kWaterProbeMask = 4194321;

  // --- lifecycle ------------------------------------------------------------------------
  void onCreate() override;
  void onStart() override;
  void update() override;
  void fixedUpdate() override;
  void onDestroy() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

  // --- camera ---------------------------------------------------------------------------
  void updatePlayerCam() override;
  void toggleCam();
  void setFirstPersonView(bool b) override;
  void onScopeAimChanged() override;
  void runCameraInternal_scope(eng::Camera& camera);
  void runCameraInternal_fps(eng::Camera& camera);
  // Parents a held weapon to the first-person holder "FPPTag" under the camera.
  void attachWeaponFPS(Weapon* go) override;
  void doFPPMeleeAttackAnim() override { fppAttackTimeLeft = 0.25f; }

  // --- aim ------------------------------------------------------------------------------
  void updateAutoAim();
  // Turns the view toward p at most speed degrees a second (slower within 15
  // degrees); returns how far off it still is (9999 without a camera).
  float aimTowards(const glm::vec3& p, float speed);
  // The local player's shot kicks the view up.
  void OnShoot(Character* character, const eng::Ray& ray, Weapon* curWeapon) override;
  static float calcMult(float a);

  // --- controls -------------------------------------------------------------------------
  void toggleAim();
  void onButtonJump();
  void toggleCrouch();
  void throwWeapon() {}
  void onChatTextModified() { afkTime = 0; }
  bool isStrafeMode() const;
  bool isInPlane() const;
  bool isUsingAimInFPPMode() const;
  float getCamYaw() const { return camYaw; }
  float getRotY() const { return camYaw; }
  float getCamPitch() const { return camPitch; }
  float getRotX() const { return camPitch; }
  void setCamYaw(float f) { camYaw = f; }
  void setRotY(float f) { camYaw = f; }
  void setRotX(float f) { camPitch = f; }
  static AFKLevel selectAFKLevel(float afkTime);

  // --- upgrades and the water probe ---------------------------------------------------
  void cacheUpgradeValues();
  void OnUpgradeValueChanged(const std::string& upgradeKey, float oldValue, float newValue) override;
  void updateWaterInteractions();

  // --- position -------------------------------------------------------------------------
  // Moves the player's object (a debug warp, server events).
  void setPlayerPosition(const glm::vec3& np);
  void clearVelocity();
  // Lifts the player onto the ground when it ended up below the terrain.
  void makeSureThatPlayerIsOverTerrain();

  // --- life (player_life.cpp) ------------------------------------------------------------
  void onActiveWeaponStateChange() override;
  void startSpectator() override;
  void onPlayerDeath(ItemType atkWpn, bool bShowKilledNotif) override;
  // The cause text of a death by that weapon or cause ("Shot" for most).
  static std::string getReasonForWeapon(ItemType t);
  void respawnAt(float x, float y, float z, bool bSpectatorMode, bool bUsePara);
  void respawnPlayerForBaseGame();
  void onRevokeDeath_Revoke();
  void onRevokeDeath_No();
  void onNetEventZombify();
  void sendAllItemsDropToServer() override;
  void onTriggerEnter(eng::Collider* other) override;
  void warpToProp(IPropCamo* pc);
  static void setTeam(AITeam playerTeam);
  static int getKillCount();
  static bool isUsingParachute();
  AITeam getSpawnFriendTeam() const;
  AITeam getSpawnEnemyTeam() const;
  bool isFriendly(Character* oh) const override;
  bool repairLastUsedVehicle();
  void refreshQueenHealth();
  static std::string getQueenName() { return "Support"; }
  static void makeSureThatPlayerCanPush();
  glm::vec3 getGrapplePos() const;
  bool isHookThrown() const;
  // Every body not of the player's team, and the enemy boats, go.
  void removeAllEnemies();
  // The spectator camera exists and is enabled.
  static bool isSpectatorModeActive();

  // --- kits and pickups (player_kits.cpp) --------------------------------------------------
  void giveStartingItems();
  void giveStartingItems_SNIPER();
  void giveStartingItems_ONLYGUNs();
  void giveStartingItems_pistol() override;
  void giveStartingItems_anyWeapon() override;
  void giveOneTimeRaftBaseStarterItemsPack();
  void giveStartingItems_korvenIsland();
  void pickupItem(const PickupTake& pickup);

  // --- the active slot and reloads (player_active_item.cpp) -------------------------------
  // The body raises the weapon of the active slot's type, or puts its weapon away.
  void onActiveItemChange(ItemType activeItemType);
  void requestReload() override;
  bool isClipFull() const;
  bool isClipEmpty() const;
  int getCurClipCount() const;
  // Ammunition for the held weapon is carried; otherwise a notice at most once a second.
  bool canReloadCurrentWeapon();
  bool isHookActionPending() const;
  void immediatelyRemoveNextOrCurWeapon();
  void onItemDropped(ItemType t);
  // The body's pick-up sound, for an item taken or dropped.
  void playPickupSound(ItemType t);
  bool isCurrentlySwitchingWeapon() const;
  bool isBuildingModeActive() const;
  bool isConstructingModeActive() const;

  // --- extras (player_extras.cpp) ---------------------------------------------------------
  // Offers this game's extras to the extras window, once at the start.
  void setupExtras();
  BuyableExtrasBuyResult OnExtraBought(const BuyableExtras& e) override;

 private:
  // A bot d metres ahead (d drawn in [minAhead, maxAhead]) and 2 m up.
  void spawnExtraBot(AITeam team, ItemType wanted, float minAhead, float maxAhead, bool follow);
  void updateZoneWarning(float dt);
  void updateLookAndMove();
  void updateAfk(float dt);
  void updateCrosshair();
  // The third-person orbit (camera steps 6 to 17).
  void runCameraInternal_orbit(eng::Camera* camera);
  void placeCameraAt(eng::Camera& camera, const glm::vec3& p);
  eng::Camera* mainCamera() const;
  // The held weapon has a scope (Weapon.bHasScope).
  bool heldWeaponHasScope() const;
  bool holdsWeapon(ItemType t) const;

  // A body aim assist may pick; kept between frames so it does not allocate.
  struct AimCandidate {
    float dot;
    float dist;
    glm::vec3 dir;
    Character* body;
  };
  std::vector<AimCandidate> aimCandidates_;
};
