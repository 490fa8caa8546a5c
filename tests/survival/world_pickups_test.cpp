// World pickups on real physics: made from the built-in templates, falling
// and settling on the ground (then without body), dropped onto the ground
// below, floating in water and sinking; ids, the survival items' clean-up
// online, what the player sees and takes, and the small pickup components.
#include "survival_fixture.h"

#include "core/networked_game_settings.h"
#include "core/settings.h"
#include "core/timed_components.h"
#include "survival/pickup_behaviours.h"
#include "world/water.h"
#include "world/world_services.h"

#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/lod_group.h"
#include "engine/ui/text.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using survival_test::SurvivalTest;
using T = ItemType;

// Pickups come from the shared item manager, which itemManager() makes if there is none; calling
// it in the constructor has it ready before a test's first drop.
class WorldPickups : public SurvivalTest {
 protected:
  WorldPickups() { itemManager(); }
  // Makes a pickup with a body, as a drop in play, and takes the next network id from the shared
  // counter, so a test that counts ids must include its drops. The closing -1 asks for no timed
  // removal.
  ItemPickup* drop(T type, glm::vec3 at, int count = 1) {
    return itemManager().instantiateItemPickupAndSetupPhysics(type, at, count,
                                                              ItemPickup::getAndIncreaseNetItemCounter(), -1);
  }
};

TEST_F(WorldPickups, AFallenPickupSettlesOnTheGroundAndLosesItsBody) {
  floor();
  ItemPickup* plank = drop(T::Plank, {0, 3, 0}, 5);
  ASSERT_NE(plank, nullptr);
  eng::Object* o = plank->object();
  EXPECT_EQ(o->name(), "Plank(Clone)");
  EXPECT_EQ(plank->count, 5);
  ASSERT_NE(o->getComponent<eng::Rigidbody>(), nullptr);
  // Free fall covers about 1.2 m in half a second, from 3 m down to 1.8 m, so the limit of 2.5 m
  // leaves room for drag.
  seconds(0.5f);
  EXPECT_LT(o->position().y, 2.5f) << "it falls";
  seconds(3);
  // Settling strips the body, the collider and the settling component itself, and marks the object
  // static, so a resting pickup costs the physics nothing more.
  EXPECT_EQ(o->getComponent<eng::Rigidbody>(), nullptr);
  EXPECT_EQ(o->getComponent<eng::Collider>(), nullptr);
  EXPECT_EQ(o->getComponent<RemoveRigidBodyAfterFall>(), nullptr);
  EXPECT_TRUE(o->isStatic());
  EXPECT_NEAR(o->position().y, 0.1f, 0.05f) << "resting on the ground (the box is 0.2 m high)";
  EXPECT_EQ(o->layer(), eng::Layers::fromName("Items"));
}

TEST_F(WorldPickups, APickupRestingFromTheStartSettlesJustAfterOneSecond) {
  floor();
  ItemPickup* stone = drop(T::Stone, {0, 0.1f, 0});
  int frames = 0;
  // Frames stand in for time, 60 to the second. The cap of 300 ends the loop if the body is never
  // removed, and the upper limit below then fails the test.
  while (stone->object()->getComponent<eng::Rigidbody>() && frames < 300) {
    frame();
    ++frames;
  }
  EXPECT_GT(frames, 60);
  EXPECT_LT(frames, 75);
}

TEST_F(WorldPickups, PickupsAreDroppedOntoTheGroundBelowThem) {
  floor();
  ItemPickup* p = itemManager().instantiateItemPickup(T::Potato, {5, 40, 5}, 1, 0, -1);
  p->dropToTerrain();
  // The floor's top is at 0, and the drop leaves the pickup a quarter of a metre above it, with x
  // and z unchanged.
  EXPECT_EQ(p->object()->position(), glm::vec3(5, 0.25f, 5));
  // At x = 500 the pickup is beyond the edge of the floor, so the search downwards finds nothing.
  ItemPickup* far = itemManager().instantiateItemPickup(T::Potato, {500, 40, 5}, 1, 0, -1);
  far->dropToTerrain();
  EXPECT_EQ(far->object()->position(), glm::vec3(500, 40, 5)) << "no ground below: it stays";
}

TEST_F(WorldPickups, NetworkIdsCountUpAndFindLivePickups) {
  // Ids are compared with the first one drawn, since the counter is static and other tests may
  // have raised it. The two calls here use up first and first + 1, which leaves first + 2 for the
  // drop.
  const int first = ItemPickup::getAndIncreaseNetItemCounter();
  EXPECT_EQ(ItemPickup::getAndIncreaseNetItemCounter(), first + 1);
  ItemPickup* p = drop(T::Rope, {0, 5, 0});
  EXPECT_EQ(p->netPickupID, first + 2);
  frame();
  EXPECT_EQ(ItemPickup::findItemForID(first + 2), p);
  ItemPickup::deleteAllItemPickups();
  // The deletion is checked after a frame, when destroyed objects have really gone and left the
  // table.
  frame();
  EXPECT_EQ(ItemPickup::findItemForID(first + 2), nullptr);
  EXPECT_TRUE(ItemPickup::netItems.empty());
}

TEST_F(WorldPickups, MakingNothingAndTimedRemoval) {
  // Emptied first, so the check below proves that both refusals are silent: None and a type
  // without a template give null and no log entry.
  log.clear();
  EXPECT_EQ(itemManager().instantiateItemPickupAndSetupPhysics(T::None, {0, 0, 0}, 1, 1, -1), nullptr);
  EXPECT_EQ(itemManager().instantiateItemPickup(T::Jeep, {0, 0, 0}, 1, 1, -1), nullptr);
  EXPECT_TRUE(log.entries().empty());
  ItemPickup* p = itemManager().instantiateItemPickup(T::Nails, {0, 0, 0}, 1, 1, 2.0f);
  ASSERT_NE(p->object()->getComponent<RemoveAfterTime>(), nullptr);
  // A handle rather than a pointer, because the object is freed within the next two seconds and
  // only a handle can still be asked whether it lives.
  const eng::Handle<eng::Object> o = p->object();
  seconds(2.1f);
  EXPECT_FALSE(o.alive());
}

TEST_F(WorldPickups, AnObjectWithoutColliderGetsABoxOfAtLeastTwentyCentimetres) {
  // Nothing here gives a size to measure, so the box has to fall back on the minimum of 0.2 m
  // along each axis.
  eng::Object* o = engine.createObject("Bare");
  auto* p = o->addComponent<ItemPickup>();
  p->itemType = T::Scrap;
  // A drag unlike the expected 0.5 shows that enableRigidBody sets up a body it finds, not just
  // one it adds.
  o->addComponent<eng::Rigidbody>()->setDrag(3);
  p->enableRigidBody();
  auto* box = o->getComponent<eng::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_GE(box->size().x, 0.2f);
  EXPECT_GE(box->size().y, 0.2f);
  EXPECT_GE(box->size().z, 0.2f);
  // Asks for all bodies, since a second one added beside the first would go unseen in a single
  // lookup.
  const auto rb = o->getComponents<eng::Rigidbody>();
  ASSERT_EQ(rb.size(), 1u) << "the body it had is kept";
  EXPECT_EQ(rb[0]->drag(), 0.5f);
  // Continuous detection keeps a fast-falling item from passing through thin ground between two
  // physics steps.
  EXPECT_EQ(rb[0]->collisionDetectionMode(), eng::CollisionDetectionMode::ContinuousDynamic);
}

TEST_F(WorldPickups, EveryItemWithAnEntryHasATemplateNamedAfterIt) {
  for (int v = 0; v < kItemTypeCount; ++v) {
    const auto t = static_cast<T>(v);
    // A template is expected for types with an item entry and for the two named here. For the rest
    // the lookup must give null, so a template too many fails as well as one too few.
    const bool wanted = System_Items::GetItemInfo(t) || t == T::Barrel || t == T::FloatingWoodenBox;
    ItemPickup* pfb = itemManager().findPickupForItemType(t);
    EXPECT_EQ(pfb != nullptr, wanted) << itemTypeName(t);
    if (!pfb) continue;
    EXPECT_EQ(pfb->object()->name(), itemTypeName(t));
    EXPECT_NE(pfb->object()->getComponent<eng::BoxCollider>(), nullptr);
    EXPECT_TRUE(pfb->object()->isTemplate());
  }
  eng::Object* helmet = itemManager().instanceHelmetForId(T::Helmet_Spartan);
  ASSERT_NE(helmet, nullptr);
  frame();
  // The worn helmet comes from the same kind of template and so carries a pickup component.
  // Switched off, it never enters the network table, and nobody can be offered a helmet on
  // someone's head.
  EXPECT_FALSE(helmet->getComponent<ItemPickup>()->enabled()) << "worn, not a pickup";
  EXPECT_TRUE(ItemPickup::netItems.empty());
  EXPECT_EQ(itemManager().instanceHelmetForId(T::Fists), nullptr);
  // The choice is random, so it is drawn 50 times; the lookup is dereferenced unchecked, which
  // also demands an item entry for each result.
  for (int i = 0; i < 50; ++i) {
    const T h = ItemManager::getRandomHelmetType();
    EXPECT_EQ(System_Items::GetItemInfo(h)->Class, ItemClass::Helmet);
  }
}

TEST_F(WorldPickups, OnlineTheSurvivalItemsStayOnlyOnGeneratedIslands) {
  struct Case {
    const char* what;
    int netState;
    const char* map;
    // Empty means the server said nothing, and the network state and map name decide; a value
    // overrides both.
    std::optional<bool> serverSays;
    bool keeps;
  };
  // The last two rows set the server against the other rule: "Castle" online would lose the items
  // but keeps them, and a generated island would keep them but loses them.
  const std::vector<Case> cases = {
      {"offline", 0, "Castle", std::nullopt, true},
      {"online on a generated island", 3, "RandomIsland-55", std::nullopt, true},
      {"online on a double island", 1, "DoubleIsland", std::nullopt, true},
      {"online elsewhere", 3, "Castle", std::nullopt, false},
      {"the server turned them on", 3, "Castle", true, true},
      {"the server turned them off", 0, "RandomIsland-5", false, false},
  };
  for (const Case& c : cases) {
    // The manager must go at once, so that itemManager() below builds a new one under this case's
    // settings. They are therefore set between the two calls.
    engine.destroyImmediate(ItemManager::Singleton->object());
    RunningGame::netState = c.netState;
    Scene_Play::requestedMapName = c.map;
    NetworkedGameSettings::bRaftItemsOverrideSet = c.serverSays.has_value();
    NetworkedGameSettings::bRaftItemsEnabled = c.serverSays.value_or(false);
    itemManager();
    frame();  // the manager starts
    EXPECT_EQ(itemManager().findPickupForItemType(T::Rope) != nullptr, c.keeps) << c.what;
    EXPECT_EQ(itemManager().findPickupForItemType(T::WP_Wrench) != nullptr, c.keeps) << c.what;
    EXPECT_EQ(itemManager().findPickupForItemType(T::Stone) != nullptr, c.keeps) << c.what;
    EXPECT_NE(itemManager().findPickupForItemType(T::Plank), nullptr) << c.what << ": wood is no survival item";
    EXPECT_NE(itemManager().findPickupForItemType(T::Bomb), nullptr) << c.what;
  }
  // The override is static and would otherwise decide for later tests too.
  NetworkedGameSettings::reset();
}

TEST_F(WorldPickups, WhatThePlayerSeesAndTakes) {
  std::vector<eng::Component*> offered;
  // The two hooks keep a list of what is on offer at the moment, so the test can see a pickup both
  // arrive and leave.
  survivalHooks().registerInteraction = [&](eng::Component* c) { offered.push_back(c); };
  survivalHooks().unregisterInteraction = [&](eng::Component* c) { std::erase(offered, c); };
  std::vector<ItemPickup*> taken;
  survivalHooks().pickupItem = [&](ItemPickup& p) { taken.push_back(&p); };
  Character* me = player({10, 1, 10});

  auto isOffered = [&](eng::Component* c) { return std::find(offered.begin(), offered.end(), c) != offered.end(); };
  ItemPickup* plank = drop(T::Plank, {0, 1, 0});
  frame();
  EXPECT_TRUE(isOffered(plank));
  // The hint uses the display name of the item's entry, "Wood", not the type name Plank.
  EXPECT_EQ(plank->GetHint(), "PICK UP Wood");
  EXPECT_EQ(plank->GetInteractionablePosition(), plank->object()->position() + glm::vec3(0, 0.05f, 0));
  EXPECT_EQ(plank->GetInteractionIcoType(), 0);
  EXPECT_TRUE(plank->GetState());
  ASSERT_NE(plank->object()->getComponent<eng::LodGroup>(), nullptr);
  // Detail ends at half a percent of the screen's height; a pickup that looks smaller is not
  // drawn.
  EXPECT_EQ(plank->object()->getComponent<eng::LodGroup>()->lods.at(0).screenRelativeTransitionHeight, 0.005f);
  plank->OnLocalPlayerInteraction();
  EXPECT_EQ(taken, (std::vector<ItemPickup*>{plank}));
  me->team = AITeam::Zombies;
  EXPECT_FALSE(plank->GetState()) << "zombies can't take items";
  // Changed in place, because no pickup of this type can be made. Without an item entry the hint
  // falls back to the general wording.
  plank->itemType = T::Jeep;
  EXPECT_EQ(plank->GetHint(), "PICK UP ITEM");
  // A destroyed pickup must withdraw its offer, or the interaction list would keep a pointer to
  // freed memory.
  engine.destroy(plank->object());
  frame();
  EXPECT_FALSE(isOffered(plank));
}

TEST_F(WorldPickups, WhatFindsNoPlaceStaysInTheWorld) {
  // Fills 63 places with full stacks of 200, which leaves room for a single stack more.
  for (int i = 0; i < 63; ++i) inventory().addItem(T::Stone, 200);
  ItemPickup* planks = drop(T::Plank, {0, 1, 0}, 250);
  const eng::Handle<eng::Object> o = planks->object();
  o->setActive(false);  // as the player's take does before the add
  // Of 250 planks 200 fit and 50 stay. The result is false as long as something is left over, even
  // though part was taken, and the object is made active again with the reduced count.
  EXPECT_FALSE(planks->moveIntoInventory(planks->count));
  frame();
  ASSERT_TRUE(o.alive());
  EXPECT_TRUE(o->activeSelf());
  EXPECT_EQ(planks->count, 50);
  EXPECT_EQ(inventory().getItemCount(T::Plank), 200);

  ItemPickup* gun = drop(T::WP_Ak47, {0, 1, 0}, 30);
  // A weapon's count is its shots, not a number of pieces, so it is taken whole or not at all.
  EXPECT_FALSE(gun->moveIntoInventory(30));
  EXPECT_EQ(gun->count, 30) << "a refused weapon keeps its shots";

  inventory().deleteAllIventorySlots();
  // With room for all 50 the result is true, and the object is gone a frame later.
  EXPECT_TRUE(planks->moveIntoInventory(planks->count));
  frame();
  EXPECT_FALSE(o.alive());
  EXPECT_EQ(inventory().getItemCount(T::Plank), 50);
}

TEST_F(WorldPickups, PackageContentJoinsTheTablesAsSoonAsTheyExist) {
  eng::Object* gem = engine.createTemplate("PackageGem");
  gem->addComponent<ItemPickup>()->itemType = T::KeyBlue;
  eng::Object* blaster = engine.createTemplate("PackageBlaster");
  bool tableExists = false;
  std::vector<eng::Handle<eng::Object>> registered;
  // Plays a weapon table that comes up late: it refuses with false until tableExists is set, and
  // the pack has to ask again.
  survivalHooks().registerNewWeapons = [&](const std::vector<eng::Handle<eng::Object>>& w) {
    if (tableExists) registered = w;
    return tableExists;
  };
  // As a package's scene brings it: the lists are set before the pack comes alive.
  eng::Object* packObject = engine.createObject("ExtraWeaponPack");
  packObject->setActive(false);
  auto* pack = packObject->addComponent<ExtraWeaponPack>();
  pack->items.emplace_back(gem->getComponent<ItemPickup>());
  pack->weapons.emplace_back(blaster);
  packObject->setActive(true);
  const eng::Handle<eng::Object> handle = packObject;
  // The item joins within these frames although the weapons are still refused, so the two lists do
  // not wait for each other.
  frames(3);
  EXPECT_NE(itemManager().findPickupForItemType(T::KeyBlue), nullptr);
  ASSERT_TRUE(handle.alive()) << "waits for the weapon table";
  tableExists = true;
  frames(2);
  // Once its weapons are accepted the pack has nothing left to hand over and removes itself.
  EXPECT_FALSE(handle.alive());
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered[0].get(), blaster);
}

// In the sea: a dropped item floats for about 17.5 s, then sinks and goes.
class FloatingPickups : public WorldPickups {
 protected:
  // The order matters: services and their scenes are declared before the water system is loaded by
  // name, and the level is set after three frames have let it start. With the water at 0, a
  // negative height reads directly as depth.
  FloatingPickups() {
    declareWorldServices();
    registerWorldServiceScenes(engine);
    eng::Object* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<eng::Camera>();
    Core::LoadSystem<System_Settings>();
    Core::LoadSystemByName("System_Water");
    frames(3);
    System_Water::SetWaterLevel(0);
  }
};

TEST_F(FloatingPickups, ADroppedItemFloatsThenSinksAndGoes) {
  ASSERT_EQ(System_Water::getWaterLevel(), 0.0f);
  ItemPickup* box = itemManager().instantiateItemPickup(T::Rope, {0, 2, 0}, 1, 0, -1);
  box->enableRigidBody();  // as the player's drop does
  const eng::Handle<eng::Object> o = box->object();
  // The lift weakens by 2 a second: it holds the item ever deeper until 17.5 s.
  seconds(3);
  EXPECT_GT(o->position().y, -0.5f) << "caught at the surface";
  seconds(7);
  ASSERT_TRUE(o.alive());
  EXPECT_GT(o->position().y, -1.0f) << "still afloat at 10 s";
  // 3 + 7 + 10 gives 20 s, about 2.5 s after the lift stopped holding the item.
  seconds(10);
  ASSERT_TRUE(o.alive());
  EXPECT_LT(o->position().y, -3.0f) << "sinking at 20 s";
  seconds(20);
  EXPECT_FALSE(o.alive()) << "sunk below -100 m and gone";
}

TEST_F(WorldPickups, SmallComponents) {
  // Spinning about its own depth axis, without a body.
  eng::Object* spin = engine.createObject("Spinning");
  // Added first, to show that the spinning component takes the body away.
  spin->addComponent<eng::Rigidbody>();
  spin->addComponent<ItemRotateInAir>();
  seconds(1);
  EXPECT_EQ(spin->getComponent<eng::Rigidbody>(), nullptr);
  // A quarter turn per second. The angle gives the size of the turn and says nothing about its
  // axis.
  EXPECT_NEAR(glm::degrees(glm::angle(spin->localRotation())), 90.0f, 2.0f);

  // The pickup text fades over its second and hides.
  eng::Object* hud = engine.createObject("PickupText");
  auto* text = engine.createObject("Text", hud)->addComponent<eng::ui::Text>();
  hud->addComponent<ItemPickupText>();
  // One frame lets the component start, which hides the text until something is shown.
  frame();
  EXPECT_FALSE(text->object()->activeSelf());
  ItemPickupText::ShowText("Wood");
  EXPECT_TRUE(text->object()->activeSelf());
  EXPECT_EQ(text->text(), "Wood");
  // The alpha falls evenly from 1 to 0 over one second, so it is near 0.5 here. The 0.6 s that
  // follow bring the total to 1.1 s, past the end.
  seconds(0.5f);
  EXPECT_NEAR(text->color().a, 0.5f, 0.05f);
  seconds(0.6f);
  EXPECT_FALSE(text->object()->activeSelf());

  // Settling without a body ends after the first second.
  eng::Object* still = engine.createObject("Still");
  // With no body to come to rest, time alone ends the settling, and the object still becomes
  // static.
  still->addComponent<RemoveRigidBodyAfterFall>();
  seconds(1.1f);
  EXPECT_EQ(still->getComponent<RemoveRigidBodyAfterFall>(), nullptr);
  EXPECT_TRUE(still->isStatic());
}

}  // namespace
