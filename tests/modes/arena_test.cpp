// Arena gates and rooms on a fake clock: a release spawns one bot a marker
// and sinks the gate by exactly its height; the gate stays down while its
// room holds somebody alive or the player stands under it and rises 1 s
// after; online only commands move it (a turn mid-way comes back to its
// end); game speed 0 holds it; the room's box test in its own axes.
#include "modes_fixture.h"

#include "modes/arena_door.h"
#include "modes/arena_trigger.h"
#include "modes/referee_registries.h"

#include "bots/ai_manager.h"
#include "bots/bot_markers.h"
#include "characters/body/figure.h"
#include "core/running_game.h"
#include "core/system_main.h"

#include "engine/physics/collider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace modes_test {
namespace {

constexpr float kGateHeight = 4;
constexpr float kGateY = 2;  // the gate's centre; it stands on the ground

class ArenaTest : public ModesTest {
 protected:
  ~ArenaTest() override {
    RunningGame::reset();
    System_Main::ResetGameSpeed();
    AIManager::stats = {0, 0, 0};
  }

  // A room 8 m square behind a gate 4 m wide and 4 m high at z = 10, with
  // `markers` bot markers along the room's back; started.
  ArenaDoor* gate(int markers = 3) {
    eng::Object* roomObj = engine.createObject("Room");
    roomObj->setPosition({0, 2, 16});
    roomObj->setLocalScale({8, 4, 8});
    roomObj->addComponent<eng::BoxCollider>();
    room = roomObj->addComponent<ArenaTrigger>();
    for (int i = 0; i < markers; ++i) {
      eng::Object* m = engine.createObject("Marker");
      m->setPosition({-3.0f + 1.5f * static_cast<float>(i), 0.2f, 18});
      m->setEulerAngles({0, 180, 0});
      m->addComponent<AI_ArenaEnemySpawn>();
    }
    eng::Object* g = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Gate");
    g->setPosition({0, kGateY, 10});
    g->setLocalScale({4, kGateHeight, 0.5f});
    g->addComponent<eng::BoxCollider>();
    auto* door = g->addComponent<ArenaDoor>();
    door->trigger = room;
    frame();
    return door;
  }
  static float y(const ArenaDoor* d) { return d->object()->position().y; }
  void botManager() {
    navFloor();
    engine.createObject("AIManager")->addComponent<AIManager>();
    CharacterFigure::figureTemplate(engine);
  }

  ArenaTrigger* room = nullptr;
};

TEST_F(ArenaTest, AGateSinksByItsHeightAndRisesOneSecondAfterItsRoomEmpties) {
  floor(0);
  ArenaDoor* door = gate();
  EXPECT_FLOAT_EQ(door->moveDistance, kGateHeight);
  ASSERT_EQ(room->spawns.size(), 3u);
  EXPECT_EQ(room->object()->layer(), ArenaTrigger::kRoomLayer);
  EXPECT_TRUE(room->bc->isTrigger());
  // Somebody alive waits in the room.
  Character* waiting = bot({0, 0.1f, 16});
  frame();

  door->beginOpening();
  EXPECT_EQ(door->state, DoorState::Opening);
  seconds(1);  // 4 m at 10 m/s takes 0.4 s
  EXPECT_EQ(door->state, DoorState::Open);
  EXPECT_NEAR(y(door), kGateY - kGateHeight, 1e-4f);
  EXPECT_EQ(door->traveled, 0);
  // Held open while the room holds him; 1 s after he dies the gate rises.
  seconds(3);
  EXPECT_EQ(door->state, DoorState::Open);
  waiting->health = 0;
  seconds(0.9f);
  EXPECT_EQ(door->state, DoorState::Open);
  seconds(0.2f);
  EXPECT_EQ(door->state, DoorState::Closing);
  seconds(1);
  EXPECT_EQ(door->state, DoorState::Closed);
  EXPECT_NEAR(y(door), kGateY, 1e-4f);
}

TEST_F(ArenaTest, ThePlayerUnderTheGateHoldsItOpen) {
  floor(0);
  ArenaDoor* door = gate();
  door->beginOpening();
  PlayerCharacter* pc = spawn({0, 0.1f, 10});
  ASSERT_NE(pc, nullptr);
  seconds(3);
  EXPECT_EQ(door->state, DoorState::Open);
  // Half a metre beside the gate's bounds still counts; a metre does not.
  pc->object()->setPosition({2.4f, 0.1f, 10});
  seconds(0.5f);
  EXPECT_EQ(door->state, DoorState::Open);
  pc->object()->setPosition({3.2f, 0.1f, 10});
  seconds(0.5f);
  EXPECT_NE(door->state, DoorState::Open);
}

TEST_F(ArenaTest, OnlineOnlyCommandsMoveTheGateAndATurnComesBackToItsEnd) {
  ArenaDoor* door = gate();
  RunningGame::netState = 3;
  door->onNetCommand(ElementParm::EP_MoveCommand_Close);  // already closed
  EXPECT_EQ(door->state, DoorState::Closed);
  door->onNetCommand(ElementParm::EP_MoveCommand_Open);
  frames(12);  // 2 m of the 4
  ASSERT_EQ(door->state, DoorState::Opening);
  door->onNetCommand(ElementParm::EP_Bad);
  door->onNetCommand(ElementParm::EP_MoveCommand_Close);
  seconds(1);
  EXPECT_EQ(door->state, DoorState::Closed);
  EXPECT_NEAR(y(door), kGateY, 1e-4f);
  // Open, it stays open with nobody anywhere until the server closes it.
  door->onNetCommand(ElementParm::EP_MoveCommand_Open);
  seconds(5);
  EXPECT_EQ(door->state, DoorState::Open);
  EXPECT_NEAR(y(door), kGateY - kGateHeight, 1e-4f);
  door->onNetCommand(ElementParm::EP_MoveCommand_Open);
  EXPECT_EQ(door->state, DoorState::Open);
}

TEST_F(ArenaTest, GameSpeedZeroHoldsTheGateWhereItIs) {
  ArenaDoor* door = gate();
  door->beginOpening();
  frames(6);
  const float at = y(door);
  System_Main::SetGameSpeed(0);
  seconds(2);
  EXPECT_EQ(y(door), at);
  EXPECT_EQ(door->state, DoorState::Opening);
  // Half speed: the rest of the way takes twice as long.
  System_Main::SetGameSpeed(0.5f);
  frames(12);
  EXPECT_EQ(door->state, DoorState::Opening);
  frames(25);  // the last 2 m at 5 m/s
  EXPECT_EQ(door->state, DoorState::Open);
  EXPECT_NEAR(y(door), kGateY - kGateHeight, 1e-4f);
}

TEST_F(ArenaTest, AReleaseLargerThanTheRoomDropsTheRestAndStillOpens) {
  botManager();
  ArenaDoor* door = gate(3);
  const int before = static_cast<int>(Character::chars.size());
  door->startArenaSpawn(AITeam::Blues, 5, WeaponClass::Rifle);
  ASSERT_EQ(static_cast<int>(Character::chars.size()), before + 3);
  // One bot on each marker, turned as the marker is.
  for (size_t i = static_cast<size_t>(before); i < Character::chars.size(); ++i) {
    const Character* ch = Character::chars[i];
    EXPECT_EQ(ch->team, AITeam::Blues);
    bool onMarker = false;
    for (const auto& m : room->spawns)
      onMarker |= glm::distance(glm::vec2(m->object()->position().x, m->object()->position().z),
                                glm::vec2(ch->object()->position().x, ch->object()->position().z)) < 0.3f;
    EXPECT_TRUE(onMarker);
  }
  EXPECT_EQ(door->state, DoorState::Opening);
  EXPECT_EQ(logLines("arena gate Gate: 2 of 5 bots had no free marker").size(), 1u);
  EXPECT_EQ(logLines("arena gate Gate opens: 3 Blues bots").size(), 1u);
  // A gate without a room releases nothing and stays shut.
  door->trigger = nullptr;
  door->state = DoorState::Closed;
  door->startArenaSpawn(AITeam::Blues, 2, WeaponClass::Rifle);
  EXPECT_EQ(door->state, DoorState::Closed);
}

TEST_F(ArenaTest, TheRefereeSeesOnlyClosedGatesAndTheMapsBotCount) {
  EXPECT_TRUE(RefereeRegistries::getClosedArenaDoors().empty());
  EXPECT_EQ(RefereeRegistries::arenaStartEnemyCount(), 0);  // no configuration
  ArenaDoor* a = gate();
  ArenaDoor* b = gate();
  eng::Object* bare = engine.createObject("BareGate");
  auto* c = bare->addComponent<ArenaDoor>();
  engine.createObject("Config")->addComponent<PerArenaConfig>();
  frame();
  EXPECT_FLOAT_EQ(c->moveDistance, ArenaDoor::kDefaultMoveDistance);
  EXPECT_EQ(logLines("ARENA DOOR WITHOUT COLLIDER!!!!").size(), 1u);
  EXPECT_EQ(RefereeRegistries::arenaStartEnemyCount(), 1);
  EXPECT_EQ(ArenaDoor::arenaDoors, (std::vector<ArenaDoor*>{a, b, c}));
  b->beginOpening();
  std::vector<eng::Object*> closed = RefereeRegistries::getClosedArenaDoors();
  std::sort(closed.begin(), closed.end());
  std::vector<eng::Object*> expected{a->object(), c->object()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(closed, expected);
  // Every order of three comes out of the shuffle.
  std::set<std::vector<int>> orders;
  for (int i = 0; i < 200; ++i) {
    std::vector<int> v{0, 1, 2};
    ArenaDoor::Shuffle(v);
    orders.insert(v);
  }
  EXPECT_EQ(orders.size(), 6u);
  engine.destroy(a->object());
  frame();
  EXPECT_EQ(ArenaDoor::arenaDoors, (std::vector<ArenaDoor*>{b, c}));
}

TEST_F(ArenaTest, TheRoomBoxIsTestedInItsOwnAxesAndStrictly) {
  eng::Object* o = engine.createObject("Box");
  o->setPosition({10, 0, 0});
  o->setEulerAngles({0, 90, 0});
  auto* box = o->addComponent<eng::BoxCollider>();
  box->setSize({8, 2, 2});  // 8 m along its own x, which is the world's -z
  struct Case {
    glm::vec3 p;
    bool inside;
  } cases[] = {
      {{10, 0, 3.9f}, true},
      {{10, 0, -3.9f}, true},
      {{13, 0, 0}, false},  // 3 m along the world x is 3 m along its z: outside
      {{10, 0, 4.01f}, false},
      {{10, 0.99f, 0}, true},
      {{10, 1, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ArenaTrigger::PointInOABB(c.p, *box), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
  EXPECT_TRUE(ArenaTrigger::PointInOABBExtendY({10, 1.5f, 0}, *box, 2));
  EXPECT_FALSE(ArenaTrigger::PointInOABBExtendY({10, 2, 0}, *box, 2));
}

}  // namespace
}  // namespace modes_test
