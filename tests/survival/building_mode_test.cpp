// Building with the hammer, through a camera looking down on flat ground:
// the aimed cell (halves to the even neighbour, levels from the hit's
// height), the floor-edge retry, placing with its cost and cooldown, the
// refusals and their messages, the ghost's tint and its material copies,
// and the aim highlight the axe uses.
#include "building_fixture.h"

#include "characters/player/player_hooks.h"
#include "ui/input/input_controller_hooks.h"

#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"

namespace {

using survival_test::BuildingTest;
using B = BuildableType;
using T = ItemType;

// Each test puts the camera over a point, runs a frame in which the manager turns the aim into a
// target cell and moves the ghost there, and then presses to place the piece. The hammer in the
// player's hands keeps the manager in building mode, so lowering it drops the ghost. Results are
// read from the target cell, the ghost's materials, the inventory, and the messages in the log and
// the toasts.
class BuildingMode : public BuildingTest {
 protected:
  // The player stands 30 m off on both axes, away from the cells the tests aim at. The two frames
  // let the manager notice the hammer before a test begins.
  BuildingMode() {
    ground(-60, 60, -60, 60);
    playerWith(T::Hammer, {-30, 0.1f, -30});
    frames(2);
  }
  // Aims at the point and lets the frame's aiming step run.
  void aim(const glm::vec3& p) {
    aimAt(p);
    frame();
  }
  glm::ivec3 target() { return {manager().lX, manager().lY, manager().lZ}; }
  bool ghostShown() { return manager().isGhostShown(); }
  // Reads the first material of the ghost's own renderer. It needs a ghost to exist, so it is for
  // use in building mode.
  glm::vec4 ghostTint() {
    const auto* mr = manager().tempObject->getComponent<eng::MeshRenderer>();
    return mr->sharedMaterials().at(0)->color();
  }
  // Calls the manager directly, without the input path, so a test controls exactly when a press
  // happens.
  void press() { manager().onPlayerAttackDownAfterInterval(); }
};

TEST_F(BuildingMode, TheAimedCellRoundsHalvesToTheEvenNeighbourAndLevelsFromTheHitHeight) {
  ASSERT_TRUE(manager().isBuilding()) << "the hammer starts building mode";
  EXPECT_FALSE(ghostShown()) << "hidden until the aim finds a cell";
  EXPECT_EQ(manager().tempObject->position(), BuildSystem::kParkedGhost);
  struct Case {
    float x;
    int cell;
  };
  // The x is divided by the 2 m cell size and then rounded: 1.0 gives 0.5 and goes to 0, 3.0 gives
  // 1.5 and goes to 2, 5.0 gives 2.5 and goes back to 2, -3.0 gives -1.5 and goes to -2. 6.9 gives
  // 3.45, no half, and goes to 3.
  for (const Case c : {Case{1.0f, 0}, Case{3.0f, 2}, Case{5.0f, 2}, Case{-3.0f, -2}, Case{6.9f, 3}}) {
    aim({c.x, 0, 0});
    EXPECT_EQ(target(), glm::ivec3(c.cell, 0, 0)) << "x = " << c.x;
    EXPECT_TRUE(ghostShown());
    EXPECT_EQ(manager().tempObject->position(), BuildSystem::gridToReal(c.cell, 0, 0));
  }

  manager().specialFloorLevel = 1;  // a floor on level 1 needs no support
  // The two tops lie on either side of 2 m, half of a 4 m level: 1.9 / 4 = 0.475 rounds to level
  // 0, and 2.1 / 4 = 0.525 to level 1.
  ground(29, 31, -1, 1, 1.9f);
  ground(39, 41, -1, 1, 2.1f);
  frame();
  aim({30, 0, 0});
  EXPECT_EQ(target(), glm::ivec3(15, 0, 0)) << "a hit at 1.9 m";
  aim({40, 0, 0});
  EXPECT_EQ(target(), glm::ivec3(20, 1, 0)) << "a hit at 2.1 m";
}

TEST_F(BuildingMode, APressPlacesAtTheGhostAndASecondPressWithinHalfASecondBuildsNothing) {
  giveBuildingStock();
  aim({0, 0, 0});
  press();
  ASSERT_NE(manager().findBuild(0, 0, 0, B::Floor), nullptr);
  EXPECT_EQ(inventory().getItemCount(T::Plank), 46) << "a floor costs 4 planks and 2 ropes";
  EXPECT_EQ(inventory().getItemCount(T::Rope), 48);
  EXPECT_FALSE(ghostShown()) << "hidden after each placement";
  EXPECT_TRUE(log.contains("Building: placed Floor at cell (0, 0, 0) rotation 0"));

  aim({4, 0, 0});
  ASSERT_TRUE(ghostShown());
  // The ghost is shown and the stock is ample, so only the cooldown can stop this press. The ghost
  // must stay up, ready for a later one.
  press();
  EXPECT_EQ(manager().findBuild(2, 0, 0, B::Floor), nullptr) << "within the cooldown";
  EXPECT_TRUE(ghostShown());
  seconds(0.5f);
  aimAt({-100, 0, 200});  // the sky, out of the ray's reach: the ghost keeps its cell
  frame();
  EXPECT_EQ(target(), glm::ivec3(2, 0, 0));
  press();
  EXPECT_NE(manager().findBuild(2, 0, 0, B::Floor), nullptr);
  EXPECT_EQ(manager().countBuildablesForType(B::Floor), 2);
}

TEST_F(BuildingMode, ThePlayersPressAndSelectionActionsReachTheManagers) {
  giveBuildingStock();
  aim({0, 0, 0});
  PlayerSurvivalHooks::onPlayerAttackDownAfterInterval();
  EXPECT_NE(manager().findBuild(0, 0, 0, B::Floor), nullptr) << "the attack press builds";
  EXPECT_TRUE(constructing().placedConstructions().empty()) << "the wrench's manager has no ghost";

  InputControllerHooks& input = inputControllerHooks();
  input.selectedNextBuildable();
  EXPECT_EQ(manager().getCurrentBuildableIndex(), 1);
  EXPECT_EQ(constructing().getCurrentBuildableIndex(), 1) << "the selection goes to both managers";
  // From index 1 the first step back reaches 0, and the second goes past the start to the last
  // piece.
  input.selectedPrevBuildable();
  input.selectedPrevBuildable();
  EXPECT_EQ(manager().getCurrentBuildableIndex(), manager().getAvailableBuildables() - 1) << "wraps round";
  EXPECT_EQ(manager().getActiveBuildableType(), B::Floor_Catcher);
  input.selectedNextRotation();
  EXPECT_EQ(manager().chosenRotIndex, 0) << "a catcher does not turn";
  // One step on from the last piece wraps to the floor, which does turn. Its rotation then reads
  // 1, not 2, so the press made on the catcher was not counted.
  input.selectedNextBuildable();
  input.selectedNextRotation();
  EXPECT_EQ(manager().getActiveBuildableType(), B::Floor);
  EXPECT_EQ(manager().preferredRotIndex, 1);
  EXPECT_TRUE(turnedBy(manager().tempObject.get(), manager().tempObjectPfb.get(), 1));
}

TEST_F(BuildingMode, AimingAtAFloorsEdgeOffersTheCellBeyondIt) {
  place(B::Floor, 0, 1, 0);  // 4 m above the ground, so the ray finds the floor's top
  // The floor covers -1 to 1 on both axes. At (0.9, 0.2) the x edge is nearer, so the cell at x +
  // 1 is offered; at (-0.3, -0.8) it is the z edge, so z - 1.
  aim({0.9f, 0, 0.2f});
  EXPECT_EQ(target(), glm::ivec3(1, 1, 0));
  aim({-0.3f, 0, -0.8f});
  EXPECT_EQ(target(), glm::ivec3(0, 1, -1));
}

TEST_F(BuildingMode, RefusalsSayWhyAndPayNothing) {
  aim({0, 0, 0});
  // This test starts without any stock, so the cell is good and the price alone refuses the press.
  press();
  EXPECT_TRUE(log.contains("Cannot afford that!"));
  EXPECT_EQ(manager().findBuild(0, 0, 0, B::Floor), nullptr);
  EXPECT_EQ(ghostTint(), glm::vec4(1, 0, 0, 1)) << "red while it cannot be paid for";
  give(T::Plank, 4);
  EXPECT_EQ(ghostTint(), glm::vec4(1, 0, 0, 1)) << "the ropes are still missing";
  // No frame runs between the gift and the check, so the tint has to change within the inventory
  // call itself.
  give(T::Rope, 2);
  EXPECT_EQ(ghostTint(), glm::vec4(0, 1, 0, 1)) << "green as soon as the inventory holds the cost";

  // A fresh ghost with no cell yet.
  manager().selectedNextBuildable();
  // Stepping on and back returns to the floor with a new ghost. No frame runs before the press, so
  // no aim has given it a cell, and the refusal is about position although the price could now be
  // paid.
  manager().selectedPrevBuildable();
  press();
  EXPECT_EQ(toasts.back(), "You can't build Floor here, please look around for better position. ");

  eng::Object* o = engine.createObject("PlayerSpawn");
  o->setPosition({20, 0, 0});
  // The 6 m box reaches from x = 17 to 23 and so covers the aimed cell 10, whose centre is at x =
  // 20.
  o->addComponent<eng::BoxCollider>()->setSize({6, 6, 6});
  o->addComponent<BuildablesBlockingArea>()->hintType = BuildingBlockedHintType::Spawn;
  manager().selectedNextRotation();  // a fresh ghost again, turned
  aim({20, 0, 0});
  EXPECT_FALSE(ghostShown());
  press();
  EXPECT_EQ(toasts.back(), "You can't build Floor on PLAYER SPAWN area, please look around for better position. ");
  // Still the 4 planks given above: neither refusal since then took any payment.
  EXPECT_EQ(inventory().getItemCount(T::Plank), 4);
}

TEST_F(BuildingMode, TheGhostIsACollisionFreeCopyInSelectedMaterials) {
  ghost(B::Floor_Catcher, 3);
  const eng::Object* g = manager().tempObject.get();
  EXPECT_EQ(manager().chosenRotIndex, 0) << "a catcher always lies unturned";
  EXPECT_EQ(g->layer(), eng::Layers::fromName("BuildableDisabled"));
  EXPECT_EQ(g->localScale(), glm::vec3(2.0f));
  EXPECT_FALSE(g->child(0)->activeSelf()) << "the net is hidden";
  std::vector<eng::Collider*> colliders;
  g->getComponentsInChildren(colliders, true);
  ASSERT_FALSE(colliders.empty());
  for (const eng::Collider* c : colliders) EXPECT_FALSE(c->enabled());
  std::vector<eng::MeshRenderer*> renderers;
  g->getComponentsInChildren(renderers, true);
  for (const eng::MeshRenderer* r : renderers)
    for (const auto& m : r->sharedMaterials()) EXPECT_TRUE(m->name.starts_with("SELECTED")) << m->name;
  // The ghost is a copy of this template, so painting it must swap in new materials. Changing the
  // shared ones would tint the template too.
  const auto* tmplRenderer = manager().tempObjectPfb->getComponent<eng::MeshRenderer>();
  EXPECT_FALSE(tmplRenderer->sharedMaterials().at(0)->name.starts_with("SELECTED")) << "the template keeps its own";

  // Leaving building mode drops the ghost; coming back selects the first piece again.
  manager().selectedNextBuildable();
  // A weapon being lowered no longer counts as held, so the next frame leaves building mode even
  // though the hammer is still the current weapon.
  IPlayerCharacter::Singleton->getComponent<Character>()->wpState = CharWeaponState::Lower;
  frame();
  EXPECT_FALSE(manager().isBuilding());
  IPlayerCharacter::Singleton->getComponent<Character>()->wpState = CharWeaponState::Idle;
  frame();
  EXPECT_EQ(manager().getCurrentBuildableIndex(), 0);
  EXPECT_EQ(manager().getActiveBuildableType(), B::Floor);
}

TEST_F(BuildingMode, TheAimHighlightTintsAPieceAndGivesItsLookBack) {
  Buildable* wall = place(B::Wall, 3, 0, 3);
  // Kept before tinting, because the highlight's name is this one with a prefix, and restoring
  // must bring exactly this name back.
  const std::string own = wall->object()->getComponent<eng::MeshRenderer>()->sharedMaterials().at(0)->name;
  BuildSystem::setObjectColor(wall->object(), BuildSystem::kHighlightGrey);
  const auto& tinted = wall->object()->getComponent<eng::MeshRenderer>()->sharedMaterials().at(0);
  EXPECT_EQ(tinted->name, "SELECTED" + own);
  EXPECT_EQ(tinted->color(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  BuildSystem::restoreObjectColor(wall->object());
  EXPECT_EQ(wall->object()->getComponent<eng::MeshRenderer>()->sharedMaterials().at(0)->name, own);

  // No buildable matches this object, so there is no template to take its look from; the call must
  // log that and go on.
  eng::Object* stranger = engine.createObject("Rock");
  BuildSystem::restoreObjectColor(stranger);
  EXPECT_TRUE(log.contains("no template found for Rock"));
}

}  // namespace
