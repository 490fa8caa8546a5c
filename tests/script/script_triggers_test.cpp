// Use and volume triggers: handlers, bot spawn markers, the referee's counts
// and arming, with a kinematic body standing in for the player's controller.

#include "scene_fixture.h"

#include "engine/physics/physics.h"
#include "engine/scene_data/renderer.h"
#include "script/scene_hooks.h"
#include "script/script_triggers.h"

#include <algorithm>

namespace script_test {
namespace {

using namespace SVM;

// Reports its trigger entries as the local player's controller does.
class FakePlayerController : public eng::Component {
  // Registers the class with the engine, naming eng::Component as its base.
  ENG_TYPE(FakePlayerController, eng::Component)
 public:
  // Passes the object that carries this component as the one who entered and the collider it ran
  // into as the volume.
  void onTriggerEnter(eng::Collider* other) override { TriggerOneTimeSpawn::playerEnteredVolume(object(), other); }
};

// Swaps the scene hooks for lists and counters, so a test can read what a trigger asked of the
// game without a game behind it.
class ScriptTriggerTest : public SceneScriptTest {
 protected:
  ScriptTriggerTest() {
    ScriptSceneHooks& hooks = scriptSceneHooks();
    // The handle is read when the hook is called, so a trigger sees whichever player exists then.
    // A test that never calls makePlayer() runs without a local player.
    hooks.localPlayerObject = [this] { return player.get(); };
    hooks.executeSpawn = [this](eng::Object* marker) { spawned.push_back(marker->name()); };
    hooks.refreshPlayerCounts = [this] { ++refreshes; };
    hooks.registerInteraction = [this](eng::Component*) { ++interactables; };
    hooks.unregisterInteraction = [this](eng::Component*) { --interactables; };
  }
  // The hooks outlive the fixture and their lambdas capture this, so they are emptied here. Left
  // in place, they would point into a destroyed fixture.
  ~ScriptTriggerTest() override { scriptSceneHooks() = {}; }

  // The body is kinematic, so its place comes from setPosition() and not from forces. It starts at
  // x = -5, outside the volume at the origin.
  eng::Object* makePlayer() {
    eng::Object* o = engine.createObject("player");
    o->setPosition({-5, 0, 0});
    o->addComponent<eng::BoxCollider>();
    o->addComponent<eng::Rigidbody>()->setKinematic(true);
    o->addComponent<FakePlayerController>();
    player = o;
    return o;
  }
  // Walks the player through the volume at the origin and back out, count times.
  void passThrough(int count) {
    for (int pass = 0; pass < count; ++pass)
      for (int i = 0; i <= 20; ++i) {
        // Steps of 0.5 lead from x = -5 (i = 0) through 0 (i = 10) to 5 (i = 20), with a frame
        // after each. The next pass jumps from 5 straight back to -5, so one pass makes one entry.
        player->setPosition({-5 + i * 0.5f, 0, 0});
        frame();
      }
    // The comma puts both calls in the loop body: 20 frames with the player parked outside before
    // the test looks at the results.
    for (int i = 0; i < 20; ++i) player->setPosition({-5, 0, 0}), frame();
  }

  eng::Handle<eng::Object> player;
  std::vector<std::string> spawned;
  int refreshes = 0;
  int interactables = 0;
};

TEST_F(ScriptTriggerTest, VolumeTriggersFireOnceOrOnEveryEntryOfTheMovingPlayer) {
  struct Case {
    const char* kind;
    int layer;
    int firings;  // of three passes
    // Whether the zone object is still active after the passes; the one-time kind is expected to
    // switch its own object off.
    bool activeAfter;
  } cases[] = {
      {"once", TriggerOneTimeSpawn::kTriggerLayer, 1, false},
      {"multiple", TriggerOneTimeSpawn::kTriggerLayer, 3, true},
      {"multiple on a target-zone layer", 13, 0, true},
  };
  file("void OnEnter(var who) { out(who); }\nvoid Replaced(var who) { out(\"old\"); }\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    out.clear();
    spawned.clear();
    refreshes = 0;
    makePlayer();
    eng::Object* zone = engine.createObject("zone");
    zone->setLayer(c.layer);
    zone->addComponent<eng::BoxCollider>()->setTrigger(true);
    auto* mesh = zone->addComponent<eng::MeshRenderer>();
    // TriggerMultiple derives from TriggerOneTimeSpawn, so one pointer type serves both kinds.
    TriggerOneTimeSpawn* trigger = std::string(c.kind) == "once" ? zone->addComponent<TriggerOneTimeSpawn>()
                                                                 : zone->addComponent<TriggerMultiple>();
    eng::Object* gone = engine.createObject("gone");
    trigger->toSpawn = {engine.createObject("markerA"), gone, nullptr, engine.createObject("markerB")};
    // Destroyed only after it was stored, so the list holds an entry whose object is gone as well
    // as a plain null.
    engine.destroyImmediate(gone);
    trigger->setOnPlayerTriggerEnter("t.txt::Replaced");
    // The second path replaces the first. If both were kept, "old" would turn up in out.
    trigger->setOnPlayerTriggerEnter("t.txt::OnEnter");

    passThrough(3);
    EXPECT_FALSE(mesh->enabled()) << "the volume is invisible in play";
    EXPECT_EQ(out, std::vector<std::string>(static_cast<std::size_t>(c.firings), "[Object=player]"));
    std::vector<std::string> expectedSpawns;
    // Markers run in list order within a firing, so three firings give A, B, A, B, A, B.
    for (int i = 0; i < c.firings; ++i) expectedSpawns.insert(expectedSpawns.end(), {"markerA", "markerB"});
    EXPECT_EQ(spawned, expectedSpawns) << "missing markers are skipped";
    EXPECT_EQ(refreshes, c.firings);
    EXPECT_EQ(zone->activeSelf(), c.activeAfter);
    engine.destroyImmediate(zone);
    engine.destroyImmediate(player.get());
    frames(2);
  }
}

TEST_F(ScriptTriggerTest, AForcedFiringWithoutHandlerStillSpawnsAndWorksWithoutPlayer) {
  eng::Object* zone = engine.createObject("zone");
  auto* trigger = zone->addComponent<TriggerMultiple>();
  trigger->toSpawn = {engine.createObject("marker")};
  // Fires without any overlap, and the spawn and the count refresh must not depend on a handler or
  // a player.
  trigger->fForceFakeTrigger();  // no local player, no handler
  EXPECT_EQ(spawned, (std::vector<std::string>{"marker"}));
  EXPECT_EQ(refreshes, 1);
  file("void OnEnter(var who) { if (who) { out(\"someone\"); } else { out(\"nobody\"); } }\n");
  trigger->setOnPlayerTriggerEnter("t.txt::OnEnter");
  trigger->fForceFakeTrigger();
  // The handler's output is looked for only after two frames have run.
  frames(2);
  EXPECT_EQ(out, (std::vector<std::string>{"nobody"}));
}

TEST_F(ScriptTriggerTest, UseTriggerIsAlwaysUsableAndRunsItsHandlerWithThePlayer) {
  makePlayer();
  eng::Object* lever = engine.createObject("lever");
  lever->setPosition({1, 2, 3});
  auto* use = lever->addComponent<TriggerUse>();
  frame();
  EXPECT_EQ(interactables, 1) << "listed with the interaction service once started";
  EXPECT_EQ(use->GetHint(), "TO USE");
  EXPECT_EQ(use->GetInteractionIcoType(), TriggerUse::kInteractionIconDoor);
  EXPECT_TRUE(use->GetState());
  EXPECT_EQ(use->GetTarget(), lever);
  EXPECT_EQ(use->GetInteractionablePosition(), glm::vec3(1, 2, 3));

  use->OnLocalPlayerInteraction();  // no handler: nothing
  frame();
  EXPECT_TRUE(out.empty());
  file("void OnUse(var who) { out(who); }\n");
  use->setOnPlayerUse("t.txt::OnUse");
  use->OnLocalPlayerInteraction();
  // Two uses with no frame between them must both reach the handler, so neither may swallow the
  // other.
  use->OnLocalPlayerInteraction();
  frames(2);
  EXPECT_EQ(out, (std::vector<std::string>{"[Object=player]", "[Object=player]"}));
  EXPECT_TRUE(use->GetState());
  // Destroying the object has to take it off the interaction list again, from 1 back to 0.
  engine.destroyImmediate(lever);
  EXPECT_EQ(interactables, 0);
}

}  // namespace
}  // namespace script_test
