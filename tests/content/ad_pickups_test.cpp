// Rewarded-ad pickups in a small scene: a floor with a navigation mesh, goal
// points of both teams and random-target markers, the real local player and
// the inventory and gold services. Placement counts by pass, the dialog the
// player walks into and out of, and what each reward gives.

#include "survival/survival_fixture.h"

#include "content/ad_pickups.h"
#include "bots/ai_manager.h"
#include "bots/bot_hooks.h"
#include "bots/bot_markers.h"
#include "bots/character_ai.h"
#include "characters/body/figure.h"
#include "characters/player/player_character.h"
#include "characters/player/player_extras.h"
#include "characters/player/player_hooks.h"

#include "engine/nav/nav_source.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui.h"

namespace content_test {
namespace {

// Follows ad pickups from placement to reward on a flat floor with a navigation mesh. A manager
// draws spots from goal points and random-target markers and places pickups there; a pickup opens
// the one shared dialog when the local player walks in, and ClickedWatch gives the reward of the
// pickup the dialog was shown for. Tests fill bluePoints, redPoints and the markers before a frame
// runs, because the manager places its pickups in that frame. Hooks and statics outlast a test, so
// the destructor clears them.
class AdPickups : public survival_test::SurvivalTest {
 protected:
  AdPickups() {
    declareBotServices();
    weaponWorld();
    eng::Object* root = engine.createObject("StaticWorldParent");
    // The box is centred at -0.5 with a half height of 0.5, so its top is at y = 0. It must exist
    // under the root before the mesh is built from it.
    engine.createObject("Ground", root)->addComponent<eng::NavGeometry>()->addBox({0, -0.5f, 0}, {50, 0.5f, 50});
    EXPECT_TRUE(root->addComponent<eng::NavMeshSurface>()->buildNavMesh());
    bots = engine.createObject("AIManager")->addComponent<AIManager>();
    CharacterFigure::figureTemplate(engine);
    engine.createObject("AdsFramework")->addComponent<AdsFramework>();
    dialog = buildAdPickupDialog(engine, nullptr);
    // Reads the lists at each draw, so points added later count too. A team other than Blues gets
    // the red list, and an empty list gives null, which places nothing. The index stays valid
    // because rangeInt leaves out its upper bound.
    BotModeHooks::randomGoalPointForTeam = [this](AITeam team) -> eng::Object* {
      const auto& points = team == AITeam::Blues ? bluePoints : redPoints;
      if (points.empty()) return nullptr;
      return points[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(points.size())))];
    };
  }
  ~AdPickups() override {
    AI_RandomTarget::all.clear();
    // The goal-point hook holds this fixture's pointer and must not outlive it. The same goes for
    // the air drop hook, which refers to a local variable of its test.
    BotModeHooks::resetAll();
    PlayerExtrasHooks::reset();
    resetAllPlayerHooks();
    // Takes back the netState that the online test sets.
    RunningGame::reset();
    AIManager::stats = {0, 0, 0};
  }

  eng::Object* marker(const glm::vec3& at) {
    eng::Object* o = engine.createObject("Marker");
    o->setPosition(at);
    return o;
  }
  void randomTargets(int n) {
    // Twenty markers give x from -20 to 18 in steps of 2, all above the floor.
    for (int i = 0; i < n; ++i) marker({-20.0f + 2.0f * static_cast<float>(i), 0.5f, 20})->addComponent<AI_RandomTarget>();
    frame();  // markers join their list when they start
  }
  // The local player's body with its real controller.
  PlayerCharacter* localPlayer(const glm::vec3& at) {
    Character* body = CharacterFigure::assembleFigureBody(engine, at, true);
    auto* pc = body->object()->addComponent<PlayerCharacter>();
    frame();
    return pc;
  }
  // A pickup of one type standing on the floor.
  AdPickup* pickupAt(AdPickupType type, const glm::vec3& at) {
    ManagerAdPickups* m = addAdPickupManager(engine, nullptr);
    // With one type left, the random spawn can only make that one. The list belongs to this
    // manager, which is thrown away below.
    m->pfbs.erase(std::remove_if(m->pfbs.begin(), m->pfbs.end(), [&](const auto& h) { return h->type != type; }),
                  m->pfbs.end());
    EXPECT_TRUE(m->spawnRandomAtWithRay(at));
    // Destroyed before a frame runs, so the manager never does its own placement passes and the
    // scene gets just this one pickup.
    engine.destroyImmediate(m->object());
    AdPickup* made = nullptr;
    // With several pickups of the type, the last one found is returned; with none, null, so
    // callers should check.
    for (AdPickup* p : engine.findObjectsOfType<AdPickup>())
      if (p->type == type) made = p;
    frame();
    return made;
  }

  std::vector<eng::Object*> bluePoints, redPoints;
  AIManager* bots = nullptr;
  DialogAdPickup* dialog = nullptr;
};

TEST_F(AdPickups, ThreePassesOfTenTriesAtDistinctMarkers) {
  for (int i = 0; i < 3; ++i) bluePoints.push_back(marker({5.0f * static_cast<float>(i), 0.5f, -10}));
  randomTargets(20);
  ManagerAdPickups* m = addAdPickupManager(engine, nullptr);
  frame();
  // A point that already has a pickup is not used again, so ten tries over three points stop at 3.
  EXPECT_EQ(m->placedPerPass[0], 3) << "three goal points, drawn ten times";
  // The passes run in the order Blues points, random targets, Reds points. The third places
  // nothing here, so the second must account for the rest of the pickups.
  EXPECT_EQ(m->placedPerPass[1], static_cast<int>(engine.findObjectsOfType<AdPickup>().size()) - 3);
  EXPECT_LE(m->placedPerPass[1], 10);
  // Ten draws from twenty markers hit about 8 different ones on average: 20 * (1 - 0.95^10). The
  // bounds leave room on both sides.
  EXPECT_GE(m->placedPerPass[1], 5) << "ten draws from twenty markers";
  EXPECT_EQ(m->placedPerPass[2], 0) << "no Reds goal points";
  for (const AdPickup* p : engine.findObjectsOfType<AdPickup>()) {
    EXPECT_NEAR(p->object()->position().y, 0.4f, 1e-3f) << "on the ground, raised 0.4 m";
    EXPECT_TRUE(p->object()->activeSelf());
  }
  EXPECT_TRUE(log.contains("ad pickups: "));

  // A marker above nothing gets no pickup.
  redPoints.push_back(marker({300, 0.5f, 300}));
  m->placeAll();
  EXPECT_EQ(m->placedPerPass[2], 0);
}

TEST_F(AdPickups, OnlineNoFriendlyBotIsPlaced) {
  randomTargets(20);
  // Set before the frame in which the manager places its pickups.
  RunningGame::netState = 3;
  ManagerAdPickups* m = addAdPickupManager(engine, nullptr);
  // Only the friendly bot is left, so pickups of other types cannot hide that it was refused.
  m->pfbs.erase(std::remove_if(m->pfbs.begin(), m->pfbs.end(),
                               [](const auto& h) { return h->type != AdPickupType::FriendlyBot; }),
                m->pfbs.end());
  frame();
  EXPECT_EQ(m->placedPerPass[1], 0);
  EXPECT_TRUE(engine.findObjectsOfType<AdPickup>().empty());
}

TEST_F(AdPickups, WalkingInOpensTheDialogWithItsTitleAndWalkingOutHidesIt) {
  PlayerCharacter* pc = localPlayer({0, 0.1f, -8});
  struct Case {
    AdPickupType type;
    const char* title;
  };
  const std::vector<Case> cases = {
      {AdPickupType::Flamer, "WATCH VIDEO TO RECEIVE FLAMETHROWER"},
      {AdPickupType::Bazooka, "WATCH VIDEO TO RECEIVE BAZOOKA"},
      {AdPickupType::SniperRifle, "WATCH VIDEO TO RECEIVE SNIPER RIFLE"},
      {AdPickupType::FriendlyBot, "WATCH VIDEO TO SPAWN FRIENDLY BOT"},
      {AdPickupType::Heal, "WATCH VIDEO TO HEAL YOURSELF"},
      {AdPickupType::AirDrop, "WATCH VIDEO TO CALL BOPBOP'S AIR DROP PLANE"},
  };
  float x = -10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Pickups stand 4 m apart from x = -6 to 14 and stay in the scene, so the player touches one
    // at a time.
    x += 4;
    AdPickup* p = pickupAt(c.type, {x, 0.5f, 0});
    ASSERT_NE(p, nullptr);
    pc->setPlayerPosition({x, 0.1f, 0});
    frames(3);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(dialog->title->text(), c.title);
    // The title alone would not show which pickup opened the dialog; the source ties it to this
    // one.
    EXPECT_EQ(dialog->src.get(), p->object());
    // Back to 8 m away, so that the next round starts with the dialog closed.
    pc->setPlayerPosition({x, 0.1f, -8});
    frames(3);
    EXPECT_FALSE(dialog->isShown());
  }
}

TEST_F(AdPickups, EachRewardAndWhetherThePickupStays) {
  PlayerCharacter* pc = localPlayer({0, 0.1f, -8});
  Character* body = pc->ch.get();
  int airDrops = 0;
  PlayerExtrasHooks::airDropForPlayer = [&] { ++airDrops; };
  // Opens the dialog directly instead of walking in, so the rewards are tested apart from the
  // trigger. Show sets the source that ClickedWatch then rewards.
  auto click = [&](AdPickup* p) {
    dialog->Show(p->object(), AdPickup::titleFor(p->type));
    dialog->ClickedWatch();
  };

  AdPickup* flamer = pickupAt(AdPickupType::Flamer, {-6, 0.5f, 0});
  click(flamer);
  EXPECT_TRUE(inventory().hasItemAnyCount(ItemType::WP_Flamer));
  EXPECT_EQ(inventory().getItemCount(ItemType::Ammo_Flamer), 1000);
  EXPECT_TRUE(toasted("You have received the flamethrower! Use '<<' and '>>' buttons on your HUD to change your gun, or use your inventory."));
  EXPECT_FALSE(flamer->object()->activeSelf()) << "a weapon is given once";
  EXPECT_FALSE(dialog->isShown());

  AdPickup* sniper = pickupAt(AdPickupType::SniperRifle, {-3, 0.5f, 0});
  click(sniper);
  EXPECT_TRUE(inventory().hasItemAnyCount(ItemType::WP_Sniper));
  EXPECT_GE(inventory().getItemCount(ItemType::Ammo_9mm), 20);

  AdPickup* bazooka = pickupAt(AdPickupType::Bazooka, {0, 0.5f, 0});
  click(bazooka);
  EXPECT_TRUE(inventory().hasItemAnyCount(ItemType::WP_Bazooka));
  EXPECT_EQ(inventory().getItemCount(ItemType::Ammo_Rocket), 6);

  AdPickup* heal = pickupAt(AdPickupType::Heal, {3, 0.5f, 0});
  const float top = body->maxHealthIncludingUpgrades;
  // 30 below the top: the heal must give at least that much and still not go past the maximum.
  body->setHealth(top - 30);
  click(heal);
  EXPECT_EQ(body->health, top) << "capped at the maximum";
  EXPECT_TRUE(toasted("You have healed yourself!"));
  EXPECT_TRUE(heal->object()->activeSelf()) << "healing can be taken again";

  AdPickup* drop = pickupAt(AdPickupType::AirDrop, {6, 0.5f, 0});
  click(drop);
  EXPECT_EQ(airDrops, 1);
  EXPECT_TRUE(drop->object()->activeSelf());

  AdPickup* friendly = pickupAt(AdPickupType::FriendlyBot, {9, 0.5f, 0});
  click(friendly);
  EXPECT_TRUE(toasted("You have spawned friendly bot!"));
  EXPECT_FALSE(friendly->object()->activeSelf());
  std::vector<CharacterAI*> made = engine.findObjectsOfType<CharacterAI>();
  // No bot exists before the click, so this one came from the pickup.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->body()->team, pc->getSpawnFriendTeam());
  EXPECT_EQ(made[0]->myLeader.get(), body);
  EXPECT_EQ(made[0]->body()->characterType, CharacterType::Fimbolo);

  // A click whose pickup has gone does nothing.
  dialog->Show(nullptr, "gone");
  // Nothing is asserted after this: the check is that a click with an empty source returns
  // normally.
  dialog->ClickedWatch();
}

TEST_F(AdPickups, HoverSpinAndABillboardThatTurnsByYawOnly) {
  AdPickup* p = pickupAt(AdPickupType::Heal, {0, 0.5f, 0});
  ASSERT_NE(p, nullptr);
  const glm::vec3 start = p->startPos;
  const glm::quat before = p->obj->rotation();
  // The hover follows the absolute time, the spin the elapsed time. At pi / 2 the sine is 1, so
  // the height is startPos plus the full 0.5 m, while one second of spin gives 45 degrees.
  p->step(3.14159265 / 2, 1.0f, {10, 5, 0});
  EXPECT_NEAR(p->obj->position().y, start.y + 0.5f, 1e-4f) << "the top of the hover";
  // The rotation that leads from the old orientation to the new one, so the starting orientation
  // does not matter.
  const glm::quat turn = p->obj->rotation() * glm::inverse(before);
  EXPECT_NEAR(glm::degrees(glm::angle(turn)), 45.0f, 0.05f) << "45 degrees in a second";
  // Absolute, since turning either way about the vertical passes.
  EXPECT_NEAR(std::abs(glm::axis(turn).y), 1.0f, 1e-4f) << "about the vertical";
  // The camera east of the quad and above it: the quad turns about the vertical only.
  const glm::vec3 euler = glm::degrees(glm::eulerAngles(p->adQuadBilbord->rotation()));
  EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
  EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
  // The camera is at +x, so a front of (-1, 0, 0) points straight away from it. The camera's
  // height of 5 must not tilt this vector.
  const glm::vec3 face = p->adQuadBilbord->rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(face.x, -1.0f, 1e-4f) << "its front points away from the camera, so its face shows to it";
}

}  // namespace
}  // namespace content_test
