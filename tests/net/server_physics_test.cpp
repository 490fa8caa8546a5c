// The server's physics objects, vehicles and game zone on a headless engine:
// easing 10 → 9 → 8.1 units, the templates by index, the hand-over of the
// server's last velocities, ids above 32,767 in spawn events and blocks, the
// client's block without destroyed objects, a zone that moves only while on,
// and the element events that find or register their element.
#include "net/game_server_messages.h"

#include "core/core.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "modes/game_zone.h"
#include "modes/net_element.h"
#include "modes/zone_markers.h"
#include "net/net_game.h"
#include "net/net_phys_models_manager.h"

#include <gtest/gtest.h>

namespace {

using net::NetGame;
using net::NetPhysObj;
using net_test::Ev;

// A map's element that records the server's commands.
class CommandedElement : public NetElement {
  ENG_TYPE(CommandedElement, NetElement)

 public:
  std::vector<ElementParm> commands;
  void onNetCommand(ElementParm ec) override { commands.push_back(ec); }
};

class ServerPhysics : public ::testing::Test {
 protected:
  ServerPhysics() { net_test::resetNetworkClient(); }
  ~ServerPhysics() override {
    Core::UnloadAllSystems();
    System_GameZone::gameZone.reset();
    net_test::resetNetworkClient();
  }
  NetGame& game() { return NetGame::Singleton(); }
  void frame(float dt = 1.0f / 60.0f) { engine.step(dt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The server's physics block alone, as parsePhysState reads it.
  void serverBlock(const net_test::Physics& p) {
    std::vector<uint8_t> body = net_test::stateBody(0, {}, {}, 100, 2, p);
    net::ByteReader r(body);
    r.seek(8);  // past the header fields, the empty player list and the physics flag
    game().parsePhysState(r);
  }
  void events(const std::vector<std::vector<uint8_t>>& list) {
    net::ByteWriter w;
    w.writeU8(static_cast<uint8_t>(list.size()));
    w.writeU16(static_cast<uint16_t>(game().lastAckedServerEvent + 1));
    for (const auto& e : list) w.writeBytes(e.data(), e.size());
    const std::vector<uint8_t> bytes = net_test::bytesOf(w);
    net::ByteReader r(bytes);
    game().parsePendingServerEvents(r);
  }

  eng::LogCapture log;
  eng::Engine engine;
};

TEST_F(ServerPhysics, AFollowedObjectEasesATenthAFrameAndASimulatedOneKeepsItsPhysics) {
  eng::Object* o = engine.createObject("Crate");
  o->setPosition({10, 0, 0});
  auto* rb = o->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  auto* phys = o->addComponent<NetPhysObj>();
  phys->setTargetPos(0, 0, 0);
  phys->setTargetEU(0, 90, 0);
  EXPECT_EQ(phys->rb.get(), rb);
  frame();
  EXPECT_NEAR(o->position().x, 9, 1e-4);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_NEAR(o->eulerAngles().y, 9, 0.01);
  frame();
  EXPECT_NEAR(o->position().x, 8.1, 1e-4);
  phys->bSyncedByMe = true;
  frame();
  EXPECT_FALSE(rb->isKinematic());
  EXPECT_NEAR(o->position().x, 8.1, 1e-3) << "the local physics moves it now";
}

TEST_F(ServerPhysics, SpawnsTakeTheirTemplateAndTheBlocksHandTheObjectsOver) {
  EXPECT_EQ(net::NetPhysModelsManager::getPrefabSave(0), nullptr) << "no manager";
  net::NetPhysModelsManager::createWithStandIns(engine);
  for (const auto& [index, present] : std::vector<std::pair<int, bool>>{{-1, false}, {0, true}, {2, true}, {3, false}})
    EXPECT_EQ(net::NetPhysModelsManager::getPrefabSave(index) != nullptr, present) << index;

  // Spawn events: an id above 32,767 and one with a missing template.
  events({Ev(50).u16(40000).u8(2).half(1).half(2).half(3).half(0).half(90).half(0),
          Ev(48).u16(7).u8(9).half(0).half(0).half(0), Ev(48).u16(8).u8(0).half(5).half(0).half(0)});
  EXPECT_EQ(log.entries().size() > 0, true);
  int received = 0;
  for (const auto& e : log.entries()) received += e.message == "PHYS SPAWN RECEIVED";
  EXPECT_EQ(received, 3) << "logged for every occurrence";
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "netSpawnPhys: failed to instantiate model 9!"));
  ASSERT_EQ(game().allPhysObjs.size(), 2u);
  NetPhysObj* ball = game().findNetPhysObj(40000);
  ASSERT_NE(ball, nullptr);
  EXPECT_NEAR(ball->object()->position().y, 2, 0.01);
  EXPECT_NEAR(ball->object()->eulerAngles().y, 90, 0.1);
  ASSERT_TRUE(ball->rb.alive());

  // The server names velocities first, then hands the ball to this client:
  // its body goes on with them. An unknown id is skipped, the rest is read.
  serverBlock({{}, {{999}, {40000, {1, 2, 3}, {0, 0, 0}, {4, 0, 0}, {0, 1, 0}}}});
  EXPECT_FALSE(ball->bSyncedByMe);
  EXPECT_EQ(ball->velocity, eng::Vec3(4, 0, 0));
  serverBlock({{999, 40000}, {}});
  EXPECT_TRUE(ball->bSyncedByMe);
  ASSERT_EQ(game().syncedByMe.size(), 1u);
  EXPECT_NEAR(ball->rb->velocity().x, 4, 1e-3);
  EXPECT_NEAR(ball->rb->angularVelocity().y, 1, 1e-3);
  // Listed again: its own motion stays (no second hand-over).
  ball->rb->setVelocity({0, 0, 1});
  serverBlock({{40000}, {{40000, {1, 2, 3}, {}, {9, 9, 9}, {}}}});
  EXPECT_NEAR(ball->rb->velocity().z, 1, 1e-3);
  frame();
  EXPECT_FALSE(ball->rb->isKinematic());

  // A cut block is an error.
  std::vector<uint8_t> cut = {1, 0x40};
  net::ByteReader r(cut);
  EXPECT_THROW(game().parsePhysState(r), net::NetGameError);
}

TEST_F(ServerPhysics, TheClientsBlockListsTheLiveSimulatedObjectsOnly) {
  net::NetPhysModelsManager::createWithStandIns(engine);
  for (int id : {1, 2, 3, 4}) game().netSpawnPhys(id, 0, static_cast<float>(id), 0, 0, 0, 0, 0);
  serverBlock({{1, 2, 3, 4}, {}});
  ASSERT_EQ(game().syncedByMe.size(), 4u);
  game().findNetPhysObj(2)->object()->setPosition({2, 5, 0});
  engine.destroyImmediate(game().findNetPhysObj(3)->object());
  engine.destroyImmediate(game().findNetPhysObj(2)->object());
  net::ByteWriter w;
  game().sendPhysState(w);
  const std::vector<uint8_t> bytes = net_test::bytesOf(w);
  net::ByteReader r(bytes);
  ASSERT_EQ(r.readU8(), 2);
  EXPECT_EQ(r.readU16(), 1);
  EXPECT_NEAR(net::BinaryUtils::readHalfVec(r).x, 1, 0.01);
  for (int v = 0; v < 3; ++v) net::BinaryUtils::readHalfVec(r);
  EXPECT_EQ(r.readU16(), 4);
  EXPECT_EQ(game().allPhysObjs.size(), 2u);
}

TEST_F(ServerPhysics, TheZoneMovesOnlyWhileOnAndItsServiceIsReloadedOnce) {
  registerGameZoneScene(engine);
  // A map that removes its zone: the network game brings it back once.
  engine.createObject("NoZone")->addComponent<DeleteGameZone>();
  events({Ev(82).half(100).half(-2), Ev(80).half(10).half(0).half(20)});
  game().updateNetGameZone(1);
  EXPECT_EQ(game().net_gzRadius, 100) << "off: the radius stays";
  events({Ev(81).u8(1)});
  EXPECT_TRUE(game().gameZoneLoadRequested);
  EXPECT_TRUE(Core::IsSystemLoaded<System_GameZone>());
  EXPECT_EQ(engine.find("NoZone"), nullptr);
  frames(3);
  ASSERT_TRUE(System_GameZone::gameZone.alive());
  for (int i = 0; i < 4; ++i) game().updateNetGameZone(0.5f);
  EXPECT_NEAR(game().net_gzRadius, 96, 1e-4);
  EXPECT_NEAR(System_GameZone::gameZone->radius, 96, 1e-4);
  EXPECT_NEAR(System_GameZone::gameZone->object()->position().x, 10, 0.01);
  events({Ev(81).u8(0)});
  game().updateNetGameZone(1);
  EXPECT_NEAR(game().net_gzRadius, 96, 1e-4);
  EXPECT_EQ(log.entries().end() - log.entries().begin() > 0, true);
  int reloads = 0;
  events({Ev(81).u8(1)});
  for (const auto& e : log.entries()) reloads += e.message.find("loaded again") != std::string::npos;
  EXPECT_EQ(reloads, 1);
}

TEST_F(ServerPhysics, ElementEventsFindOrRegisterTheirElementAndCommandsNeedOne) {
  // A map's element that hears commands, and events for it and for an id no element has.
  auto* door = engine.createObject("Gate")->addComponent<CommandedElement>();
  door->netElementID = 2;
  frame();
  events({Ev(44).u16(2).u8(1), Ev(44).u16(9).u8(2), Ev(68).u16(9).vec(1, 2, 3), Ev(70).u16(9).vec(0, 90, 0),
          Ev(71).u16(2).vec(2, 2, 2), Ev(42).u16(4).u16(1).vec(0, 0, 0).u8(0).u8(0).u8(0), Ev(43).u16(4)});
  EXPECT_EQ(door->commands, std::vector<ElementParm>{ElementParm::EP_MoveCommand_Open});
  EXPECT_EQ(door->object()->localScale(), glm::vec3(2.0f));
  NetElement* made = NetElement::getNetElementByID(9);
  ASSERT_NE(made, nullptr) << "a position for an unknown id registers the element";
  EXPECT_EQ(made->object()->name(), "Element9");
  EXPECT_EQ(made->object()->position(), glm::vec3(1, 2, 3));
  EXPECT_NEAR(made->object()->eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(NetElement::getNetElementByID(4), nullptr) << "spawn and remove events change nothing";
  EXPECT_EQ(game().lastAckedServerEvent, 7);
}

}  // namespace
