// The local player's life on the real inventory and the built-in weapon
// table: the kits by mode and settings, what a pickup gives, death and its
// three endings, the revive choice, spectating, the network respawn, the
// zombie turn with its drop report, and the volumes the player walks into.
#include "survival_fixture.h"

#include "characters/body/controller_contacts.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"
#include "characters/player/spectator_camera.h"
#include "characters/service/character_events.h"
#include "characters/service/characters_services.h"
#include "characters/weapons/weapon_content.h"
#include "characters/weapons/weapon_manager.h"
#include "script/script_triggers.h"

#include "engine/scene_data/camera.h"
#include "engine/scene_file/scene_file.h"

#include <set>

namespace {

using namespace survival_test;
using T = ItemType;
using Added = std::vector<std::string>;

// Runs the local player through starting kits, pickups, death, revival, spectating and the smaller
// events, using a real inventory and weapon table. Game mode and network state are globals that
// each test sets before it calls the player, and what the player asks of the rest of the game
// arrives in hooks that record it. Kits pass through a recording hook on their way into the
// inventory, so tests can compare what was asked for with what was kept. Random results are drawn
// from fixed seeds, or checked against a range where no seed is set.
class PlayerLife : public SurvivalTest {
 protected:
  // The weapon table and the services are set up before the body is built, and two frames then let
  // the new components start.
  PlayerLife() {
    weaponWorld();
    declareCharacterServices();
    // Every kit item is recorded on its way into the real inventory.
    CharacterSurvivalHooks::addItem = [this](ItemType t, int n) {
      // Recorded before the inventory answers, so the list holds each attempt with its full count,
      // even one that does not fit.
      added.push_back(std::to_string(n) + " " + itemTypeName(t));
      return inventory().addItem(t, n, false, false);
    };
    Character* body = CharacterFigure::assembleFigureBody(engine, {0, 0.1f, 0}, true);
    body->team = AITeam::Blues;
    pc = body->object()->addComponent<PlayerCharacter>();
    frames(2);
  }
  // These are static and outlive the test: hooks that point into this fixture, event handlers, and
  // a spectator camera left over from a death.
  ~PlayerLife() override {
    resetAllPlayerHooks();
    CharacterEvents::eventHandlers.Clear();
    SpectatorCamera::Singleton.reset();
  }
  Character& body() { return *pc->ch; }
  // The kit drawn with a seed, after the inventory is emptied.
  Added kit(void (PlayerCharacter::*give)(), uint32_t seed) {
    // Some kits look at what is already held, so each draw starts from nothing. The same seed
    // gives the same kit on each run, which keeps the loops over seeds repeatable.
    inventory().deleteAllIventorySlots();
    added.clear();
    eng::random().seed(seed);
    (pc->*give)();
    return added;
  }
  ItemPickup* pickup(ItemType t, int count, bool dropped) {
    ItemPickup* p = itemManager().instantiateItemPickup(t, {1, 0.2f, 0}, count, ItemPickup::getAndIncreaseNetItemCounter(), -1);
    // The flag decides what a weapon pays out, so it is set before the pickup's first frame and
    // before the player can take it.
    p->bDroppedByPlayer = dropped;
    frame();
    return p;
  }

  PlayerCharacter* pc = nullptr;
  Added added;
};

// --- kits -------------------------------------------------------------------------------------------

TEST_F(PlayerLife, TheModeKitFollowsTheModeAndTheWeaponSettings) {
  // A weapon setting of 2 makes that weapon the whole kit, while a bazooka setting of 1 adds a few
  // rockets and still gives a gun. The chase row shows that the mode can overrule this: it allows
  // bazookas and gives nothing.
  struct Case {
    AIGameMode mode;
    int bazookas, flamers;
    Added start;     // what every draw begins with
    bool gunKit;     // a gun and 9 mm follow
  };
  const Case cases[] = {
      {AIGameMode::NextBotChase, 1, 0, {}, false},
      {AIGameMode::Deathmatch, 2, 0, {"1 WP_Bazooka", "20 Ammo_Rocket"}, false},
      {AIGameMode::Zombie1vsAll, 2, 0, {"1 WP_Bazooka", "60 Ammo_Rocket"}, false},
      {AIGameMode::Deathmatch, 1, 0, {"1 WP_Bazooka", "3 Ammo_Rocket"}, true},
      {AIGameMode::Zombie1vsAll, 1, 0, {"1 WP_Bazooka", "6 Ammo_Rocket"}, true},
      {AIGameMode::Deathmatch, 0, 2, {"1 WP_Flamer", "600 Ammo_Flamer"}, false},
      {AIGameMode::Deathmatch, 0, 0, {}, true},
  };
  for (const Case& c : cases) {
    RunningGame::aiGameMode = c.mode;
    // The running mode and the chosen single-player mode are kept equal, so the row holds
    // whichever of the two the kit reads.
    Scene_Play::prefs_singleplayer_gamemode_id = c.mode;
    Scene_Play::prefs_singleplayer_gamemode_allow_bazookas = c.bazookas;
    Scene_Play::prefs_singleplayer_gamemode_allow_flamers = c.flamers;
    std::set<std::string> guns;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      const Added got = kit(&PlayerCharacter::giveStartingItems, seed);
      SCOPED_TRACE(gameModeName(c.mode) + " bazookas " + std::to_string(c.bazookas) + " seed " + std::to_string(seed));
      // Stops the test on a wrong size, because the gun is then read by its position right after
      // the fixed items.
      ASSERT_EQ(got.size(), c.start.size() + (c.gunKit ? 2 : 0));
      EXPECT_TRUE(std::equal(c.start.begin(), c.start.end(), got.begin()));
      if (!c.gunKit) continue;
      const std::string& gun = got[c.start.size()];
      guns.insert(gun);
      EXPECT_TRUE(gun == "30 WP_Ak47" || gun == "30 WP_G36" || gun == "100 WP_HeavyMachineGun") << gun;
      // stoi stops at the space, so "90 Ammo_9mm" gives 90.
      const int nine = std::stoi(got.back());
      // Many enemies in the zombie modes: 300 x 2..5, else 30 x 2..4.
      if (c.mode == AIGameMode::Zombie1vsAll) EXPECT_TRUE(nine % 300 == 0 && nine >= 600 && nine <= 1500) << nine;
      else EXPECT_TRUE(nine % 30 == 0 && nine >= 60 && nine <= 120) << nine;
    }
    if (c.gunKit) {
      // The seeds are fixed, so this cannot fail by chance on one run and pass on the next.
      EXPECT_EQ(guns.size(), 3u) << "every gun of the kit comes up in 30 draws";
    }
  }
}

TEST_F(PlayerLife, TheSniperKitHasBandagesThreeTimesInFiveAndNeverAGun) {
  RunningGame::aiGameMode = AIGameMode::SnipersAllVsPlayer;
  // Three in five of 200 draws is 120. The standard deviation is about 7, so a margin of 25 leaves
  // room for the spread but catches a rate of one half, which would give about 100 or fewer only
  // near its edge.
  int bandaged = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    const Added got = kit(&PlayerCharacter::giveStartingItems, seed);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(Added(got.begin(), got.begin() + 2), (Added{"1 WP_Sniper", "100 Ammo_9mm"}));
    // Two sizes are allowed: three entries when the last is the bandages, otherwise exactly the
    // rifle and its rounds.
    if (got.size() == 3 && got[2] == "3 Bandage") ++bandaged;
    else EXPECT_EQ(got.size(), 2u);
  }
  EXPECT_NEAR(bandaged, 120, 25);
  // The inventory still holds the kit of the last seed. The count of 1 is the round in the rifle,
  // not the rounds carried beside it.
  EXPECT_EQ(inventory().getItemCount(T::WP_Sniper), 1) << "the sniper holds one round";
}

TEST_F(PlayerLife, ThePistolKitNeverAddsASecondPistol) {
  std::set<std::string> pistols;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const Added got = kit(&PlayerCharacter::giveStartingItems_pistol, seed);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "150 Ammo_9mm");
    // Collected over the seeds so that the check after the loop proves both pistols turn up and no
    // third one does.
    pistols.insert(got[1]);
  }
  EXPECT_EQ(pistols, (std::set<std::string>{"8 WP_Makarov", "8 WP_Revolver"}));
  for (T held : {T::WP_Makarov, T::WP_Revolver}) {
    // The kit helper would empty the inventory and take the held pistol with it, so this part
    // calls the player directly.
    inventory().deleteAllIventorySlots();
    inventory().addItem(held, 8);
    // The held pistol went in without the recording hook, but the last draw of the loop above is
    // still on the list.
    added.clear();
    pc->giveStartingItems_pistol();
    EXPECT_EQ(added, (Added{"150 Ammo_9mm"})) << itemTypeName(held);
  }
}

TEST_F(PlayerLife, TheAnyWeaponKitComesWithAFullClipAndTenMore) {
  const WeaponManager& table = *WeaponManager::Singleton;
  std::set<T> seen;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    const Added got = kit(&PlayerCharacter::giveStartingItems_anyWeapon, seed);
    ASSERT_EQ(got.size(), 2u);
    // An entry reads "count name", so the text after the first space is turned back into an item
    // type.
    const T weapon = *parseItemType(got[0].substr(got[0].find(' ') + 1));
    seen.insert(weapon);
    const int clip = table.getMaxClipSizeForItemType(weapon);
    EXPECT_EQ(std::stoi(got[0]), clip) << got[0];
    EXPECT_EQ(got[1].substr(got[1].find(' ') + 1), itemTypeName(table.getAmmoTypeForItemType(weapon)));
    // What remains after ten clips. For a clip of 30 that means exactly 300 rounds; the sniper
    // rifle, with one round to a clip, gets 10 to 39 on top and so carries 20 to 49.
    const int bonus = std::stoi(got[1]) - 10 * clip;
    if (weapon == T::WP_Sniper) EXPECT_TRUE(bonus >= 10 && bonus <= 39) << bonus;
    else EXPECT_EQ(bonus, 0) << got[1];
  }
  // Equality works both ways: each of the seven comes up within 300 draws, and the bazooka and the
  // flamer never do.
  EXPECT_EQ(seen, (std::set<T>{T::WP_Ak47, T::WP_G36, T::WP_Shotgun, T::WP_HeavyMachineGun, T::WP_Sniper, T::WP_Makarov,
                               T::WP_Revolver}));
}

TEST_F(PlayerLife, AKitIntoAFullInventoryKeepsWhatFitsAndSaysWhatDidNot) {
  // With the backpack full, entries of the kit have to be turned away while the rest are still
  // tried.
  fillBackpack();
  const int axes = inventory().getItemCount(T::Axe);
  pc->giveOneTimeRaftBaseStarterItemsPack();
  // The record is made before the inventory can refuse, so 13 entries mean that the kit did not
  // stop at the first one that failed.
  EXPECT_EQ(added.size(), 13u) << "every entry is tried";
  EXPECT_TRUE(log.contains("Kit: 50 Plank did not fit in the inventory"));
  EXPECT_EQ(inventory().getItemCount(T::Axe), axes) << "nothing held is lost";
}

// --- pickups ----------------------------------------------------------------------------------------

TEST_F(PlayerLife, ADroppedWeaponGivesItsCountAndAFoundOneComesLoadedWithRockets) {
  // Replaces the body's sound with a fake that counts, since a pick-up sound leaves no other trace
  // to check.
  auto* audio = body().object()->addComponent<body_test::FakeAudio>();
  body().chrAudio = audio;
  const int clip = WeaponManager::Singleton->getMaxClipSizeForItemType(T::WP_Bazooka);
  pickup(T::WP_Bazooka, 1, true)->OnLocalPlayerInteraction();
  frame();
  // The full list of slots is compared: the dropped bazooka keeps its count of 1 and brings no
  // rockets, unlike the found one below.
  EXPECT_EQ(slotTexts(), (std::vector<std::string>{"1 WP_Bazooka Weapon1"}));
  EXPECT_EQ(audio->pickups, 1) << "the pick-up sound plays";
  inventory().deleteAllIventorySlots();
  ItemPickup* found = pickup(T::WP_Bazooka, 1, false);
  // A handle can still be asked whether the object lives after it has been destroyed, which a
  // plain pointer cannot.
  const eng::Handle<eng::Object> o = found->object();
  found->OnLocalPlayerInteraction();
  frame();
  EXPECT_FALSE(o.alive()) << "all of it found a place";
  // The pickup was made with a count of 1, yet a found weapon fills its clip from the weapon
  // table.
  EXPECT_EQ(inventory().getItemCount(T::WP_Bazooka), clip);
  // The bonus is random and no seed is set here, so only its range can be checked.
  const int rockets = inventory().getItemCount(T::Ammo_Rocket);
  EXPECT_TRUE(rockets >= 1 && rockets <= 6) << rockets;
}

TEST_F(PlayerLife, AWeaponTheBackpackRefusesPaysNothingAndAGunDroppedEmptyIsTakenAgain) {
  // Added before the backpack is filled, so rockets already have a slot to stack on. A bonus paid
  // for a refused weapon could then slip in, which is what the tries below look for.
  inventory().addItem(T::Ammo_Rocket, 10);
  fillBackpack();
  ItemPickup* found = pickup(T::WP_Bazooka, 1, false);
  const eng::Handle<eng::Object> o = found->object();
  // Paying even one rocket per refused try would leave at least 30 instead of 10.
  for (int i = 0; i < 20; ++i) {
    found->OnLocalPlayerInteraction();
    frame();
  }
  ASSERT_TRUE(o.alive() && o->activeSelf()) << "the refused bazooka stays in the world";
  EXPECT_EQ(inventory().getItemCount(T::Ammo_Rocket), 10) << "and pays no rockets for the tries";
  // One free slot is enough for the weapon; its rockets can join the stack already held.
  inventory().removeSlot(inventory().slots.back());
  found->OnLocalPlayerInteraction();
  frame();
  EXPECT_FALSE(o.alive());
  // The ten rockets from the start are taken off, leaving only the bonus of the single successful
  // take.
  const int rockets = inventory().getItemCount(T::Ammo_Rocket) - 10;
  EXPECT_TRUE(rockets >= 1 && rockets <= 6) << rockets << " rockets came with the bazooka taken";

  // A gun the player dropped with an empty clip: a pickup of no shots.
  inventory().deleteAllIventorySlots();
  // A count of zero is valid for a weapon, where it means an empty clip. For planks it is an
  // error, as the next test shows.
  ItemPickup* empty = pickup(T::WP_Ak47, 0, true);
  const eng::Handle<eng::Object> e = empty->object();
  empty->OnLocalPlayerInteraction();
  frame();
  EXPECT_FALSE(e.alive());
  EXPECT_EQ(slotTexts(), (std::vector<std::string>{"0 WP_Ak47 Weapon1"}));
  EXPECT_FALSE(log.contains("can't be taken"));
}

TEST_F(PlayerLife, OnlineMoreThanTwentySlotsRefuseAPickupAndBadPickupsAreLogged) {
  RunningGame::netState = 3;
  int told = 0;
  PlayerNetHooks::onItemPickedUp = [&](int) { ++told; };
  // Slots are made directly so that their number is exact: 21 is the first count above the limit
  // of twenty.
  for (int i = 0; i < 21; ++i) inventory().createSlot(T::Stone, SlotType::Backpack)->count = 1;
  ItemPickup* p = pickup(T::Plank, 3, true);
  p->OnLocalPlayerInteraction();
  EXPECT_TRUE(toasted("You can't pick up more items!"));
  EXPECT_TRUE(p->object()->activeSelf()) << "the refused pickup stays in the world";
  // The refusal must come before the message to the server, or the server would take the item as
  // gone while it still lies here.
  EXPECT_EQ(told, 0);
  inventory().deleteAllIventorySlots();
  // The same pickup is used again, which shows that the refusal left it fit to be taken.
  p->OnLocalPlayerInteraction();
  EXPECT_EQ(told, 1) << "the server hears of the take while playing";
  EXPECT_EQ(inventory().getItemCount(T::Plank), 3);

  ItemPickup* empty = pickup(T::Plank, 0, true);
  empty->OnLocalPlayerInteraction();
  EXPECT_TRUE(log.contains("can't be taken"));
  // A pickup with nothing in it is logged and left in place instead of being used up.
  EXPECT_TRUE(empty->object()->activeSelf());
}

// --- death ------------------------------------------------------------------------------------------

TEST_F(PlayerLife, DeathEndsInTheReviveOfferTheRespawnWaitOrTheSummary) {
  // Each row is one death with its mode, network game and time left, and lists what the player
  // must see. With time left, 45 seconds promise a respawn while 20 do not, so the limit lies
  // between them.
  struct Case {
    const char* name;
    AIGameMode mode;
    int netState;
    MultiGameType net;
    // With this off, the offline deathmatch shows no summary; the two rows differ in nothing else.
    bool notify;
    float timeLeft;
    std::vector<std::string> toasts;
    std::string revive;   // the cause the offer shows, empty: none
    bool summary, spectating, autoRespawn;
  };
  const Case cases[] = {
      {"ocean survival offline", AIGameMode::OceanSurvival, 0, MultiGameType::ERROR, true, 0, {"You were killed!"}, "Burnt", false, true, false},
      {"ocean survival online", AIGameMode::OceanSurvival, 3, MultiGameType::ROUNDS_DM, true, 0, {}, "", true, true, false},
      {"defend the beach, time left", AIGameMode::DefendBeach, 0, MultiGameType::ERROR, true, 45, {"You were killed! You will respawn soon..."}, "", false, true, false},
      {"tank attack, round ending", AIGameMode::TankAttack, 0, MultiGameType::ERROR, true, 20, {"You were killed!"}, "", false, true, false},
      {"endless deathmatch", AIGameMode::Deathmatch, 3, MultiGameType::ENDLESS_DM, false, 45, {}, "", false, true, true},
      {"deathmatch offline", AIGameMode::Deathmatch, 0, MultiGameType::ERROR, true, 0, {}, "", true, false, false},
      {"deathmatch offline, no notice", AIGameMode::Deathmatch, 0, MultiGameType::ERROR, false, 0, {}, "", false, false, false},
      {"zombies online", AIGameMode::Deathmatch, 3, MultiGameType::ENDLESS_ZOMBIES, true, 0, {}, "", true, true, true},
  };
  std::string revive;
  // The summary hook writes these while the death is handled; the counter also catches a summary
  // shown twice.
  int summaries = 0, rank = 0, maxRank = 0;
  PlayerHudHooks::showReviveDialog = [&](const std::string& r) { revive = r; };
  PlayerModeHooks::showPlayerSummary = [&](int r, int m, int, const std::string& title, const std::string&) {
    ++summaries;
    rank = r;
    maxRank = m;
    EXPECT_EQ(title, "You were killed!");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunningGame::aiGameMode = c.mode;
    RunningGame::netState = c.netState;
    RunningGame::netGameType = c.net;
    // The hook refers to the current row, so it is set anew for each one.
    PlayerModeHooks::timeLeft = [&] { return c.timeLeft; };
    toasts.clear();
    revive.clear();
    summaries = 0;
    // The wait from an earlier row would still be there and make a row without automatic respawn
    // look wrong.
    pc->timeUntilAutoNetRespawn = 0;
    // A spectator left from the row before would make spectating seem active. It is destroyed at
    // once because no frame runs between the rows.
    if (SpectatorCamera* s = SpectatorCamera::Singleton.get()) engine.destroyImmediate(s);
    pc->onPlayerDeath(T::WP_Flamer, c.notify);
    EXPECT_EQ(toasts, c.toasts);
    EXPECT_EQ(revive, c.revive);
    EXPECT_EQ(summaries, c.summary ? 1 : 0);
    if (c.summary) {
      // The rank is stored from zero and shown from one, hence the added 1.
      EXPECT_EQ(std::pair(rank, maxRank), std::pair(body().rank + 1, 1));
    }
    EXPECT_EQ(PlayerCharacter::isSpectatorModeActive(), c.spectating);
    // Only the endless network games start the wait of 5 seconds; the rounds game online leaves it
    // at zero.
    EXPECT_EQ(pc->timeUntilAutoNetRespawn, c.autoRespawn ? 5.0f : 0.0f);
  }
}

// Weapons without a text of their own count as shots, and so does a death with no weapon at all.
TEST_F(PlayerLife, TheCauseTextsOfADeath) {
  const std::pair<T, const char*> cases[] = {{T::Zone, "Zone"},     {T::WP_Bazooka, "Exploded"}, {T::WP_Flamer, "Burnt"},
                                             {T::Thirst, "Thirst"}, {T::Hunger, "Hunger"},       {T::Drowning, "Drowned"},
                                             {T::WP_Ak47, "Shot"},  {T::None, "Shot"}};
  for (const auto& [t, text] : cases) EXPECT_EQ(PlayerCharacter::getReasonForWeapon(t), text) << itemTypeName(t);
}

TEST_F(PlayerLife, TheEndlessNetworkGameRespawnsThePlayerFiveSecondsAfterDeath) {
  RunningGame::netState = 3;
  RunningGame::netGameType = MultiGameType::ENDLESS_TDM;
  int respawns = 0;
  PlayerModeHooks::respawnPlayer = [&] { ++respawns; };
  PlayerControlsHooks::inputControllerExists = [] { return true; };
  pc->onPlayerDeath(T::WP_Ak47, true);
  // Stops just short of the wait, so the 0.2 seconds that follow carry the clock from 4.9 past 5.
  seconds(4.9f);
  EXPECT_EQ(respawns, 0);
  seconds(0.2f);
  EXPECT_EQ(respawns, 1);
  // Longer than a whole wait, so a timer that started itself again would show as a second respawn.
  seconds(6);
  EXPECT_EQ(respawns, 1) << "once per death";
}

TEST_F(PlayerLife, AcceptingTheReviveHealsDecliningItLeavesAHarpoonAndLittleElse) {
  RunningGame::aiGameMode = AIGameMode::OceanSurvival;
  float food = 0, drink = 0;
  // Food and drink live outside the player, so the hook keeps the last pair of values it was sent.
  PlayerSurvivalHooks::setFoodAndDrink = [&](float f, float d) { food = f, drink = d; };
  std::vector<glm::vec3> floors = {{5, 2, 5}};
  PlayerSurvivalHooks::floorFarFromEnemies = [&]() -> std::optional<glm::vec3> { return floors[0]; };
  // The planks tell the two choices apart: they survive a revival and are lost when it is
  // declined.
  inventory().addItem(T::Plank, 10);

  pc->onPlayerDeath(T::Hunger, true);
  // Checked first, so that the end of spectating below is a change made by the revive.
  ASSERT_TRUE(PlayerCharacter::isSpectatorModeActive());
  pc->onRevokeDeath_Revoke();
  EXPECT_FALSE(PlayerCharacter::isSpectatorModeActive()) << "the respawn ends spectating";
  // Only x and z are compared, which leaves the height above the floor open.
  EXPECT_EQ(glm::vec2(pc->object()->position().x, pc->object()->position().z), glm::vec2(5, 5)) << "at the base floor";
  EXPECT_EQ(body().maxHealth, 100);
  // Compared with the limit that includes upgrades, since the plain maximum of 100 can be lower
  // than full health.
  EXPECT_EQ(body().health, body().maxHealthIncludingUpgrades) << "full health";
  EXPECT_EQ(std::pair(food, drink), std::pair(90.0f, 90.0f));
  EXPECT_EQ(inventory().getItemCount(T::Plank), 10);

  pc->onPlayerDeath(T::Hunger, true);
  pc->onRevokeDeath_No();
  // The whole inventory is compared, so anything kept beside the harpoon would fail.
  EXPECT_EQ(slotTexts(), (std::vector<std::string>{"1 WP_Harpoon Weapon1"}));
  EXPECT_EQ(std::pair(body().health, body().maxHealth), std::pair(25.0f, 100.0f));
  EXPECT_EQ(std::pair(food, drink), std::pair(30.0f, 30.0f));
}

// --- spectating -------------------------------------------------------------------------------------

TEST_F(PlayerLife, TheSpectatorFliesAtTenMetresASecondAndItsPitchStaysWithinSeventy) {
  // The new pitch is the old one minus the look movement, held within -70 and 70: -65 - 10 gives
  // -75 and stops at -70. Angles first wrap into -180..180, so 170 + 30 = 200 counts as -160 and
  // ends at -70 rather than 70. A look movement that is not a number leaves the pitch alone.
  struct Case {
    float pitch, dy, want;
  };
  for (const Case& c : {Case{0, 10, -10}, Case{-65, 10, -70}, Case{60, -30, 70}, Case{170, -30, -70},
                        Case{-170, 30, 70}, Case{10, NAN, 10}})
    EXPECT_FLOAT_EQ(SpectatorCamera::nextPitch(c.pitch, c.dy), c.want) << c.pitch << " " << c.dy;

  // One move axis is fully pressed, while a look value of 500 would swing the view far past its
  // limit in a single frame.
  PlayerAxes axes{0, 1, 0, 500};
  PlayerControlsHooks::axes = [&] { return axes; };
  pc->startSpectator();
  SpectatorCamera* s = SpectatorCamera::Singleton.get();
  ASSERT_NE(s, nullptr);
  const glm::vec3 start = s->object()->position();
  frame();
  EXPECT_FLOAT_EQ(s->camPitch, -70);
  axes.lookY = 0;
  // The view is levelled and the look axis released, so the flight that is measured next follows a
  // straight line.
  s->camPitch = 0;
  seconds(1);
  // The start was noted before the extra frame above, which also moved the camera; the half metre
  // covers that bit of travel.
  EXPECT_NEAR(glm::length(s->object()->position() - start), 10, 0.5f);
  bool blocked = true;
  PlayerControlsHooks::isAnyGUIBlockingInput = [&] { return blocked; };
  const glm::vec3 held = s->object()->position();
  seconds(0.5f);
  // The move axis is still pressed, so only the blocking window can explain an unchanged position.
  EXPECT_EQ(s->object()->position(), held) << "a window that blocks play stops the spectator";
}

// --- the zombie turn, the drop report and the volumes ---------------------------------------------------

TEST_F(PlayerLife, TurningZombieReportsEveryItemAsDroppedAndEmptiesTheInventory) {
  // The report goes out only in network state 3; the last part of this test tries 2.
  RunningGame::netState = 3;
  std::vector<std::string> reported;
  PlayerNetHooks::onLocalPlayerDeathDropItems = [&](const std::vector<ItemOnList>& items) {
    for (const ItemOnList& i : items) reported.push_back(std::to_string(i.count) + " " + itemTypeName(i.type));
  };
  inventory().addItem(T::WP_Ak47, 30);
  inventory().addItem(T::Ammo_9mm, 40);
  pc->onNetEventZombify();
  // The list still holds both items although the inventory ends up empty, so the report has to be
  // made before the slots are deleted.
  EXPECT_EQ(reported, (std::vector<std::string>{"30 WP_Ak47", "40 Ammo_9mm"}));
  EXPECT_TRUE(inventory().slots.empty());
  EXPECT_EQ(body().team, AITeam::Zombies);
  EXPECT_EQ(body().health, 500);

  reported.clear();
  RunningGame::netState = 2;
  // With an item held, an empty report can only come from the network state.
  inventory().addItem(T::Plank, 1);
  pc->sendAllItemsDropToServer();
  EXPECT_TRUE(reported.empty()) << "only sent while playing";
}

TEST_F(PlayerLife, WalkingIntoAVolumeFiresItsTriggerOrTellsTheTargetZone) {
  // Away from the player: the entries are made by hand here.
  eng::Object* volume = engine.createObject("Volume");
  volume->setPosition({30, 0, 30});
  // The object's layer decides how the player treats a volume: this one leads to the trigger, and
  // layer 13 below to the target zone hook.
  volume->setLayer(SVM::TriggerOneTimeSpawn::kTriggerLayer);
  auto* box = volume->addComponent<eng::BoxCollider>();
  volume->addComponent<SVM::TriggerOneTimeSpawn>();
  eng::Object* zone = engine.createObject("Zone");
  zone->setPosition({-30, 0, 30});
  zone->setLayer(13);
  auto* zoneBox = zone->addComponent<eng::BoxCollider>();
  std::vector<eng::Object*> entered;
  PlayerModeHooks::targetZoneEntered = [&](eng::Object* z, eng::Object* player) {
    entered.push_back(z);
    EXPECT_EQ(player, pc->object());
  };
  // Gives the new components a frame to start before the player is told of them.
  frame();
  pc->onTriggerEnter(box);
  EXPECT_FALSE(volume->activeSelf()) << "a one-time trigger goes after firing";
  pc->onTriggerEnter(zoneBox);
  // The list holds the zone alone, so the trigger volume entered before it was not reported as a
  // target.
  EXPECT_EQ(entered, (std::vector<eng::Object*>{zone}));
}

TEST_F(PlayerLife, TheSmallQueriesAboutThePlayer) {
  // The teams for bought bots follow from the player's own: Blues and Reds face each other, while
  // a zombie player's friends are Survivors.
  EXPECT_EQ(pc->getSpawnEnemyTeam(), AITeam::Reds);
  EXPECT_EQ(pc->getSpawnFriendTeam(), AITeam::Blues);
  body().team = AITeam::Reds;
  EXPECT_EQ(pc->getSpawnEnemyTeam(), AITeam::Blues);
  body().team = AITeam::Zombies;
  EXPECT_EQ(pc->getSpawnFriendTeam(), AITeam::Survivors);
  EXPECT_EQ(PlayerCharacter::getQueenName(), "Support");
  // A static call that must find the local player by itself and change that player's body.
  PlayerCharacter::setTeam(AITeam::Reds);
  EXPECT_EQ(body().team, AITeam::Reds);
  body().kills = 4;
  EXPECT_EQ(PlayerCharacter::getKillCount(), 4);
  EXPECT_FALSE(pc->isHookThrown());
  EXPECT_EQ(pc->getGrapplePos(), pc->object()->position()) << "nothing held: the player's own place";
  PlayerCharacter::makeSureThatPlayerCanPush();
  // Called twice on purpose: the second call must find the first one's component and not add
  // another.
  PlayerCharacter::makeSureThatPlayerCanPush();
  EXPECT_EQ(pc->object()->getComponents<CharacterPushing>().size(), 1u);
}

TEST_F(PlayerLife, TeleportingToACampSpotLandsAMetreAboveOneOfTheTeamsOrStaysPut) {
  body().team = AITeam::Reds;
  const glm::vec3 start = pc->object()->position();
  AITeam asked = AITeam::None;
  // Returns no spot, and notes the team so the test can see that the search was made for the
  // player's own side.
  CharacterBotHooks::randomCampSpot = [&](AITeam t) -> std::optional<glm::vec3> {
    asked = t;
    return std::nullopt;
  };
  pc->teleportToCampSpot();
  EXPECT_EQ(asked, AITeam::Reds);
  EXPECT_EQ(pc->object()->position(), start) << "no free spot: the player stays";
  CharacterBotHooks::randomCampSpot = [](AITeam) -> std::optional<glm::vec3> { return glm::vec3(7, 2, -3); };
  pc->teleportToCampSpot();
  // The spot has y = 2 and the player lands at 3, a metre above it, with x and z unchanged.
  EXPECT_EQ(pc->object()->position(), glm::vec3(7, 3, -3));
  // The hook is static, so it is cleared here to keep this spot from reaching a later test.
  CharacterBotHooks::randomCampSpot = nullptr;
}

}  // namespace
