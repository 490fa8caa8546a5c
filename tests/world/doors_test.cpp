// Hinged doors: use by the player offline and online, swinging and carving,
// the lookups bots and the multiplayer client use; the rising gate.
#include "world/doors.h"

#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/camera.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Drives hinged doors and a rising gate through a real engine stepped by hand, and checks their
// angle, state, carving and reported events. The fixture points the global door hooks at its own
// vectors, so registrations land in registered, and opening and closing events in sent. Tests use
// a door as the player does, or call its start methods as a bot or server event would, then pass
// time with frame(). Gate adds a main camera whose position sets the gate off. Hooks, network
// state and game speed are global, so the destructor puts them back for the next test.
class Doors : public ::testing::Test {
 protected:
  Doors() {
    doorHooks().onDoorStartedOpening = [this](std::uint16_t id) { sent.push_back({6, id}); };
    doorHooks().onDoorStartedClosing = [this](std::uint16_t id) { sent.push_back({7, id}); };
    doorHooks().registerInteraction = [this](eng::Component* c) { registered.push_back(c); };
    doorHooks().unregisterInteraction = [this](eng::Component* c) { std::erase(registered, c); };
    doorHooks().playGateOpen = [this](const glm::vec3&) { ++gateSounds; };
  }
  ~Doors() override {
    // The hooks capture this, so they go before the members do: engine is declared first and
    // destroyed last, when sent and registered no longer exist.
    doorHooks() = {};
    gameHooks = {};
    RunningGame::reset();
    System_Main::ResetGameSpeed();
  }

  // The id is set before the first step, and that step runs before the door is returned. Callers
  // therefore get a door that has already started and registered, and doors start in the order
  // they are created.
  Door* door(const glm::vec3& at, int id = 1) {
    eng::Object* o = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Door");
    o->setPosition(at);
    auto* d = o->addComponent<Door>();
    d->netDoorID = id;
    frame();
    return d;
  }
  void frame(float dt = 0.1f) { engine.step(dt); }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) frame(dt);
  }
  static bool carving(const Door& d) { return d.nmo && d.nmo->enabled() && d.nmo->carving(); }

  struct Event {
    int code;
    std::uint16_t id;
    bool operator==(const Event&) const = default;
  };
  eng::Engine engine;
  eng::LogCapture log;
  std::vector<Event> sent;
  std::vector<eng::Component*> registered;
  int gateSounds = 0;
};

TEST_F(Doors, UseOpensSwingsCarvesAndClosesAgain) {
  Door* d = door({3, 1, 2});
  ASSERT_EQ(registered, std::vector<eng::Component*>{d});
  ASSERT_NE(d->nmo, nullptr);
  EXPECT_FALSE(carving(*d)) << "a closed door leaves the mesh alone";
  EXPECT_EQ(d->GetHint(), "OPEN");
  EXPECT_TRUE(d->GetState());
  EXPECT_EQ(d->GetInteractionablePosition(), glm::vec3(3, 1, 2)) << "the centre of the renderer's box";

  d->OnLocalPlayerInteraction();
  EXPECT_EQ(d->state, DoorState::Opening);
  // The leaf opens at 80 degrees per second: 0.5 s gives 40, and the 0.625 s that follow add 50 to
  // reach 90.
  frame(0.5f);
  EXPECT_NEAR(d->curAngle, 40.0f, 1e-4);
  EXPECT_NEAR(d->object()->localEulerAngles().y, 40.0f, 1e-3);
  EXPECT_EQ(d->GetHint(), "") << "no hint while moving";
  EXPECT_FALSE(d->GetState());
  d->OnLocalPlayerInteraction();
  EXPECT_EQ(d->state, DoorState::Opening) << "using a moving door does nothing";
  EXPECT_FALSE(carving(*d));

  frame(0.625f);  // 1.125 s in all
  EXPECT_EQ(d->state, DoorState::Open);
  EXPECT_EQ(d->curAngle, 90.0f);
  EXPECT_NEAR(d->object()->localEulerAngles().y, 90.0f, 1e-3) << "the leaf ends fully open";
  EXPECT_TRUE(carving(*d)) << "an open door is cut out of the navigation mesh";
  EXPECT_EQ(d->GetHint(), "CLOSE");

  d->OnLocalPlayerInteraction();
  EXPECT_EQ(d->state, DoorState::Closing);
  // Closing is slower than opening, 45 degrees per second, so the full way back takes 2 s.
  frame(1.0f);
  EXPECT_NEAR(d->curAngle, 45.0f, 1e-4);
  EXPECT_EQ(d->GetHint(), "") << "a closing door shows no hint until it has closed";
  EXPECT_TRUE(carving(*d)) << "still carving while it closes";
  frame(1.0f);
  EXPECT_EQ(d->state, DoorState::Closed);
  EXPECT_EQ(d->curAngle, 0.0f);
  EXPECT_NEAR(d->object()->localEulerAngles().y, 0.0f, 1e-3);
  EXPECT_FALSE(carving(*d));
  EXPECT_TRUE(sent.empty()) << "offline no event is sent";

  // Door::doors is static and outlives the engine, so a destroyed door has to take itself off that
  // list as well as unregister.
  engine.destroyImmediate(d->object());
  EXPECT_TRUE(registered.empty());
  EXPECT_TRUE(Door::doors.empty());
}

TEST_F(Doors, OnlineEachUseSendsExactlyOneEventAndBotsOrServerSendNone) {
  RunningGame::netState = 3;
  // 65535 is the largest id a 16-bit event can carry, which shows that the int netDoorID reaches
  // the hook uncut.
  Door* d = door({0, 0, 0}, 65535);
  d->OnLocalPlayerInteraction();
  d->OnLocalPlayerInteraction();  // moving: ignored
  // 12 steps of 0.1 s pass the 1.125 s of opening, so the next use finds an open door and closes
  // it.
  frames(12);
  d->OnLocalPlayerInteraction();
  EXPECT_EQ(sent, (std::vector<Event>{{6, 65535}, {7, 65535}}));

  frames(21);
  ASSERT_EQ(d->state, DoorState::Closed);
  d->startOpening();  // a bot or a server event
  // One step opens the leaf to 8 degrees. Closing takes 4.5 degrees a step, so two steps are
  // enough from there, while a start from 90 would need twenty.
  frame();
  d->startClosing();  // turns round from where it is
  frames(2);
  EXPECT_EQ(d->state, DoorState::Closed);
  EXPECT_EQ(sent.size(), 2u);

  RunningGame::netState = 2;  // connecting, not playing
  d->OnLocalPlayerInteraction();
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(Doors, DoorsSwingWhileTheGameSpeedIsLowButNotWhenEngineTimeStops) {
  Door* d = door({0, 0, 0});
  // Hinged doors ignore the game speed: at speed 0 they still turn 40 degrees in 0.5 s. Only the
  // engine's time scale holds them.
  System_Main::SetGameSpeed(0.0f);
  d->startOpening();
  frame(0.5f);
  EXPECT_NEAR(d->curAngle, 40.0f, 1e-4);
  engine.setTimeScale(0.0f);
  frame(0.5f);
  EXPECT_NEAR(d->curAngle, 40.0f, 1e-4);
}

TEST_F(Doors, LookupsByIdDistanceAndHitObject) {
  Door* a = door({0, 0, 0}, 10);
  Door* b = door({0, 0, 1.5f}, 11);
  Door* c = door({0, 0, -1.5f}, 12);
  EXPECT_EQ(Door::findDoorForID(11), b);
  EXPECT_EQ(Door::findDoorForID(99), nullptr) << "a server event for an unknown door is ignored";

  struct Case {
    glm::vec3 at;
    float max;
    bool onlyClosed;
    Door* expected;
  };
  const glm::vec3 mid{0, 0, 0.75f};
  // The door counts as not closed from this call on, without a step, so the onlyClosed cases below
  // must pass over it.
  a->startOpening();
  // The limit is exclusive and ties go to the door that started first. From z = 3.5, door b at 1.5
  // is exactly 2 away and is refused; from 3.4 it is 1.9 away and is found.
  const Case cases[] = {
      {{0, 0, 0}, 2.0f, false, a},
      {{0, 0, 0}, 2.0f, true, b},      // b and c tie at 1.5: b started first
      {{0, 0, 3.5f}, 2.0f, false, nullptr},  // b at exactly 2 is not closer than 2
      {{0, 0, 3.4f}, 2.0f, false, b},
      {mid, 2.0f, false, a},           // a and b tie: the earlier door wins
      {mid, 2.0f, true, b},
      {{0, 5, 0}, 2.0f, false, nullptr},  // 3-D distance
  };
  for (const Case& k : cases)
    EXPECT_EQ(Door::findNearestDoor(k.at, k.max, k.onlyClosed), k.expected)
        << k.at.x << "," << k.at.y << "," << k.at.z << " only closed " << k.onlyClosed;

  eng::Object* leaf = engine.createObject("Leaf");
  leaf->setParent(c->object());
  EXPECT_EQ(Door::doorOfHitObject(leaf), c) << "a ray that hits a child part finds the door on the parent";
  EXPECT_EQ(Door::doorOfHitObject(c->object()), c);
  EXPECT_EQ(Door::doorOfHitObject(engine.createObject("Wall")), nullptr);
}

TEST_F(Doors, WithoutTheInteractionServiceDoorsStillMove) {
  doorHooks().registerInteraction = nullptr;
  Door* d = door({0, 0, 0});
  EXPECT_TRUE(registered.empty());
  d->startOpening();
  frames(12);
  EXPECT_EQ(d->state, DoorState::Open);
  engine.destroyImmediate(d->object());  // nothing to unregister
}

class Gate : public Doors {
 protected:
  Gate() {
    cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<eng::Camera>();
    cam->setPosition({0, 50, 100});
  }
  SmartDistanceSensingDoor* gate(bool withCollider) {
    eng::Object* o = engine.createObject("Gate");
    // The collider is in place before the gate component starts, because the gate takes its rise
    // from the box height, here 3.
    if (withCollider) o->addComponent<eng::BoxCollider>()->setSize({4, 3, 0.5f});
    auto* g = o->addComponent<SmartDistanceSensingDoor>();
    frame();
    return g;
  }
  eng::Object* cam = nullptr;
};

TEST_F(Gate, RisesOnceWhenTheCameraIsNearAndStopsAtItsTopHeight) {
  SmartDistanceSensingDoor* g = gate(true);
  EXPECT_FLOAT_EQ(g->moveDistance, 3.0f) << "the height of the collider's box";
  frames(3);
  EXPECT_EQ(g->state, DoorState::Closed) << "the camera is far away";

  cam->setPosition({19.9f, 500, 0});  // high above, but horizontally near
  // The step that senses the camera only changes the state and plays the sound. The rise begins
  // with the next step at 10 units per second, so 0.25 s gives 2.5; the 0.1 s spent here adds
  // nothing.
  frame();
  EXPECT_EQ(g->state, DoorState::Opening);
  EXPECT_EQ(gateSounds, 1);
  frame(0.25f);
  EXPECT_NEAR(g->object()->position().y, 2.5f, 1e-4);
  // Another 2.5 would lead to 5, but the rise is cut off at moveDistance.
  frame(0.25f);
  EXPECT_EQ(g->state, DoorState::Open);
  EXPECT_NEAR(g->object()->position().y, 3.0f, 1e-4) << "the gate ends at its top height";
  cam->setPosition({100, 0, 100});
  frames(5);
  EXPECT_EQ(g->state, DoorState::Open) << "open for good";
  EXPECT_NEAR(g->object()->position().y, 3.0f, 1e-4);
  EXPECT_EQ(gateSounds, 1);
}

TEST_F(Gate, WithoutAColliderItRisesTwoAndPausedItNeitherOpensNorMoves) {
  SmartDistanceSensingDoor* g = gate(false);
  EXPECT_TRUE(log.contains("SmartDistanceSensingDoor DOOR WITHOUT COLLIDER!!!!"));
  EXPECT_EQ(g->moveDistance, 2.0f);

  // A speed this close to zero already counts as paused: the camera is 5 away, yet the gate stays
  // closed until the speed returns.
  System_Main::SetGameSpeed(0.005f);
  cam->setPosition({0, 0, 5});
  frames(3);
  EXPECT_EQ(g->state, DoorState::Closed);
  System_Main::SetGameSpeed(1.0f);
  // This step opens the gate and the next raises it by 10 * 0.1 = 1. Unlike a hinged door, it then
  // stays there while the game speed is 0.
  frame();
  frame(0.1f);
  System_Main::SetGameSpeed(0.0f);
  frames(5);
  EXPECT_NEAR(g->object()->position().y, 1.0f, 1e-4);
  System_Main::SetGameSpeed(0.5f);
  frame(0.4f);  // 2 units more at half speed: capped at the top
  EXPECT_EQ(g->state, DoorState::Open);
  EXPECT_NEAR(g->object()->position().y, 2.0f, 1e-4);
}

}  // namespace
