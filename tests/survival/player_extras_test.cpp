// The extras on the real item table: the offers of an online game, a
// survival base, a tank battle and a deathmatch on an island, and what each
// bought extra does, with the bot manager and the modes played by fakes.
#include "survival_fixture.h"

#include "characters/player/player_character.h"
#include "characters/player/player_extras.h"
#include "characters/player/player_hooks.h"

#include <algorithm>
#include <map>

namespace {

using namespace survival_test;
using T = ItemType;

// Checks which extras a player is offered in a game and what buying each tried one does. Setting
// up the extras reads the global game settings and sends its offers and its listener through
// hooks, which the fixture records in place of a real shop window. A purchase then goes straight
// to the player by id and shows up in the inventory, the toasts, the log or the recorded bot and
// mode calls. The settings have to be in place before the extras are set up, and the records
// emptied between steps that compare them whole.
class PlayerExtras : public SurvivalTest {
 protected:
  // The hooks are in place before the player component exists. The two frames let the new body and
  // component start before a test uses them.
  PlayerExtras() {
    floor();
    itemManager();
    PlayerExtrasHooks::panelExists = [] { return true; };
    PlayerExtrasHooks::addExtra = [this](const BuyableExtras& e) { offers.push_back(e); };
    PlayerExtrasHooks::addListener = [this](IListener_Extras* l) { listener = l; };
    Character* body = CharacterFigure::assembleFigureBody(engine, {0, 0.1f, 0}, true);
    // Blue is the side that the bot purchases are measured against: enemies must come out Red and
    // friends Blue.
    body->team = AITeam::Blues;
    pc = body->object()->addComponent<PlayerCharacter>();
    frames(2);
  }
  // The hooks are static and hold this fixture's pointer, so they have to go before the next test
  // builds its own.
  ~PlayerExtras() override { resetAllPlayerHooks(); }
  // The offers made for a game, by id.
  std::map<std::string, BuyableExtras> offersFor(AIGameMode mode, RaftGameStyle style, int netState,
                                                 const std::string& map) {
    // setupExtras takes no arguments: mode, style, network state and map reach it only through
    // these globals.
    RunningGame::aiGameMode = mode;
    RunningGame::netState = netState;
    Scene_Play::pref_wantedRaftGameStyle = style;
    Scene_Play::requestedMapName = map;
    // Offers are appended by the hook, and a listener from an earlier call would hide a missing
    // registration, so both start empty.
    offers.clear();
    listener = nullptr;
    pc->setupExtras();
    std::map<std::string, BuyableExtras> byId;
    // A repeated id would keep only its last offer here. The offers vector still holds the full
    // list of the latest call.
    for (const BuyableExtras& e : offers) byId[e.id] = e;
    return byId;
  }
  // Only the id is filled in, with an empty text and a zero beside it, so the outcome has to
  // follow from the id.
  BuyableExtrasBuyResult buy(const std::string& id) { return pc->OnExtraBought({"", id, 0}); }

  PlayerCharacter* pc = nullptr;
  std::vector<BuyableExtras> offers;
  IListener_Extras* listener = nullptr;
};

// The two id lists of a row are samples: an offer named in neither does not fail the test. The
// same id can change sides between rows, as repair_tank does for the tank battle and give_10potato
// for the island map.
TEST_F(PlayerExtras, TheOffersFollowTheGame) {
  struct Case {
    const char* name;
    AIGameMode mode;
    RaftGameStyle style;
    int net;
    const char* map;
    std::vector<std::string> offered, absent;
  };
  const Case cases[] = {
      {"online deathmatch", AIGameMode::Deathmatch, RaftGameStyle::None, 3, "Arena4",
       {"give_hammer", "give_akm", "heal_player"},
       {"spawn_friend", "spawn_ebola_virus", "spawn_supplydrop", "enable_flying_mode", "give_Helmet_M88",
        "give_10potato", "disable_attacks"}},
      {"survival base", AIGameMode::OceanSurvival, RaftGameStyle::Survival, 0, "FirstIsland",
       {"disable_attacks", "disable_attacks10", "spawn_para_enemy", "remove_all_enemies", "give_10potato",
        "spawn_friend", "spawn_ebola_virus", "enable_jump_mode"},
       {"give_Helmet_M88", "repair_tank", "spawn_enemy"}},
      {"tank battle", AIGameMode::TankAttack, RaftGameStyle::None, 0, "FirstIsland",
       {"repair_tank", "spawn_enemy_flamer", "give_Helmet_Stanhelm", "spawn_supplydrop"},
       {"disable_attacks", "give_10potato", "remove_all_enemies"}},
      {"deathmatch on an island", AIGameMode::Deathmatch, RaftGameStyle::None, 0, "RandomIsland-1234",
       {"give_10potato", "give_emptyMug", "give_Helmet_Spartan"},
       {"spawn_enemy", "repair_tank"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = offersFor(c.mode, c.style, c.net, c.map);
    for (const std::string& id : c.offered) EXPECT_TRUE(got.count(id)) << id;
    for (const std::string& id : c.absent) EXPECT_FALSE(got.count(id)) << id;
    EXPECT_EQ(listener, static_cast<IListener_Extras*>(pc)) << "the controller hears of purchases";
    if (c.net) {
      // Online, an offer carries -1 in place of a value worked out from gold. An empty list would
      // pass this check, but the offered ids above already prove there are some.
      EXPECT_TRUE(std::all_of(offers.begin(), offers.end(), [](const BuyableExtras& e) { return e.value == -1; }));
    }
  }
  const auto island = offersFor(AIGameMode::Deathmatch, RaftGameStyle::None, 0, "RandomIsland-1234");
  // The 20 is the number of planks that give_wood hands out. The cast drops the fraction: a gold
  // value of 0.33 would give 6.6 and a price of 6.
  EXPECT_EQ(island.at("give_wood").value, static_cast<int>(System_Items::getGoldValue(T::Plank) * 20))
      << "a gold value times a count, truncated";
  // The same id gets its title by mode: a plain bot in a deathmatch, a friendly one in a tank
  // battle.
  EXPECT_EQ(island.at("spawn_friend").title, "Spawn Bot");
  EXPECT_EQ(offersFor(AIGameMode::TankAttack, RaftGameStyle::None, 0, "X").at("spawn_friend").title,
            "Spawn Friendly Bot");
  // Deathmatch makes offers as long as the panel exists, so an empty result here comes from the
  // panel check.
  PlayerExtrasHooks::panelExists = [] { return false; };
  EXPECT_TRUE(offersFor(AIGameMode::Deathmatch, RaftGameStyle::None, 0, "X").empty()) << "no window: no offers";
}

TEST_F(PlayerExtras, EveryExtraDoesWhatItsOfferSays) {
  struct Spawned {
    AITeam team;
    ItemType wanted;
    CharacterType type;
    bool para;
    // Metres in front of the player, along the direction the player faces; a bot behind would give
    // a negative number.
    float ahead;
  };
  std::vector<Spawned> bots;
  std::vector<Character*> leaders;
  PlayerExtrasHooks::spawnAI = [&](const glm::vec3& p, AITeam team, ItemType w, CharacterType t, bool para) {
    const glm::vec3 rel = p - pc->object()->position();
    bots.push_back({team, w, t, para, glm::dot(rel, pc->object()->forward())});
    // Bots on foot must appear 2 m above the player's position. For a parachutist the height is
    // compared with itself, so none is demanded.
    EXPECT_NEAR(rel.y, para ? rel.y : 2.0f, 0.01f);
    // No real bot is made. The player's own character stands in, so that code acting on the new
    // bot has something to work with.
    return pc->ch.get();
  };
  PlayerExtrasHooks::setLeader = [&](Character*, Character* leader) { leaders.push_back(leader); };
  PlayerExtrasHooks::randomParachuteSpawn = [] { return std::optional<glm::vec3>(glm::vec3(0, 80, 0)); };
  std::vector<std::string> modes;
  PlayerExtrasHooks::disableAttacksForSeconds = [&](float s) { modes.push_back("quiet " + std::to_string(int(s))); };
  PlayerExtrasHooks::forceNextAttackBoat = [&] { modes.push_back("boat"); };
  PlayerExtrasHooks::enemyParaAttackNow = [&] { modes.push_back("para raid"); };
  PlayerExtrasHooks::airDropForPlayer = [&] { modes.push_back("drop"); };

  struct Case {
    const char* id;
    std::vector<std::pair<T, int>> items;
    const char* toast;
  };
  // For a weapon the number is the rounds loaded, not how many weapons: the revolver comes with 8.
  // Ammunition and goods are plain counts.
  const Case gives[] = {
      {"give_machinegun", {{T::WP_HeavyMachineGun, 100}, {T::Ammo_9mm, 300}}, "You have received heavy machinegun and lot's of ammo!"},
      {"give_bazooka", {{T::WP_Bazooka, 1}, {T::Ammo_Rocket, 50}}, "You have received the bazooka!"},
      {"give_wood", {{T::Plank, 20}}, "You have received 20 Wood!"},
      {"give_scrap", {{T::Scrap, 20}}, "You have received 20 Metal!"},
      {"give_rope", {{T::Rope, 20}}, "You have received 20 Rope!"},
      {"give_10potato", {{T::Potato, 10}}, "You have received the PotatOS!"},
      {"give_medkits", {{T::FirstAidKit, 5}, {T::Bandage, 5}}, "You have received 5 first aid kits!"},
      {"give_Helmet_RX7GP", {{T::Helmet_rx7gp, 1}}, "You have received the Biker Helmet!"},
      {"give_revolver", {{T::WP_Revolver, 8}, {T::Ammo_9mm, 300}}, "You have received the Revolver!"},
  };
  for (const Case& c : gives) {
    SCOPED_TRACE(c.id);
    // Both the machine gun and the revolver bring 300 rounds of 9 mm; without emptying, the second
    // count would read 600.
    inventory().deleteAllIventorySlots();
    toasts.clear();
    EXPECT_EQ(buy(c.id), BuyableExtrasBuyResult::Allow);
    for (const auto& [t, n] : c.items) EXPECT_EQ(inventory().getItemCount(t), n) << itemTypeName(t);
    // The whole list is compared, so a second message for one purchase fails too.
    EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
  }

  for (const char* id : {"spawn_enemy", "spawn_friend_bazooka", "spawn_ebola_virus", "spawn_para_friend"})
    EXPECT_EQ(buy(id), BuyableExtrasBuyResult::Allow) << id;
  // The checks below index the bots in order of purchase, so the test stops here if one is
  // missing.
  ASSERT_EQ(bots.size(), 4u);
  EXPECT_EQ(bots[0].team, AITeam::Reds);
  EXPECT_TRUE(bots[0].ahead >= 0.5f && bots[0].ahead <= 2) << bots[0].ahead;
  EXPECT_EQ(bots[1].team, AITeam::Blues);
  EXPECT_EQ(bots[1].wanted, T::WP_Bazooka);
  // Two friends were bought, but only the one on foot gets a leader; the parachuting friend, the
  // enemy and the zombie get none.
  EXPECT_EQ(leaders, std::vector<Character*>{pc->ch.get()}) << "only the friend follows the player";
  EXPECT_EQ(bots[2].team, AITeam::Zombies);
  // The zombie starts further off than the enemy above, which may stand as near as half a metre.
  EXPECT_TRUE(bots[2].ahead >= 3.5f && bots[2].ahead <= 6) << bots[2].ahead;
  EXPECT_EQ(bots[3].type, CharacterType::Plimbo);
  EXPECT_TRUE(bots[3].para);

  for (const char* id : {"disable_attacks10", "spawn_enemy_boat", "spawn_para_enemy", "spawn_supplydrop"}) buy(id);
  // One list for all four hooks also proves the order and that none fired twice. Ten minutes reach
  // the hook as 600 seconds.
  EXPECT_EQ(modes, (std::vector<std::string>{"quiet 600", "boat", "para raid", "drop"}));

  pc->ch->health = 10;
  buy("heal_player");
  EXPECT_EQ(pc->ch->health, 110);
  buy("enable_flying_mode");
  EXPECT_TRUE(toasted("Now you can fly for 1 minutes!"));

  // Mended: nothing bought for nothing.
  toasts.clear();
  // The refusal must be returned as well as shown, since the result is what tells the caller
  // whether the purchase counts.
  EXPECT_EQ(buy("repair_tank"), BuyableExtrasBuyResult::Disallow) << "no vehicle used";
  EXPECT_EQ(toasts, std::vector<std::string>{"Something went wrong!"});
  // An unknown id takes the same way out, and the log names it so that a mistyped offer can be
  // found.
  EXPECT_EQ(buy("give_unicorn"), BuyableExtrasBuyResult::Disallow);
  EXPECT_TRUE(log.contains("Extra give_unicorn: unknown; nothing bought"));
}

}  // namespace
