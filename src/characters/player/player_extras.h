#pragma once
// The extras the player can buy during a match, as the extras window and the
// local player's controller share them: an offer (title, key, price), the
// answer to a purchase, and the listener the window tells of a purchase.
// The window itself belongs to survival; it fills PlayerExtrasHooks.

#include "characters/body/character_types.h"

#include "core/game_types.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>

class Character;

struct BuyableExtras {
  std::string title;  // shown upper-cased
  std::string id;     // the key a purchase is matched by
  int value = 0;      // price in gold; -1 in network games
};

// The window takes the gold only when no listener answers Disallow.
enum class BuyableExtrasBuyResult : int { Ignore = 0, Allow = 1, Disallow = 2 };

class IListener_Extras {
 public:
  virtual ~IListener_Extras() = default;
  virtual BuyableExtrasBuyResult OnExtraBought(const BuyableExtras& e) = 0;
};

// The extras window (survival), the items' gold values and pickup templates
// (survival), the modes' attack timers, raid boats, supply drops and
// parachute zones (modes), and the bot manager (bots).
struct PlayerExtrasHooks {
  // System_UIItems.singleton.ui_extras exists; empty: no window (nothing is offered).
  static inline std::function<bool()> panelExists;
  // UI_Extras.CreateBuyableExtra and adding it to the window's list.
  static inline std::function<void(const BuyableExtras&)> addExtra;
  // Adds to UI_Extras' listener list.
  static inline std::function<void(IListener_Extras*)> addListener;
  // System_Items.getGoldValue; empty: 0.
  static inline std::function<float(ItemType)> goldValue;
  // ItemManager.findPickupForItemType finds one; empty: false.
  static inline std::function<bool(ItemType)> hasPickupTemplate;
  // GameMode_BR.disableAttacksForSeconds, forceNextAttackBoat, doNextAttackOnRaft_enemyPara.
  static inline std::function<void(float)> disableAttacksForSeconds;
  static inline std::function<void()> forceNextAttackBoat;
  static inline std::function<void()> enemyParaAttackNow;
  // AirDropManager.doAirDropForPlayer.
  static inline std::function<void()> airDropForPlayer;
  // ParachutingSpawnZone.getRandomSpawnInAnyZone; empty or none: no zone.
  static inline std::function<std::optional<glm::vec3>()> randomParachuteSpawn;
  // AIManager.spawnAI(position, team, wanted weapon, character type, parachute);
  // empty or null: no bot manager.
  static inline std::function<Character*(const glm::vec3&, AITeam, ItemType, CharacterType, bool)> spawnAI;
  // CharacterAI.setLeader of a bot's brain.
  static inline std::function<void(Character* bot, Character* leader)> setLeader;
  static void reset();
};
