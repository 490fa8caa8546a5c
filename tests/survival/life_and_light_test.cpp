// Hunger and thirst (the bars, their drain and harm, the warning once per
// empty spell, when they run at all) and the base's rest and light: the bed
// offline only, the standing torch by the clock and by hand, the hand torch
// under water.
#include "stations_fixture.h"

#include "survival/bed_and_torches.h"
#include "survival/life_functions.h"

#include "characters/body/character.h"
#include "characters/player/player_hooks.h"
#include "characters/service/system_characters.h"
#include "core/networked_game_settings.h"
#include "core/system_classes.h"
#include "core/system_main.h"
#include "world/terrain_generator_state.h"
#include "world/water.h"
#include "world/world_services.h"

#include <cmath>
#include <limits>

namespace {

using survival_test::StationsTest;
using T = ItemType;

// Tests the bar arithmetic on a bare LifeBar first, then the hunger and thirst service over a
// living player, then the bed and the torches. Time passes either by calling step with a number of
// seconds, which allows long jumps, or by running frames, 60 of which make one second. Game speed,
// terrain state, game style and the network settings are globals that these tests write, so they
// have to be put back before other checks rely on them.
TEST(LifeBar, AddingClampsIntoTheBarAndAnUndefinedResultBecomesFifty) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float start, add, expected;
  };
  // A sum of 139.99 stops at 100 and one of -0.04 at 0. NaN needs its own rule, since its
  // comparisons are false and a plain clamp would let it through, whether it comes in as the start
  // or as the addend.
  for (const Case& c : {Case{99.99f, 40, 100}, Case{0.01f, -0.05f, 0}, Case{50, nan, 50}, Case{75, -10, 65},
                        Case{nan, 1, 50}}) {
    LifeBar bar;
    bar.cur = c.start;
    bar.add(c.add);
    EXPECT_EQ(bar.cur, c.expected) << c.start << " + " << c.add;
  }
  LifeBar bar;
  EXPECT_EQ(bar.cur, 75.0f);
  EXPECT_FLOAT_EQ(bar.getFrac(), 0.75f);
  // Raises the bar to the given value but never lowers it: 60 leaves 75 alone, 90 replaces it.
  bar.setIfLower(60);
  EXPECT_EQ(bar.cur, 75.0f);
  bar.setIfLower(90);
  EXPECT_EQ(bar.cur, 90.0f);

  // The record keeps both numbers as they are, unclamped.
  SaveWriter w;
  // The maximum comes first, then the current value, which here lies above it on purpose.
  LifeBar{120, 130}.writeBinary(w);
  LifeBar back;
  SaveReader r(w.bytes());
  ASSERT_TRUE(back.readBinary(r));
  EXPECT_EQ(back.max, 120.0f);
  EXPECT_EQ(back.cur, 130.0f);
  // Six bytes are too few for two four-byte floats, so the read must report failure.
  SaveReader cut(std::span(w.bytes()).first(6));
  EXPECT_FALSE(back.readBinary(cut));
}

// Loads the life service on top of the stations fixture and keeps the player's character at hand
// for reading its health.
class LifeFunctions : public StationsTest {
 protected:
  LifeFunctions() {
    Core::LoadSystem<System_LifeSystem>();
    // Gives the service's additive scene time to load and its component time to start before
    // life() is used.
    frames(2);
    body = IPlayerCharacter::Singleton->getComponent<Character>();
  }
  // These are globals, so a paused game or a server override would otherwise leak into the next
  // test.
  ~LifeFunctions() override {
    System_Main::ResetGameSpeed();
    NetworkedGameSettings::reset();
    TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Off;
  }
  // Dereferences the singleton unchecked, so it is valid only once the service's scene has been
  // loaded.
  PlayerLifeFunctionsSystem& life() { return *PlayerLifeFunctionsSystem::Singleton; }
  // Counts exact matches among all toasts collected so far, so a second spell is expected to bring
  // the count to 2, not 1.
  int warnings(const std::string& text) const { return static_cast<int>(std::count(toasts.begin(), toasts.end(), text)); }
  Character* body = nullptr;
};

TEST_F(LifeFunctions, AFullFoodBarLastsTwoThousandSecondsAndEmptyBarsHurt) {
  ASSERT_NE(PlayerLifeFunctionsSystem::Singleton, nullptr) << "Additive_LifeSystem brought the component";
  EXPECT_FALSE(SystemClasses::FindByName("System_LifeSystem")->placeholder) << "the real service, not the stand-in";
  life().food.set(100);
  life().drink.set(100);
  // Food drains 0.05 a second, so about 0.05 of 100 is left after 1999 s, and the next second
  // empties it. Drink loses 49.975 in the same time.
  life().step(1999, 1);
  EXPECT_GT(life().food.cur, 0.0f);
  EXPECT_NEAR(life().drink.cur, 100 - 0.025f * 1999, 0.01f) << "drink drains half as fast";
  life().step(1, 1);
  EXPECT_EQ(life().food.cur, 0.0f);

  // Empty food: 0.675 health a second, one warning for the whole spell.
  const float before = body->health;
  // Drink is still near 50 here, so the loss of health comes from hunger alone.
  frames(60);
  EXPECT_NEAR(before - body->health, 0.675f, 0.01f);
  EXPECT_EQ(warnings("You are very hungry. You should get some food!"), 1);
  life().addFood(10);
  // The service has to see a filled bar in a frame before the next empty spell counts as new.
  frames(2);
  life().food.set(0);
  frames(2);
  EXPECT_EQ(warnings("You are very hungry. You should get some food!"), 2) << "again after food came in between";

  // Empty drink: 13.5 a second.
  life().addFood(50);
  // Food was refilled just before this, otherwise the 0.675 from hunger would add to the loss and
  // exceed the tolerance of 0.05.
  life().drink.set(0);
  const float wet = body->health;
  frames(60);
  EXPECT_NEAR(wet - body->health, 13.5f, 0.05f);
  EXPECT_EQ(warnings("You are very thirsty. You should get some drink!"), 1);
}

TEST_F(LifeFunctions, EatingDrinkingAndARevivalFillTheBars) {
  life().food.set(10);
  life().drink.set(10);
  System_Characters::useItemCharge(T::DrinkableWaterMug);
  System_Characters::useItemCharge(T::Fish2_Cooked);
  // Both bars started at 10 and each item added 40 to one of them. The exact sums also show that
  // neither item touched the other bar.
  EXPECT_FLOAT_EQ(life().drink.cur, 50.0f);
  EXPECT_FLOAT_EQ(life().food.cur, 50.0f);
  System_Characters::useItemCharge(T::BottleOfWater);
  EXPECT_FLOAT_EQ(life().drink.cur, 100.0f) << "clamped at the maximum";
  // Sets the bars instead of adding or only raising: food falls from 50 to 30 and drink from 100
  // to 30.
  PlayerSurvivalHooks::setFoodAndDrink(30, 30);
  EXPECT_EQ(life().food.cur, 30.0f);
  EXPECT_EQ(life().drink.cur, 30.0f);
}

TEST_F(LifeFunctions, NothingDrainsWhilePausedLoadingOrSwitchedOff) {
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  const std::vector<Case> cases = {
      {"game speed 0", [] { System_Main::gameSpeed = 0; }},
      {"world loading", [] { TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Loading; }},
      {"no survival style", [] { Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None; }},
      {"server switched off", [] {
         // The first flag makes the server's choice count, the second is that choice.
         NetworkedGameSettings::bLifeFunctionsOverrideSet = true;
         NetworkedGameSettings::bLifeFunctionsEnabled = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    // An empty food bar would cost health and a drink bar of 40 would drain, so the one run of
    // frames checks both harm and drain.
    life().food.set(0);
    const float health = body->health;
    life().drink.set(40);
    frames(30);
    EXPECT_EQ(life().drink.cur, 40.0f);
    EXPECT_EQ(body->health, health);
    // Everything a case may have changed is restored here, so each one is tested by itself.
    System_Main::ResetGameSpeed();
    TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Off;
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
    NetworkedGameSettings::reset();
  }
  // The server may switch them on outside a survival style.
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
  // The override wins in both directions: it stopped the drain inside a survival style above and
  // starts it outside one here.
  NetworkedGameSettings::bLifeFunctionsOverrideSet = NetworkedGameSettings::bLifeFunctionsEnabled = true;
  frames(30);
  EXPECT_LT(life().drink.cur, 40.0f);
}

// --- rest and light ------------------------------------------------------------------------------

class RestAndLight : public StationsTest {};

TEST_F(RestAndLight, TheBedIsOfferedOnlyOffline) {
  BedScript& bed = station<BedScript>(T::Cn_Bed);
  EXPECT_TRUE(bed.GetState());
  EXPECT_EQ(bed.GetHint(), "SLEEP");
  // The same bed changes its answer without a frame in between, so the state is worked out when
  // asked.
  RunningGame::netState = 1;
  EXPECT_FALSE(bed.GetState());
}

TEST_F(RestAndLight, TheStandingTorchFollowsTheClockAndHoldsAHandSwitchUntilTheNextPassage) {
  StandingTorchScript& torch = station<StandingTorchScript>(T::Cn_StandingTorch);
  // The first check sets it by the clock.
  for (auto [hour, lit] : {std::pair{12.0f, false}, std::pair{19.0f, true}, std::pair{3.0f, true}}) {
    // A new torch each time, because only a torch without an earlier hour is set by the clock
    // alone; later checks compare two hours.
    StandingTorchScript& fresh = station<StandingTorchScript>(T::Cn_StandingTorch, {hour, 0, 5});
    fresh.updateLightStateForHour(hour);
    EXPECT_EQ(fresh.isLit(), lit) << "first check at " << hour;
  }
  struct Step {
    float from, to;
    bool litBefore, litAfter;
  };
  // The light changes only when the two hours enclose a switching time: 17.9 to 18.1 lights it,
  // 5.9 to 6.1 puts it out. Midnight and noon leave either state as it was, and 23.9 to 0.1 must
  // not be taken for a run backwards through the day.
  for (const Step& s : {Step{17.9f, 18.1f, false, true}, Step{5.9f, 6.1f, true, false}, Step{23.9f, 0.1f, true, true},
                        Step{23.9f, 0.1f, false, false}, Step{11.9f, 12.1f, true, true}}) {
    torch.updateLightStateForHour(s.from);
    // Comes after the first update, which records the starting hour but may itself switch the
    // light.
    torch.setEnabled(s.litBefore);
    torch.updateLightStateForHour(s.to);
    EXPECT_EQ(torch.isLit(), s.litAfter) << s.from << " -> " << s.to;
  }
  // Switched on by hand at noon: on through the evening and night, out at dawn.
  torch.updateLightStateForHour(12);
  // The steps above left the torch lit, so it is put out first and the interaction then has to
  // light it.
  torch.setEnabled(false);
  torch.OnLocalPlayerInteraction();
  EXPECT_TRUE(torch.isLit());
  EXPECT_TRUE(torch.light->activeInHierarchy());
  for (float h : {15.0f, 18.5f, 23.0f, 2.0f}) torch.updateLightStateForHour(h);
  EXPECT_TRUE(torch.isLit());
  // The last hour seen was 2, so this check passes dawn and ends the switch made by hand.
  torch.updateLightStateForHour(6.5f);
  EXPECT_FALSE(torch.isLit());
  // The network event sets the state directly, although the clock has just put the torch out.
  torch.netEventSetTorchState(true);
  EXPECT_TRUE(torch.isLit());
}

TEST_F(RestAndLight, ALitHandTorchGoesOutUnderWaterAndStaysOut) {
  declareWorldServices();
  registerWorldServiceScenes(engine);
  Core::LoadSystemByName("System_Water");
  // Lets the water service's scene come up before the level is set.
  frames(3);
  System_Water::SetWaterLevel(0);
  eng::Object* o = engine.createObject("Torch");
  o->setPosition({0, 1, 0});
  eng::Object* fire = engine.createObject("Fire", o);
  auto* torch = o->addComponent<Torch>();
  frame();
  EXPECT_TRUE(torch->isLit());
  torch->toggleTorch();
  EXPECT_FALSE(fire->activeSelf());
  // Lit again before the dip, so that the water alone can be what puts it out.
  torch->toggleTorch();
  // Just 0.2 below the surface at height 0 is enough.
  o->setPosition({0, -0.2f, 0});
  frame();
  EXPECT_FALSE(torch->isLit());
  o->setPosition({0, 1, 0});
  frames(3);
  EXPECT_FALSE(torch->isLit()) << "out until toggled again";
  // One toggle lights it, so the water really changed the torch's own state and did not merely
  // hide the flame.
  torch->toggleTorch();
  EXPECT_TRUE(torch->isLit());
}

}  // namespace
