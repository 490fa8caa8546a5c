// The extras the local player is offered in this game and what a bought
// one does: weapons, materials, food, helmets, healing, the time of day,
// bots to fight or to follow the player, supply drops, raids and the timed
// special modes.
#include "characters/player/player_extras.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/player/player_character.h"

#include "core/engine_systems.h"
#include "core/hook_call.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "world/time_of_day.h"

#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_data/sky.h"

#include <cstring>

// Puts the hooks back to unset. In that state setupExtras offers nothing, gold prices read 0,
// items that ask for a pickup template are not offered, and spawnExtraBot does nothing.
void PlayerExtrasHooks::reset() {
  panelExists = nullptr;
  addExtra = nullptr;
  addListener = nullptr;
  goldValue = nullptr;
  hasPickupTemplate = nullptr;
  disableAttacksForSeconds = nullptr;
  forceNextAttackBoat = nullptr;
  enemyParaAttackNow = nullptr;
  airDropForPlayer = nullptr;
  randomParachuteSpawn = nullptr;
  spawnAI = nullptr;
  setLeader = nullptr;
}

namespace {

using H = PlayerExtrasHooks;

// The gold value of one piece, or 0 without the hook; callers multiply by the count themselves.
float gold(ItemType t) { return H::goldValue ? H::goldValue(t) : 0.0f; }
bool hasTemplate(ItemType t) { return H::hasPickupTemplate && H::hasPickupTemplate(t); }
bool modeIs(AIGameMode m) { return RunningGame::aiGameMode == m; }
// Searching backwards from position 0 can match at the very start and nowhere else, so the rest of
// the string is not scanned. An empty map name matches none of the prefixes used here.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A refusal from the inventory is logged and goes no further: the caller carries on, so ammunition
// is still tried when the weapon itself did not fit.
void add(ItemType t, int count) {
  if (CharacterSurvivalHooks::addItem && !CharacterSurvivalHooks::addItem(t, count))
    eng::logWarning("Extra: {} {} did not fit in the inventory", count, itemTypeName(t));
}

void toast(const char* text) { System_UINotification::SafeShow(text); }

}  // namespace

// Builds the list by game mode, raft style, map and network state, then registers for purchases.
// The id of each offer is the link to OnExtraBought: an id without a branch there is refused as
// unknown. Leaves early without a panel, in which case no listener is registered either.
void PlayerCharacter::setupExtras() {
  if (!H::panelExists || !H::panelExists() || !H::addExtra) return;
  const bool online = RunningGame::isNetworkGame();
  const bool anySurvival = isAnyRaftGameStyle();
  // Prices of network games are -1; a gold value times a count is truncated.
  auto offer = [&](const char* title, const char* id, float price) {
    H::addExtra({title, id, online ? -1 : static_cast<int>(price)});
  };
  struct GoldOffer {
    const char* title;
    const char* id;
    ItemType item;
  };
  // Lists items sold at the gold value of a single piece. Ammunition that comes with a weapon in
  // OnExtraBought adds nothing to the price.
  auto offerAtGold = [&](std::initializer_list<GoldOffer> list) {
    for (const GoldOffer& o : list) offer(o.title, o.id, gold(o.item));
  };
  if (modeIs(AIGameMode::TankAttack)) offer("Repair Tank", "repair_tank", 10);
  // Tests the wanted style for Survival exactly, which is a different test from anySurvival, the
  // answer of isAnyRaftGameStyle used further down.
  if (Scene_Play::pref_wantedRaftGameStyle == RaftGameStyle::Survival && !online) {
    offer("Disable enemy attacks (1 minute)", "disable_attacks", 50);
    offer("Disable enemy attacks (10 minutes)", "disable_attacks10", 400);
  }
  // Day and night need the time-of-day system to act on; OnExtraBought tests for it again, since
  // it may be gone by the time of the purchase.
  if (System_TimeOfDay::singleton) {
    offer("Set day immediately", "set_day", 5);
    offer("Set night immediately", "set_night", 5);
  }
  if (anySurvival && !online) {
    offer("Start Enemy Paratrooper Attack", "spawn_para_enemy", 5);
    offer("Start Enemy Boat Attack", "spawn_enemy_boat", 5);
    offer("Remove All Enemies", "remove_all_enemies", 50);
  }
  offer("Get Hammer for Building", "give_hammer", gold(ItemType::Hammer));
  // Tools and food are offered if they have a pickup template. The hammer above has no such
  // condition.
  if (hasTemplate(ItemType::WP_Wrench)) offer("Get Wrench for Constructing", "give_wrench", gold(ItemType::WP_Wrench));
  if (hasTemplate(ItemType::Axe)) offer("Get Axe for Destroying", "give_axe", gold(ItemType::Axe));
  const std::string& map = Scene_Play::requestedMapName;
  // Offline survival, or one of the island maps by name. The map test stands alone, so on those
  // maps the food is offered in network games as well.
  if ((!online && anySurvival) || startsWith(map, "RandomIsland") || startsWith(map, "DoubleIsland")) {
    // The -1 passes through the cast unchanged, so these four carry the same price offline as in a
    // network game.
    if (hasTemplate(ItemType::Potato)) offer("Get 10x Raw Potatoes", "give_10potato", -1);
    if (hasTemplate(ItemType::Fish)) offer("Get 10x Raw Fishes", "give_10fish", -1);
    if (hasTemplate(ItemType::EmptyMug)) offer("Get Empty Mug", "give_emptyMug", -1);
    if (hasTemplate(ItemType::FishingRod)) offer("Get Fishing Rod", "give_fishingRod", -1);
  }
  // The 20 here must agree with the title and with the count in kGives; the three are written
  // separately and nothing checks them against each other.
  offer("Get Wood (20)", "give_wood", gold(ItemType::Plank) * 20);
  offer("Get Metal (20)", "give_scrap", gold(ItemType::Scrap) * 20);
  offer("Get Rope (20)", "give_rope", gold(ItemType::Rope) * 20);
  offerAtGold({
      {"Get AKM", "give_akm", ItemType::WP_Ak47},
      {"Get GKM", "give_gkm", ItemType::WP_G36},
      {"Get Rifle", "give_enfield", ItemType::WP_Enfield},
      {"Get Heavy Machinegun", "give_machinegun", ItemType::WP_HeavyMachineGun},
      {"Get Bazooka", "give_bazooka", ItemType::WP_Bazooka},
      {"Get Flamer", "give_flamer", ItemType::WP_Flamer},
      {"Get Shotgun", "give_shotgun", ItemType::WP_Shotgun},
      {"Get Sniper", "give_sniper", ItemType::WP_Sniper},
      {"Give Pistol", "give_pistol", ItemType::WP_Makarov},
      {"Give Revolver", "give_revolver", ItemType::WP_Revolver},
  });
  offer("Get 5x Medkits", "give_medkits", gold(ItemType::FirstAidKit) * 5);
  offer("Heal Player", "heal_player", 5);
  // Decides two things: whether the bots are titled as friendly, and whether enemy bots may be
  // offered further down.
  const bool friendly = modeIs(AIGameMode::TeamDeathMatch) || modeIs(AIGameMode::DefendBeach) ||
                        modeIs(AIGameMode::TankAttack) || modeIs(AIGameMode::OceanSurvival);
  const std::string w = friendly ? "Friendly Bot" : "Bot";
  if (!online) {
    if (map != "NewMap") offer("Call for Supply Drop", "spawn_supplydrop", 100);
    offer("Call for Friendly Paratrooper Bot", "spawn_para_friend", 100);
    // Goes to the hook directly because the title is a built string, while offer takes a plain
    // character pointer. This block runs offline, so the fixed price needs no network case.
    H::addExtra({"Spawn " + w, "spawn_friend", 250});
    H::addExtra({"Spawn " + w + " (with Bazooka)", "spawn_friend_bazooka", 500});
    H::addExtra({"Spawn " + w + " (with Flamer)", "spawn_friend_flamer", 500});
  }
  if (!online) {
    offer("Spawn Zombie", "spawn_ebola_virus", 5);
    // Enemy bots need a mode from the list above and a wanted style other than Survival; in the
    // remaining cases just the zombie is offered.
    if (friendly && Scene_Play::pref_wantedRaftGameStyle != RaftGameStyle::Survival) {
      offer("Spawn enemy bot", "spawn_enemy", 5);
      offer("Spawn enemy bot (with Bazooka)", "spawn_enemy_bazooka", 5);
      offer("Spawn enemy bot (with Flamer)", "spawn_enemy_flamer", 5);
    }
    offer("Enable Flying Mode", "enable_flying_mode", 20);
    offer("Enable Invisible Mode", "enable_invisible_mode", 20);
    offer("Enable Super Speed Mode", "enable_speed_mode", 20);
    offer("Enable Super Jump Mode", "enable_jump_mode", 20);
    // Helmets are left out in all raft styles, and in network games by the enclosing test.
    if (!anySurvival) {
      offerAtGold({
          {"Get Spartan Helmet", "give_Helmet_Spartan", ItemType::Helmet_Spartan},
          {"Get Barbute Helmet", "give_Helmet_Barbute", ItemType::Helmet_Barbute},
          {"Get Assault Helmet", "give_Helmet_M88", ItemType::Helmet_M88},
          {"Get Bust Helmet", "give_Helmet_Bust", ItemType::Helmet_Bust},
          {"Get Biker Helmet", "give_Helmet_RX7GP", ItemType::Helmet_rx7gp},
          {"Get War Helmet", "give_Helmet_Stanhelm", ItemType::Helmet_Stanhelm},
      });
    }
  }
  // Comes after the offers. The class has several bases, so the cast hands over the pointer to its
  // IListener_Extras part, the type the hook expects.
  call(H::addListener, static_cast<IListener_Extras*>(this));
}

// --- effects -----------------------------------------------------------------------------------------------

void PlayerCharacter::spawnExtraBot(AITeam team, ItemType wanted, float minAhead, float maxAhead, bool follow) {
  if (!H::spawnAI) return;
  eng::Object* o = object();
  const float d = eng::random().range(minAhead, maxAhead);
  const glm::vec3 p = o->position() + o->forward() * d + o->up() * 2.0f;
  Character* bot = H::spawnAI(p, team, wanted, CharacterType::AUTO_CHOOSE_SAME_AS_PLAYER, false);
  // A leader is set when the hook returned a bot and the player's body is still alive; without
  // either the bot stays, but follows nobody.
  if (bot && follow && ch) call(H::setLeader, bot, ch.get());
}

// Resolves the id in three stages: the item table, the bot table, then a chain for effects that
// need code of their own. The first match ends the search, so ids must be unique across all three.
// The result tells the extras window whether the purchase stands.
BuyableExtrasBuyResult PlayerCharacter::OnExtraBought(const BuyableExtras& e) {
  // One row of plain gifts: item a is given na times, then item b nb times unless b is None, and
  // then the toast is shown.
  struct Give {
    const char* id;
    ItemType a;
    int na;
    ItemType b;
    int nb;
    const char* toast;
  };
  // Materials give 20, as their titles and prices say.
  static constexpr Give kGives[] = {
      {"give_machinegun", ItemType::WP_HeavyMachineGun, 100, ItemType::Ammo_9mm, 300,
       "You have received heavy machinegun and lot's of ammo!"},
      {"give_bazooka", ItemType::WP_Bazooka, 1, ItemType::Ammo_Rocket, 50, "You have received the bazooka!"},
      {"give_akm", ItemType::WP_Ak47, 30, ItemType::Ammo_9mm, 300, "You have received the AKM!"},
      {"give_enfield", ItemType::WP_Enfield, 8, ItemType::Ammo_9mm, 300, "You have received the Rifle!"},
      {"give_gkm", ItemType::WP_G36, 30, ItemType::Ammo_9mm, 300, "You have received the GKM!"},
      {"give_hammer", ItemType::Hammer, 1, ItemType::None, 0, "You have received the Hammer!"},
      {"give_fishingRod", ItemType::FishingRod, 1, ItemType::None, 0, "You have received the Fishing Rod!"},
      {"give_emptyMug", ItemType::EmptyMug, 10, ItemType::None, 0, "You have received the empty mug!"},
      {"give_10potato", ItemType::Potato, 10, ItemType::None, 0, "You have received the PotatOS!"},
      {"give_10fish", ItemType::Fish, 10, ItemType::None, 0, "You have received the Fishes!"},
      {"give_wrench", ItemType::WP_Wrench, 1, ItemType::None, 0, "You have received the Wrench!"},
      {"give_axe", ItemType::Axe, 1, ItemType::None, 0, "You have received the Axe!"},
      {"give_wood", ItemType::Plank, 20, ItemType::None, 0, "You have received 20 Wood!"},
      {"give_scrap", ItemType::Scrap, 20, ItemType::None, 0, "You have received 20 Metal!"},
      {"give_rope", ItemType::Rope, 20, ItemType::None, 0, "You have received 20 Rope!"},
      {"give_flamer", ItemType::WP_Flamer, 100, ItemType::Ammo_Flamer, 1000, "You have received the flamethrower!"},
      {"give_shotgun", ItemType::WP_Shotgun, 8, ItemType::Ammo_Shotgun, 100, "You have received the shotgun!"},
      {"give_sniper", ItemType::WP_Sniper, 1, ItemType::Ammo_9mm, 100, "You have received the sniper rifle!"},
      {"give_Helmet_Spartan", ItemType::Helmet_Spartan, 1, ItemType::None, 0, "You have received the Spartan Helmet!"},
      {"give_Helmet_Barbute", ItemType::Helmet_Barbute, 1, ItemType::None, 0, "You have received the Barbute Helmet!"},
      {"give_Helmet_M88", ItemType::Helmet_M88, 1, ItemType::None, 0, "You have received the Assault Helmet!"},
      {"give_Helmet_Bust", ItemType::Helmet_Bust, 1, ItemType::None, 0, "You have received the Bust Helmet!"},
      {"give_Helmet_RX7GP", ItemType::Helmet_rx7gp, 1, ItemType::None, 0, "You have received the Biker Helmet!"},
      {"give_Helmet_Stanhelm", ItemType::Helmet_Stanhelm, 1, ItemType::None, 0, "You have received the War Helmet!"},
      {"give_pistol", ItemType::WP_Makarov, 8, ItemType::Ammo_9mm, 300, "You have received the Pistol!"},
      {"give_revolver", ItemType::WP_Revolver, 8, ItemType::Ammo_9mm, 300, "You have received the Revolver!"},
      {"give_medkits", ItemType::FirstAidKit, 5, ItemType::Bandage, 5, "You have received 5 first aid kits!"},
  };
  eng::logInfo("Extra bought: {}", e.id);
  for (const Give& g : kGives) {
    // The purchase holds a std::string, so this compares the text and not the addresses of the
    // literals.
    if (e.id != g.id) continue;
    add(g.a, g.na);
    if (g.b != ItemType::None) add(g.b, g.nb);
    toast(g.toast);
    return BuyableExtrasBuyResult::Allow;
  }
  // A wanted item of None is passed on to the spawn hook as it is.
  struct BotExtra {
    const char* id;
    bool friendly;  // on the player's team, following it
    ItemType wanted;
  };
  static constexpr BotExtra kBots[] = {
      {"spawn_enemy", false, ItemType::None},          {"spawn_friend", true, ItemType::None},
      {"spawn_friend_bazooka", true, ItemType::WP_Bazooka}, {"spawn_enemy_bazooka", false, ItemType::WP_Bazooka},
      {"spawn_friend_flamer", true, ItemType::WP_Flamer},  {"spawn_enemy_flamer", false, ItemType::WP_Flamer},
  };
  for (const BotExtra& b : kBots) {
    if (e.id != b.id) continue;
    // The friendly flag decides both the team and whether the bot follows. The distance is drawn
    // between 0.5 and 2, so the bot appears close in front of the player.
    spawnExtraBot(b.friendly ? getSpawnFriendTeam() : getSpawnEnemyTeam(), b.wanted, 0.5f, 2.0f, b.friendly);
    toast(b.friendly ? "You have spawned new friend!" : "You have spawned new enemy!");
    return BuyableExtrasBuyResult::Allow;
  }
  // May be null when the body is gone, so each use below tests it.
  Character* body = ch.get();
  const std::string& id = e.id;
  // Both ids are compared in full; since one begins with the other, a prefix test would confuse
  // them.
  if (id == "disable_attacks" || id == "disable_attacks10") {
    // Clears the enemies already present before new attacks are held off, so the bought time
    // starts quiet: 60 seconds for the first id, 600 for the second, as the titles promise.
    removeAllEnemies();
    call(H::disableAttacksForSeconds, id == "disable_attacks" ? 60.0f : 600.0f);
  } else if (id == "heal_player") {
    if (body) body->addHealth(100);
    toast("You have healed yourself!");
  } else if (id == "set_day" || id == "set_night") {
    if (System_TimeOfDay* tod = System_TimeOfDay::singleton) {
      // Sets the hour directly, 6 for day and 19 for night. The sky is reached through a handle
      // and may be absent even when the system exists.
      if (eng::Sky* sky = tod->tod.get()) sky->hour = id == "set_day" ? 6.0f : 19.0f;
      toast(id == "set_day" ? "You have changed time to day!" : "You have changed time to night!");
    }
  } else if (id == "repair_tank") {
    // No vehicle to repair: the purchase is refused, so no gold is taken.
    if (repairLastUsedVehicle()) {
      toast("Something went wrong!");
      eng::logWarning("Extra repair_tank: no vehicle was used; nothing bought");
      return BuyableExtrasBuyResult::Disallow;
    }
    toast("You have repaired the tank!");
  } else if (id == "spawn_ebola_virus") {
    // Spawned farther off than the other bots, 3.5 to 6 ahead, and without a leader, which gives
    // the player some room.
    spawnExtraBot(AITeam::Zombies, ItemType::None, 3.5f, 6.0f, false);
    toast("You have spawned the Zombie!");
  } else if (id == "spawn_para_friend") {
    // Both hooks are tested first because the point from one feeds the other. The point is
    // optional; without one no bot is spawned. It comes from the hook and not from the player's
    // position, so spawnExtraBot is not used.
    if (H::randomParachuteSpawn && H::spawnAI)
      if (std::optional<glm::vec3> p = H::randomParachuteSpawn())
        H::spawnAI(*p, getSpawnFriendTeam(), ItemType::None, CharacterType::Plimbo, true);
  } else if (id == "spawn_supplydrop") {
    call(H::airDropForPlayer);
  } else if (id == "remove_all_enemies") {
    removeAllEnemies();
    toast("All enemies removed!");
  } else if (id == "spawn_enemy_boat") {
    call(H::forceNextAttackBoat);
    toast("Enemy boat will arrive soon!");
  } else if (id == "spawn_para_enemy") {
    call(H::enemyParaAttackNow);
  } else if (id == "enable_flying_mode") {
    // The four timed modes pass 60, which matches the one minute their messages announce; change
    // the two together.
    if (body) body->enableFlyingMode(60);
    toast("Now you can fly for 1 minutes!");
  } else if (id == "enable_invisible_mode") {
    // The mode and the transparent look are separate calls on the body, so both are made here to
    // keep the look in step with the mode.
    if (body) {
      body->enableInvisibleMode(60);
      body->SetTransparencyMode(true);
    }
    toast("Now you are magically invisible! No one can see you for 1 minute.");
  } else if (id == "enable_speed_mode") {
    if (body) body->enableSuperSpeedMode(60);
    toast("Now you are as fast as lighting for 1 minute!");
  } else if (id == "enable_jump_mode") {
    if (body) body->enableSuperJumpMode(60);
    toast("Now you can jump high for 1 minute!");
  } else {
    // An extra nobody knows is refused, so no gold is taken for nothing.
    eng::logWarning("Extra {}: unknown; nothing bought", id);
    // Disallow is returned here and by a failed tank repair; the other branches fall through to
    // Allow below. A new branch that can fail must return Disallow itself.
    return BuyableExtrasBuyResult::Disallow;
  }
  return BuyableExtrasBuyResult::Allow;
}
