// Network players on real bodies: how fast a body catches up with its
// target, when it snaps, which way it turns, that a dead body holds and a
// driver rides with its vehicle, a vehicle follows the server unless the
// local player drives it; and the game client making, following and removing
// the bodies of the players a game state lists.
#include "characters/body_fixture.h"

#include "characters/spawn/character_content.h"
#include "characters/spawn/characters_manager.h"
#include "net/game_client_install.h"
#include "net/master_replies.h"
#include "net/net_game.h"
#include "net/net_player.h"
#include "net/net_vehicle.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_hooks.h"

#include "characters/body/character_hooks.h"
#include "modes/modes_hooks.h"
#include "net/client_events.h"

namespace {

using body_test::BodyTest;
using net::NetPlayer;

// The client lives in NetGame::Singleton() and in static hooks, which outlast a single test, so
// the reset runs on both sides: before, to drop what an earlier test left, and after, to leave
// nothing for the next.
class NetworkPlayers : public BodyTest {
 protected:
  NetworkPlayers() { net_test::resetNetworkClient(); }
  ~NetworkPlayers() override { net_test::resetNetworkClient(); }

  // A network player's body at the origin facing yaw, with its component.
  NetPlayer& player(float yaw = 0) {
    Character* ch = made(CharacterFigure::assembleFigureBody(engine, glm::vec3(0.0f), false));
    // Marks the body as another player's. The hit reports depend on this difference: a shot by
    // this body queues nothing, the same shot by the local player does.
    ch->bLocalPlayer = false;
    auto* np = ch->object()->addComponent<NetPlayer>();
    // The component is wired by hand here instead of through registerNetPlayer, so each link that
    // step() reads must be set. The link to the character goes both ways: np->ch leads to the body
    // and ch->myNetPlayer leads back from it.
    np->go = ch->object();
    np->ch = ch;
    np->inp = ch->getComponent<CharacterInput>();
    // Current and target yaw start equal, so a test that leaves tgYaw alone sees no turning.
    np->angles.y = yaw;
    np->tgYaw = yaw;
    ch->myNetPlayer = np;
    return *np;
  }
};

TEST_F(NetworkPlayers, ABodyCatchesUpFasterTheFartherBehindAndSnapsFromTenUnits) {
  struct Case {
    const char* name;
    float distance;
    uint32_t flags;
    float moved;  // in one frame of 0.1 s
  };
  // The expected distances are computed from these two speeds, so the loop first asserts that a
  // new body really has them. A changed default then fails there and not as a puzzling distance.
  const float run = 4, sprint = 9.5f;
  const std::vector<Case> cases = {
      {"5 units: run × 0.95 + (5 − 1) × 1.5", 5, 0, (run * 0.95f + 6) * 0.1f},
      {"5 units sprinting", 5, net::PF_Sprinting, (sprint * 0.95f + 6) * 0.1f},
      {"0.3 units: reached exactly", 0.3f, 0, 0.3f},
      {"below 1 unit no catching up", 0.9f, 0, run * 0.95f * 0.1f},
      {"12 units: snaps to the target", 12, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh body at the origin, since the step moves it. It is destroyed at the
    // end of the pass so that bodies don't pile up on the same spot.
    NetPlayer& np = player();
    ASSERT_EQ(np.ch->runSpeed, run);
    ASSERT_EQ(np.ch->sprintSpeed, sprint);
    np.tgPos = {c.distance, 0, 0};
    np.tgFlags = c.flags;
    const glm::vec3 before = np.go->position();
    np.step(0.1f);
    EXPECT_NEAR(glm::length(np.go->position() - before), c.moved, 1e-4);
    EXPECT_EQ(np.inp->bSprint, (c.flags & net::PF_Sprinting) != 0);
    // The counter must be 0 even in the cases that land exactly on the target: the frame in which
    // the body arrives still counts as moving.
    EXPECT_EQ(np.timeSinceDeltaBecameZero, 0) << "moving";
    engine.destroyImmediate(np.go.get());
  }
}

TEST_F(NetworkPlayers, ABodyTurnsTheShortWayAtItsTurnRates) {
  struct Case {
    float from, to, dt;
    float yaw;  // afterwards, in -180..360
  };
  // At 720 degrees a second, 0.01 s allows 7.2 degrees, so 170 becomes 177.2 on its way to -170.
  // In 0.1 s 72 degrees are allowed, more than the gap of 20, and the turn ends on the target.
  for (const Case& c : {Case{170, -170, 0.1f, -170}, Case{170, -170, 0.01f, 177.2f}, Case{-170, 170, 0.01f, -177.2f},
                        Case{10, 30, 0.01f, 17.2f}, Case{0, 90, 1, 90}}) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " in " << c.dt << " s");
    EXPECT_NEAR(net::turnTowards(c.from, c.to, NetPlayer::kTurnDegreesPerSecond * c.dt), c.yaw, 1e-3);
  }
  // The same turn again through step(), which also has to pass the angles on to the character's
  // input. Pitch is slower than yaw: 0.1 s covers only 18 of the 30 degrees.
  NetPlayer& np = player(170);
  np.tgYaw = -170;
  np.tgPitch = 30;
  np.step(0.1f);
  EXPECT_NEAR(np.angles.y, -170, 1e-3) << "20 degrees through 180";
  EXPECT_NEAR(np.inp->pitch, 18, 1e-3) << "pitch at 180 degrees a second";
  EXPECT_NEAR(np.inp->yaw, -170, 1e-3);
  // The body itself started at 170, but player() sets only the component's angles and leaves the
  // input's yaw untouched, hence 0 here.
  EXPECT_NEAR(np.inp->camYaw, 0, 1e-3) << "the yaw before this frame";
}

TEST_F(NetworkPlayers, ADeadBodyHoldsAndADriverRidesWithItsVehicle) {
  // The target lies away in both position and yaw, so a step that overlooked the zero health would
  // show in either check.
  NetPlayer& dead = player(0);
  dead.ch->health = 0;
  dead.tgPos = {5, 0, 0};
  dead.tgYaw = 90;
  dead.step(0.1f);
  EXPECT_EQ(dead.go->position(), glm::vec3(0.0f));
  EXPECT_EQ(dead.angles.y, 0);

  NetPlayer& driver = player(0);
  eng::Object* jeep = engine.createObject("Jeep");
  jeep->setPosition({30, 1, 4});
  auto* nv = jeep->addComponent<net::NetVehicle>();
  // Starts above zero so that the reset by the driver's step can be seen. The driver's own target
  // of (5, 0, 0) must be ignored in favour of the vehicle's position.
  nv->timeSinceHasNoDriver = 3;
  driver.myNetVehicle = nv;
  driver.tgPos = {5, 0, 0};
  driver.step(0.1f);
  EXPECT_EQ(driver.go->position(), glm::vec3(30, 1, 4));
  EXPECT_EQ(nv->timeSinceHasNoDriver, 0);
}

TEST_F(NetworkPlayers, AVehicleFollowsTheServerUnlessTheLocalPlayerDrivesIt) {
  eng::Object* o = engine.createObject("Jeep");
  o->setPosition({10, 0, 0});
  auto* rb = o->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  auto* v = o->addComponent<Vehicle>();
  v->rb = rb;
  auto* nv = o->addComponent<net::NetVehicle>();
  nv->veh = v;
  engine.setFixedDeltaTime(0.02f);
  // No owner yet, so the server leads: the body turns kinematic, moves from x = 10 to 9 and the
  // driverless time grows by one fixed step of 0.02 s.
  nv->fixedUpdate();
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_NEAR(o->position().x, 9, 1e-3) << "a tenth of the way to the server's (0, 0, 0)";
  EXPECT_NEAR(nv->timeSinceHasNoDriver, 0.02f, 1e-5);

  // The qualified name is needed because the fixture's own player() hides the base one, which
  // makes the local player. With that owner the second update has to undo the kinematic state and
  // leave both position and time as they were.
  v->owner = BodyTest::player(glm::vec3(0.0f));
  nv->fixedUpdate();
  EXPECT_FALSE(rb->isKinematic()) << "the local driver's vehicle keeps its own physics";
  EXPECT_NEAR(o->position().x, 9, 1e-3);
  EXPECT_NEAR(nv->timeSinceHasNoDriver, 0.02f, 1e-5);
  net::installGameClient();
  EXPECT_NEAR(VehicleNetHooks::timeSinceHasNoDriver(*v), 0.02f, 1e-5) << "what the vehicle's doors ask";
}

TEST_F(NetworkPlayers, TheGameStateMakesFollowsAndRemovesTheBodies) {
  net::installGameClient();
  ASSERT_NE(builtin_characters::ensureManager(engine), nullptr) << "the built-in characters";
  net::NetGame& game = net::NetGame::Singleton();
  bool created = false;
  net::NetPlayerEntry& entry = game.registerNetPlayer(3, created, AITeam::None);
  ASSERT_TRUE(created);
  // Both this pointer and the entry reference belong to the game's player list, so neither may be
  // used once the entry has been removed below.
  NetPlayer* np = entry.np.get();
  ASSERT_NE(np, nullptr);
  ASSERT_TRUE(np->ch.alive());
  EXPECT_EQ(np->ch->myNetPlayer.get(), np);
  EXPECT_FALSE(np->ch->bSprintLimitEnabled);
  EXPECT_EQ(np->ch->getNetClientId(), 3);
  np->tgPos = {2, 0, 0};
  // With a run speed of 4 the 2 units take about half a second, which leaves roughly another half
  // for the standing time to pass 0.25.
  seconds(1);
  EXPECT_NEAR(np->go->position().x, 2, 0.05);
  EXPECT_GT(np->timeSinceDeltaBecameZero, 0.25f) << "standing again";

  // A body destroyed by other means takes its entry with it.
  engine.destroyImmediate(np->go.get());
  // Destroying the body doesn't shorten the list by itself here; the entry is expected gone after
  // this call.
  game.removePlayersMarkedForDelete();
  EXPECT_TRUE(game.players().empty());
}

// The local player's hits on another player's body or vehicle reach the
// server under their network ids, another body's hits are not reported, and
// the modes' requests (a respawn at a point, a disguise prop) are sent.
TEST_F(NetworkPlayers, TheLocalPlayersHitsAndRequestsReachTheServer) {
  net::installGameClient();
  net::NetGame& game = net::NetGame::Singleton();
  net::NetGame::setState(net::NetGameState::Playing);
  Character* local = BodyTest::player(glm::vec3(5, 0, 0));
  NetPlayer& other = player();
  // The ids 7 and 12 differ, so an event that carried the wrong one of the two would be noticed.
  other.playerID = 7;
  eng::Object* o = engine.createObject("Jeep");
  auto* v = o->addComponent<Vehicle>();
  v->networkedID = 12;
  struct Case {
    const char* what;
    std::function<void()> report;
    int type;  // CE_None: nothing queued
    int id;    // the id at the head of the event's data; -1: not an id
  };
  const std::vector<Case> cases = {
      {"a shot", [&] { CharacterNetHooks::onCharacterHitCharacter(local, other.ch.get(), 30); }, net::CE_HitPlayer, 7},
      {"the other body's shot", [&] { CharacterNetHooks::onCharacterHitCharacter(other.ch.get(), local, 30); },
       net::CE_None, 0},
      {"a rocket on the body", [&] { CharacterNetHooks::onRocketHitCharacter(local, other.ch.get(), 250); },
       net::CE_MyRocketHitPlayer, 7},
      {"a rocket on the vehicle", [&] { CharacterNetHooks::onRocketHitVehicle(local, v, 250); },
       net::CE_MyRocketHitVehicle, 12},
      {"the other body's rocket", [&] { CharacterNetHooks::onRocketHitVehicle(other.ch.get(), v, 250); }, net::CE_None,
       0},
      {"a shot on the vehicle", [&] { CharacterNetHooks::onLocalPlayerHitVehicle(v, 20, ItemType::WP_Ak47); },
       net::CE_VehicleHitByPlayer, 12},
      {"a disguise prop", [] { ModesNetHooks::sendPlayerTryToGetIntoProp(5); }, net::CE_Prop_Enter, 5},
      {"a respawn at a point", [] { ModesNetHooks::requestRespawnAtPos({1, 2, 3}); }, net::CE_RequestRespawnAtPos, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that the count of 0 or 1 speaks of this report alone.
    game.eventsQueue.Clear();
    c.report();
    if (c.type == net::CE_None) {
      EXPECT_EQ(game.eventsQueue.pendingCount(), 0u);
      continue;
    }
    ASSERT_EQ(game.eventsQueue.pendingCount(), 1u);
    const net::NetEventData e = game.eventsQueue.pendingAt(0);
    EXPECT_EQ(e.type, c.type);
    if (c.id < 0) continue;
    ASSERT_GE(e.data.size(), 2u);
    // Ids travel as 16 bits with the low byte first: 12 arrives as the bytes 12 and 0.
    EXPECT_EQ(e.data[0] | e.data[1] << 8, c.id);
  }
  net::NetGame::setState(net::NetGameState::Offline);
}

}  // namespace
