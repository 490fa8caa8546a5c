#pragma once
// What the survival items ask of subsystems that come later or sit above:
// the weapon table and the player's take, the interaction service, the HUD
// and the item windows, the building and construction managers, the
// floating items, the network client and the ads framework. The layer that
// provides a call installs it; an empty call answers as when that subsystem
// is absent (docs/seams.md lists them all).

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class BoxOfItems;
class IUITrader;
class ItemPickup;

// What a construction costs: the ingredient types and counts, index for index.
struct ConstructionCost {
  std::vector<ItemType> reqTypes;
  std::vector<int> reqCnts;
};

struct SurvivalHooks {
  // --- characters: the weapon table and the player's controller -----------------
  // WeaponManager.Singleton.isWeapon(t); empty: false (no weapon table).
  std::function<bool(ItemType)> isWeapon;
  // WeaponManager.Singleton.registerNewWeapons(templates); false while there
  // is no weapon table (the package keeps trying).
  std::function<bool(const std::vector<eng::Handle<eng::Object>>&)> registerNewWeapons;
  // PlayerCharacter.pickupItem(pickup); empty: nothing (no player takes it).
  std::function<void(ItemPickup&)> pickupItem;

  // --- user interface ---------------------------------------------------------------
  // System_Interaction.RegisterInteraction / UnregisterInteraction; empty: the
  // object is not offered to the player.
  std::function<void(eng::Component* interactable)> registerInteraction;
  std::function<void(eng::Component* interactable)> unregisterInteraction;
  // System_HUD.TriggerFastNotifcation(left, right, seconds); empty: no HUD.
  std::function<void(const std::string& left, const std::string& right, float seconds)> fastNotification;
  // System_UIItems.ShowTrading(partner); empty: no trade window opens.
  std::function<void(IUITrader& partner)> showTrading;
  // UI_Trade.UpdateTraderItems: the trade window redraws the partner's pane.
  std::function<void()> updateTraderItems;

  // --- building and constructions ---------------------------------------------------
  // BuildSystem.refreshBuildingHUD and ConstructingSystem.refreshBuildingHUD
  // on the managers that exist; empty: neither exists.
  std::function<void()> refreshBuildingHUD;
  // The cost of the construction template of an item type
  // (ConstructingSystem template lookup); none without such a template.
  std::function<std::optional<ConstructionCost>(ItemType)> constructionCost;

  // --- characters: the local player's sounds ---------------------------------------------
  // CharacterAudio.OnHammerHit on the local player's character after a grid
  // placement; empty: no sound.
  std::function<void()> playHammerHit;

  // --- floating items -----------------------------------------------------------------
  // FloatingItemsSystem lists the pickup as floating; empty: false.
  std::function<bool(const ItemPickup&)> isFloatingItem;

  // --- multiplayer client -----------------------------------------------------------
  // NetGame.onBoxOpened: asks the server for the box's contents.
  std::function<void(BoxOfItems& box)> onBoxOpened;
  // NetGame.onLocalPlayerTryTakeItemFromChest / onLocalPlayerTryAddItemToChest.
  std::function<void(BoxOfItems& box, ItemType type, int count)> tryTakeItemFromChest;
  std::function<void(BoxOfItems& box, ItemType type, int count)> tryAddItemToChest;
  // NetGame.onBuildablePlaced(kind, cell x, y, z, rotation): CE_PlacedBuildable.
  std::function<void(int kind, int x, int y, int z, int rotIndex)> onBuildablePlaced;
  // NetGame.onConstructablePlaced(item type, position, rotation angles):
  // CE_SpawnConstructible with the type, the position and the yaw.
  std::function<void(ItemType type, const glm::vec3& position, const glm::vec3& eulerAngles)> onConstructablePlaced;
  // The stations' notices to the server, by the construction's network id:
  // NetGame.onLocalPlayerStartedCooker, onLocalPlayerTakenFoodFromCooker,
  // onLocalPlayerStartedPurifier, onWaterTakenFromPuri, onLocalPlayerAddedSeed,
  // onLocalPlayerTakenPlantsFromSeedBox, onLocalPlayerToggledTorch. Empty: not sent.
  std::function<void(int id, ItemType food)> startedCooker;
  std::function<void(int id)> takenFoodFromCooker;
  std::function<void(int id)> startedPurifier;
  std::function<void(int id)> takenWaterFromPurifier;
  std::function<void(int id, ItemType seed, int slot)> addedSeed;
  std::function<void(int id, bool slot0, bool slot1, bool slot2)> takenPlantsFromSeedBox;
  std::function<void(int id, bool on)> toggledTorch;

  // --- content: ads -------------------------------------------------------------------
  // AdsFramework.ShowRewardVideo(reward, listener); the listener gets the
  // reward name and the result (0 finished, 1 failed). Empty: the build's
  // stubbed framework grants the reward at once.
  std::function<void(const std::string& reward, std::function<void(const std::string&, int)> listener)>
      showRewardVideo;
};

// The installed hooks; `survivalHooks() = {}` empties them all.
SurvivalHooks& survivalHooks();

// True while the local player's body is a zombie: zombies can't take items
// or open boxes.
bool localPlayerIsZombie();
// Where the local player is; none while there is no local player.
std::optional<glm::vec3> localPlayerPosition();
// Lists an interactable with the interaction service; true when it was listed.
bool registerInteractable(eng::Component* interactable);
// Unlists it again when it was listed, and forgets that it was.
void unregisterInteractable(eng::Component* interactable, bool& registered);
