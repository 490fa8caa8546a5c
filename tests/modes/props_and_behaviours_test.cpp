// Prop disguises and the small behaviours of map objects: a prop taken over
// from the bot wearing it, the online request only for a prop with a network
// element, one table of the small behaviours, the exploding barrel through
// the rocket's hook, and the bundle-status sign.
#include "modes_fixture.h"

#include "modes/debug_waysign.h"
#include "modes/func_button.h"
#include "modes/prop_camo.h"
#include "modes/small_behaviours.h"

#include "characters/body/character_hooks.h"
#include "characters/body/controller_contacts.h"
#include "characters/body/figure.h"
#include "characters/weapons/weapon_content.h"
#include "characters/weapons/weapon_manager.h"
#include "core/running_game.h"
#include "ui/hud/interaction.h"

#include "engine/physics/collider.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_file/scene_file.h"

namespace {

using modes_test::ModesTest;

// Map objects are built by hand and set off through the calls the game makes:
// OnLocalPlayerInteraction for a prop, the CharacterModeHooks call for a barrel. PropsTest follows
// a disguise offline, where it changes hands at once, and online, where using it only sends a
// request. BehavioursTest adds a component, runs a frame or two and looks at what is left of the
// object. RunningGame::netState and System_Interaction::singleton are shared values that the tests
// set before the step that depends on them.
class PropsTest : public ModesTest {
 protected:
  PropsTest() { floor(); }
  PropCamo* prop(const glm::vec3& at) {
    eng::Object* o = engine.createObject("Crate");
    o->setPosition(at);
    // The mesh collider goes on before PropCamo, which makes it convex while being added: the
    // first test checks that without running a frame.
    o->addComponent<eng::MeshCollider>();
    return o->addComponent<PropCamo>();
  }
};

TEST_F(PropsTest, ThePlayerTakesAPropOverFromTheBotWearingIt) {
  PropCamo* p = prop({2, 0.5f, 0});
  EXPECT_TRUE(p->object()->getComponent<eng::MeshCollider>()->convex());
  EXPECT_EQ(p->GetHint(), "WEAR");
  EXPECT_EQ(p->GetInteractionIcoType(), 3);
  // The point to interact at lies half a metre above the prop's own position: 0.5 + 0.5 = 1.0.
  EXPECT_FLOAT_EQ(p->GetInteractionablePosition().y, 1.0f);
  Character* bot = CharacterFigure::assembleFigureBody(engine, {5, 0.1f, 0}, false);
  PlayerCharacter* pc = spawn();
  bot->warpToProp(p);
  // GetState tells whether the prop is on offer through its own state, and it is false while
  // somebody wears it.
  EXPECT_FALSE(p->GetState());
  // Using a worn prop is still allowed for the local player: the bot is put out of it first, then
  // the prop gets its new owner and is parented to that body.
  p->OnLocalPlayerInteraction();
  EXPECT_EQ(p->owner.get(), pc->ch.get());
  EXPECT_FALSE(bot->isInProp());
  EXPECT_EQ(p->object()->parent(), pc->ch->object());
  // Used again by its wearer: the disguise comes off and the prop is offered again.
  p->OnLocalPlayerInteraction();
  EXPECT_FALSE(pc->ch->isInProp());
  EXPECT_TRUE(p->GetState());
}

TEST_F(PropsTest, OnlineOnlyAPropWithANetworkElementAsksTheServer) {
  PlayerCharacter* pc = spawn();
  PropCamo* plain = prop({2, 0.5f, 0});
  PropCamo* networked = prop({4, 0.5f, 0});
  // Only the networked prop gets an id, 17; the answer -1 means that the object has no network
  // element.
  CharacterNetHooks::netElementIdOf = [&](eng::Object* o) { return o == networked->object() ? 17 : -1; };
  std::vector<int> asked;
  ModesNetHooks::sendPlayerTryToGetIntoProp = [&](int id) { asked.push_back(id); };
  RunningGame::netState = 3;
  plain->OnLocalPlayerInteraction();
  networked->OnLocalPlayerInteraction();
  // Exactly one request is expected, so the plain prop must send nothing at all, not even its -1.
  EXPECT_EQ(asked, std::vector<int>{17});
  // The server puts the player in; nothing changes here before it answers.
  EXPECT_FALSE(pc->ch->isInProp());
}

TEST_F(PropsTest, PropsAndButtonsListThemselvesWithTheInteractionServiceWhileTheyLast) {
  System_Interaction service;
  // The service lives on this test's stack, so the pointer has to be cleared again before the test
  // returns.
  System_Interaction::singleton = &service;
  PropCamo* p = prop({2, 0.5f, 0});
  FuncButton* b = engine.createObject("Button")->addComponent<FuncButton>();
  // Adding the component does not list it; that happens when it starts, in the first frame.
  EXPECT_FALSE(service.isRegistered(p));
  frame();
  EXPECT_TRUE(service.isRegistered(p));
  EXPECT_TRUE(service.isRegistered(b));
  // Immediate destruction lets both objects take themselves off the list while the local service
  // still exists.
  engine.destroyImmediate(p->object());
  engine.destroyImmediate(b->object());
  EXPECT_TRUE(service.interactions.empty());
  System_Interaction::singleton = nullptr;
}

class BehavioursTest : public ModesTest {};

TEST_F(BehavioursTest, EachSmallBehaviourDoesItsOneThing) {
  // Each row names a behaviour, the net state it runs under, a function that adds and configures
  // it, and whether its object survives.
  struct Case {
    const char* what;
    int netState;
    std::function<void(eng::Object*)> add;
    bool activeAfter;  // the object is still there and active after two frames
  };
  const Case cases[] = {
      {"AutoHideMultiFeature offline", 0, [](eng::Object* o) { o->addComponent<AutoHideMultiFeature>(); }, true},
      {"AutoHideMultiFeature online", 3, [](eng::Object* o) { o->addComponent<AutoHideMultiFeature>(); }, false},
      {"AutoHideMultiFeature cleared, offline", 0,
       [](eng::Object* o) { o->addComponent<AutoHideMultiFeature>()->bSingleplayerOnly = false; }, false},
      {"ChanceToRemoveOnSpawn 0", 0,
       [](eng::Object* o) { o->addComponent<ChanceToRemoveOnSpawn>()->percentageChance = 0; }, true},
      {"ChanceToRemoveOnSpawn 100", 0,
       [](eng::Object* o) { o->addComponent<ChanceToRemoveOnSpawn>()->percentageChance = 100; }, false},
      {"RemoveOnAwake", 0, [](eng::Object* o) { o->addComponent<RemoveOnAwake>(); }, false},
      {"HideMeshRendererOnAwake", 0, [](eng::Object* o) { o->addComponent<HideMeshRendererOnAwake>(); }, true},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 20; ++i) {  // the chance draws, many times over
      RunningGame::netState = c.netState;
      eng::Object* o = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Thing");
      // Inactive while the row's function runs, so that fields such as percentageChance or
      // bSingleplayerOnly are set before the behaviour acts on them.
      o->setActive(false);
      c.add(o);
      o->setActive(true);
      // The behaviour may destroy the object during the frames, so it is looked at through a
      // handle, which can tell, and not through the raw pointer.
      eng::Handle<eng::Object> h = o;
      frames(2);
      // Destroyed and merely deactivated objects count alike as gone.
      EXPECT_EQ(h.alive() && h->activeInHierarchy(), c.activeAfter) << c.what;
      if (h.alive()) engine.destroyImmediate(h.get());
    }
  }
  RunningGame::netState = 0;
  // The table only shows that this object stays active. Here its renderer is checked, and it is
  // off as soon as the component has been added.
  eng::Object* hidden = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Thing");
  hidden->addComponent<HideMeshRendererOnAwake>();
  EXPECT_FALSE(hidden->getComponent<eng::MeshRenderer>()->enabled());
}

TEST_F(BehavioursTest, AFootballLetsTheLocalPlayerPush) {
  PlayerCharacter* pc = spawn();
  EXPECT_EQ(pc->getComponent<CharacterPushing>(), nullptr);
  // The ball gives the player the pushing component while it is being added itself; the frame
  // afterwards shows that its start does not add a second one.
  engine.createObject("Ball")->addComponent<Football>();
  EXPECT_NE(pc->getComponent<CharacterPushing>(), nullptr);
  frame();
  EXPECT_EQ(pc->object()->getComponents<CharacterPushing>().size(), 1u);
}

TEST_F(BehavioursTest, ARocketSetsOffABarrelOnceOnBehalfOfItsShooter) {
  floor();
  weaponsFile()->instantiate(engine);
  frame();
  // The blast fades to nothing at 12 m, so the shooter, 20 m off, is out of its reach.
  Character* shooter = CharacterFigure::assembleFigureBody(engine, {0, 0.1f, -20}, false);
  Character* near = CharacterFigure::assembleFigureBody(engine, {3, 0.1f, 0}, false);
  near->team = AITeam::Reds;
  frame();
  eng::Object* barrel = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Barrel");
  barrel->addComponent<BarrelExplosive>();
  eng::Object* wall = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Wall");
  const float health = near->health;
  // Something without a barrel: nothing happens.
  CharacterModeHooks::explodeBarrel(wall, shooter);
  EXPECT_EQ(near->health, health);
  CharacterModeHooks::explodeBarrel(barrel, shooter);
  // The second call comes before a frame has removed the barrel, as when two rockets land
  // together. It must not explode again, so one log line is expected.
  CharacterModeHooks::explodeBarrel(barrel, shooter);
  EXPECT_EQ(logLines(BarrelExplosive::kExplodingLog).size(), 1u);
  // 3 m from the blast: (1 - 3/12) x 250.
  EXPECT_NEAR(near->health, std::max(0.0f, health - 187.5f), 0.01f);
  eng::Handle<eng::Object> h = barrel;
  frame();
  EXPECT_FALSE(h.alive());
}

TEST_F(BehavioursTest, TheBundleSignFacesTheContentManagersMode) {
  DebugWaysignBundlesStatus::setFacing(true);  // no sign: nothing
  eng::Object* sign = engine.createObject("Sign");
  sign->setEulerAngles({10, 0, 0});
  sign->addComponent<DebugWaysignBundlesStatus>();
  DebugWaysignBundlesStatus::setFacing(true);
  // Only the heading is set: 90 degrees for true and 270 for false, half a turn apart, while the
  // tilt of 10 degrees is kept.
  EXPECT_NEAR(sign->eulerAngles().y, 90, 1e-3f);
  EXPECT_NEAR(sign->eulerAngles().x, 10, 1e-3f);
  DebugWaysignBundlesStatus::setFacing(false);
  EXPECT_NEAR(sign->eulerAngles().y, 270, 1e-3f);
}

}  // namespace
