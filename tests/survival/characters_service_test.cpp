// The characters service on the real inventory and the built-in weapon
// table: the active slot after loading, the weapon ring in both directions,
// equipping a lone weapon, the body following the active slot, drops
// offline and online, the reload chain with its once-a-second notice,
// consumables, and listeners that see the new slot type first.
#include "survival_fixture.h"

#include "characters/player/local_player.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"
#include "characters/service/characters_services.h"
#include "characters/service/system_characters.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/turret.h"
#include "characters/weapons/weapon_content.h"
#include "characters/weapons/weapon_manager.h"
#include "core/settings.h"
#include "core/simply_data.h"
#include "core/system_input_action.h"
#include "script/scene_hooks.h"
#include "ui/input/input_controller.h"
#include "ui/input/input_controller_hooks.h"
#include "ui/input/ui_input.h"
#include "ui/ui_setup.h"
#include "world/doors.h"
#include "world/world_preparation.h"

#include "engine/input/input.h"

namespace {

using namespace survival_test;
using T = ItemType;
using S = SlotType;

// The tests put weapons and items into the inventory, move the active slot through the service's
// calls or through injected keys, and check what the body holds, what the clips contain and what
// listeners hear. CharactersService builds the world and the player's body before it loads the
// service, and CharactersServiceUnderTheKeys adds the input services so that the same paths start
// from a key or the mouse. A change of gun takes the body through Lower and Raise, and animate
// reports the end of each in place of the animator. Hooks, handlers and the service's slots are
// shared by all tests, so the destructors reset them.
class SlotRecorder : public IListener_Character {
 public:
  void OnLocalPlayerChangedActiveWeapon(SlotType slot) override {
    slots.push_back(slot);
    // Asks the service from inside the callback. If the service told its listeners before storing
    // the new slot, this would record the old one and differ from slots.
    seenFirst.push_back(System_Characters::getActiveSlotType());
  }
  std::vector<SlotType> slots, seenFirst;
};

class CharactersService : public SurvivalTest {
 protected:
  CharactersService() {
    weaponWorld();
    declareCharacterServices();
    // Notices are kept as text. A times value other than 1 is added at the end, so a value of 2
    // would read \" x2\", and a comparison of the text also checks the number.
    CharactersServiceHooks::fastNotification = [this](const std::string& text, const std::string&, float times) {
      notices.push_back(text + (times == 1 ? "" : " x" + std::to_string(static_cast<int>(times))));
    };
    Character* body = CharacterFigure::assembleFigureBody(engine, {0, 0.1f, 0}, true);
    pc = body->object()->addComponent<PlayerCharacter>();
    Core::LoadSystem<System_Characters>();
    frames(2);
    // Added only after the load and its two frames, so slot changes made while loading are not in
    // the record.
    CharacterEvents::eventHandlers.AddHandler(&recorder);
  }
  // The handler list holds the address of recorder, a member of this fixture, so it has to be
  // emptied before the fixture's members are destroyed.
  ~CharactersService() override {
    CharacterEvents::eventHandlers.Clear();
    CharactersServiceHooks::reset();
    resetAllPlayerHooks();
    Core::UnloadAllSystems();
    System_Characters::resetStatics();
  }
  Character& body() { return *pc->ch; }
  // A weapon placed straight into a weapon slot, then the inventory's news.
  void weaponIn(S slot, T type, int clip) {
    inventory().addSlotRaw(type, slot, clip);
    inventory().onInventoryModified();
  }
  SlotRef slot(S t) { return inventory().getInventorySlotOfSlotType(t); }
  // A few frames in which the body's weapon animations end as the animator's events would end them.
  void animate() {
    // Each frame ends at most one state, so a full change needs one frame to finish putting the
    // old gun away and another to finish raising the new one. Four leave room for the frames in
    // between.
    for (int i = 0; i < 4; ++i) {
      frame();
      if (body().wpState == CharWeaponState::Lower) body().onWeaponPutawayFinished();
      else if (body().wpState == CharWeaponState::Raise) body().onWeaponRaiseFinished();
    }
  }

  PlayerCharacter* pc = nullptr;
  SlotRecorder recorder;
  std::vector<std::string> notices;
};

TEST_F(CharactersService, LoadingLeavesFistsActiveAndTheInventoryTellsTheService) {
  ASSERT_NE(System_Characters::singleton, nullptr);
  EXPECT_EQ(System_Characters::singleton->loadedScenes,
            (std::vector<std::string>{"Additive_CharactersSystem", "Additive_CharactersSystem_QX", "Additive_RaftItems"}));
  EXPECT_EQ(System_Characters::getActiveSlotType(), S::Fists);
  weaponIn(S::Weapon2, T::WP_G36, 30);
  // The mirrored array counts from zero, so Weapon2 is at index 1 and Weapon3 at index 2.
  EXPECT_EQ(System_Characters::mySlots[1].type, T::WP_G36) << "the mirrored slots follow the inventory";
  Core::UnloadSystem<System_Characters>();
  frame();
  EXPECT_EQ(System_Characters::singleton, nullptr);
  // The inventory outlives the service and still sends its news. The entry must stay None, which
  // shows that unloading ended the subscription.
  weaponIn(S::Weapon3, T::WP_Ak47, 30);
  EXPECT_EQ(System_Characters::mySlots[2].type, T::None) << "an unloaded service hears nothing";
}

TEST_F(CharactersService, TheRingSkipsEmptySlotsAndPassesFistsInBothDirections) {
  System_Characters::onNextWeaponButton();
  System_Characters::onPrevWeaponButton();
  EXPECT_TRUE(recorder.slots.empty()) << "no weapon: nothing changes";
  EXPECT_TRUE(log.contains("onNextWeaponButton: can't change because player has no weapons") ||
              System_Characters::activeItem == -1);
  weaponIn(S::Weapon1, T::WP_Ak47, 30);
  weaponIn(S::Weapon3, T::WP_G36, 30);
  // Both lists are emptied, since they are compared entry by entry at the end and must cover the
  // same presses.
  recorder.slots.clear();
  recorder.seenFirst.clear();
  // Starting from fists, the steps go to Weapon1, over the empty Weapon2 to Weapon3, on to fists,
  // and round to Weapon1 again.
  for (int i = 0; i < 4; ++i) System_Characters::onNextWeaponButton();
  EXPECT_EQ(recorder.slots, (std::vector<S>{S::Weapon1, S::Weapon3, S::Fists, S::Weapon1}));
  // The forward walk ended on Weapon1. Going back to fists gives the backward walk the same start,
  // so its first step is Weapon3.
  System_Characters::clearActiveItem();
  recorder.slots.clear();
  recorder.seenFirst.clear();
  for (int i = 0; i < 3; ++i) System_Characters::onPrevWeaponButton();
  EXPECT_EQ(recorder.slots, (std::vector<S>{S::Weapon3, S::Weapon1, S::Fists}));
  EXPECT_EQ(recorder.seenFirst, recorder.slots) << "every listener reads the new slot type";
}

TEST_F(CharactersService, EquippingDrawsOnlyALoneWeaponAndTheBodyRaisesIt) {
  inventory().addItem(T::WP_Ak47, 30);
  EXPECT_EQ(System_Characters::getActiveSlotType(), S::Weapon1);
  inventory().addItem(T::WP_G36, 30);
  EXPECT_EQ(System_Characters::getActiveSlotType(), S::Weapon1) << "a second weapon leaves the held one";
  // The active slot changes at once, but the body takes the gun in hand only over the following
  // frames, so curWeapon is read after these.
  animate();
  ASSERT_NE(body().curWeapon.get(), nullptr);
  EXPECT_EQ(body().curWeapon->itemType, T::WP_Ak47);
  System_Characters::onNextWeaponButton();
  animate();
  EXPECT_EQ(body().curWeapon->itemType, T::WP_G36);
  // Weapon3 is empty, so the step on from Weapon2 lands on fists.
  System_Characters::onNextWeaponButton();
  animate();
  EXPECT_EQ(body().curWeapon.get(), nullptr) << "fists: the weapon is put away";
}

TEST_F(CharactersService, DroppingTheActiveWeaponEmptiesTheHandsAtOnceAndOnlineOnlyTheServerSpawnsIt) {
  itemManager();
  inventory().addItem(T::WP_Ak47, 30);
  weaponIn(S::Weapon2, T::WP_G36, 20);
  animate();
  auto* audio = body().object()->addComponent<body_test::FakeAudio>();
  body().chrAudio = audio;
  // Counted beforehand because the list belongs to the class and not to this test; the checks
  // compare against this number.
  const size_t pickupsBefore = ItemPickup::netItems.size();
  // The dropped slot is not the active one. The 20 rounds in its clip must travel with the pick-up
  // as its count.
  inventory().dropAllInventorySlot(slot(S::Weapon2));
  frame();
  EXPECT_EQ(audio->pickups, 1) << "a drop sounds like a pick-up";
  EXPECT_EQ(System_Characters::getActiveSlotType(), S::Weapon1) << "another slot leaves the held weapon";
  ASSERT_EQ(ItemPickup::netItems.size(), pickupsBefore + 1);
  const ItemPickup* dropped = ItemPickup::netItems.back();
  EXPECT_TRUE(dropped->bDroppedByPlayer);
  EXPECT_EQ(dropped->count, 20);
  EXPECT_EQ(dropped->itemType, T::WP_G36);

  // With this net state a drop goes out through sendItemSpawn and no pick-up is made locally, so
  // the checks look at the request and at an unchanged list.
  RunningGame::netState = 3;
  std::vector<std::string> asked;
  CharactersServiceHooks::sendItemSpawn = [&](int n, T t, const glm::vec3& p) {
    asked.push_back(std::to_string(n) + " " + itemTypeName(t));
    // The requested position is half a metre above the player's own.
    EXPECT_NEAR(p.y - pc->object()->position().y, 0.5f, 0.01f);
  };
  inventory().dropAllInventorySlot(slot(S::Weapon1));
  frame();
  EXPECT_EQ(asked, (std::vector<std::string>{"30 WP_Ak47"}));
  EXPECT_EQ(ItemPickup::netItems.size(), pickupsBefore + 1) << "nothing spawned here";
  EXPECT_EQ(System_Characters::getActiveSlotType(), S::Fists);
  // Nothing calls animate after this drop, so the hands must be emptied by the drop itself and not
  // by the end of a put-away.
  EXPECT_EQ(body().curWeapon.get(), nullptr) << "empty-handed at once";
}

TEST_F(CharactersService, AnEmptiedClipReloadsByItselfOrSaysOnceASecondThatAmmunitionIsMissing) {
  inventory().addItem(T::WP_Ak47, 30);
  animate();
  ASSERT_NE(body().curWeapon.get(), nullptr);
  // The clip is emptied in the inventory, where its count is kept, and the news that follows makes
  // the service ask for a reload by itself. That request gives the first notice.
  slot(S::Weapon1)->count = 0;
  inventory().onInventoryModified();
  EXPECT_NE(body().wpState, CharWeaponState::Reload) << "no rounds carried";
  // The five presses are spread over thirty frames, all within the second that began with the
  // first notice, so none of them may add another.
  for (int i = 0; i < 5; ++i) {
    frames(6);
    System_Characters::onReloadRequestButton();
  }
  EXPECT_EQ(notices, (std::vector<std::string>{"Cant reload because has no ammo for the weapon!"}))
      << "the emptied clip asks at once, the presses within the second say nothing";
  seconds(1);
  System_Characters::onReloadRequestButton();
  EXPECT_EQ(notices.size(), 2u);

  inventory().addItem(T::Ammo_9mm, 60);
  inventory().onInventoryModified();
  EXPECT_EQ(body().wpState, CharWeaponState::Reload) << "rounds carried: the reload starts by itself";
  // The reload is given its time before its end is reported, as the animator's event would do;
  // only then does the clip go from 0 to 30.
  seconds(1.1f);
  body().onWeaponReloadFinished();
  EXPECT_EQ(slot(S::Weapon1)->count, 30);
  // 60 rounds were added and the clip took 30, so a lack of ammunition cannot be the reason for
  // this refusal; the full clip is.
  System_Characters::onReloadRequestButton();
  EXPECT_NE(body().wpState, CharWeaponState::Reload) << "a full clip is not reloaded";
}

TEST_F(CharactersService, TheBodyIsToldOnceToPutItsGunAwayForFistsAndNeverOnATurret) {
  inventory().addItem(T::WP_Ak47, 30);
  animate();
  ASSERT_EQ(body().getCurWeaponItemType(), T::WP_Ak47);
  auto* audio = body().object()->addComponent<body_test::FakeAudio>();
  body().chrAudio = audio;
  recorder.slots.clear();
  System_Characters::onNextWeaponButton();
  ASSERT_EQ(System_Characters::getActiveSlotType(), S::Fists);
  // animate is not used here, so the put-away has to run to its end without the test reporting it.
  // The limit of thirty frames keeps a stuck body from hanging the test.
  for (int i = 0; i < 30 && body().curWeapon; ++i) frame();
  // The loop may run many frames with fists active and the gun still in hand. One sound shows that
  // the order is given once and not again on each frame.
  EXPECT_EQ(audio->hides, 1) << "one put-away, one hide sound";
  EXPECT_LE(recorder.slots.size(), 3u) << "the new slot, the put-away and its end";
  seconds(2);
  EXPECT_EQ(body().curWeapon.get(), nullptr);
  EXPECT_EQ(body().wpState, CharWeaponState::NoWeapon);

  // On a turret the body holds the turret's gun once it has fired.
  Turret* turret = WeaponManager::instantiateTurret(T::WP_Turret1);
  ASSERT_NE(turret, nullptr);
  turret->object()->setPosition({0, 0, 3});
  frame();
  body().mountToGun(turret);
  // Firing is what puts the turret's gun into the body's hands; mounting alone leaves them empty.
  turret->onAttackHeld();
  ASSERT_EQ(body().getCurWeaponItemType(), T::WP_Turret1);
  // Counters start again here, so only the thirty frames below are judged. In them the active slot
  // is fists while the body holds a gun, the same pairing that led to a put-away above, and this
  // time nothing may happen.
  audio->hides = 0;
  recorder.slots.clear();
  frames(30);
  EXPECT_EQ(audio->hides, 0);
  EXPECT_TRUE(recorder.slots.empty());
  EXPECT_EQ(body().wpState, CharWeaponState::NoWeapon) << "mounting emptied the hands";
  EXPECT_EQ(body().getCurWeaponItemType(), T::WP_Turret1);
  EXPECT_TRUE(turret->object()->findDeepChild("gunYaw")->activeInHierarchy()) << "the turret's gun stays shown";
}

TEST_F(CharactersService, ConsumablesHealFeedAndGiveTheMugBack) {
  int drink = 0, food = 0;
  CharactersServiceHooks::addDrink = [&](int v) { drink += v; };
  CharactersServiceHooks::addFood = [&](int v) { food += v; };
  struct Case {
    T item;
    int heal, drink, food, mugs;
  };
  // The numbers in a row are health, drink, food and mugs given back. EnergyDrink stands for an
  // item without an effect: it must change nothing and leave the log line checked below.
  const Case cases[] = {
      {T::Adrenaline, 5, 0, 0, 0},     {T::Pills, 20, 0, 0, 0},          {T::Bandage, 30, 0, 0, 0},
      {T::FirstAidKit, 75, 0, 0, 0},   {T::ColaDrink, 10, 40, 0, 0},     {T::BottleOfWater, 5, 60, 0, 0},
      {T::Fish2, 5, 0, 15, 0},         {T::Fish_Cooked, 30, 0, 40, 0},   {T::Potato_Cooked, 15, 0, 25, 0},
      {T::SaltWaterMug, 1, 5, 0, 1},   {T::DrinkableWaterMug, 5, 40, 0, 1}, {T::EnergyDrink, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(itemTypeName(c.item));
    // Health is set low again for each row, so heals do not add up and the largest, 75, still
    // shows in full as 85.
    body().health = 10;
    drink = food = 0;
    // Mugs stay in the inventory from one row to the next, so each row compares with the count
    // just before its own use.
    const int mugs = inventory().getItemCount(T::EmptyMug);
    // Applies the effect by type alone; none of these items was put into the inventory first.
    System_Characters::useItemCharge(c.item);
    EXPECT_EQ(body().health, 10 + c.heal);
    EXPECT_EQ(std::pair(drink, food), std::pair(c.drink, c.food));
    EXPECT_EQ(inventory().getItemCount(T::EmptyMug) - mugs, c.mugs);
  }
  EXPECT_TRUE(log.contains("useItemCharge: unhandled item type EnergyDrink!!"));

  System_Characters::useConsumable();
  EXPECT_EQ(notices, (std::vector<std::string>{"YOUR CONSUMABLE SLOT IS EMPTY!"}));
  // Two bandages go in and one use takes one: the count falls to 1 and health rises from 10 by 30
  // to 40.
  inventory().addSlotRaw(T::Bandage, S::Consumable, 2);
  body().health = 10;
  System_Characters::useConsumable();
  EXPECT_EQ(body().health, 40);
  EXPECT_EQ(slot(S::Consumable)->count, 1);
  EXPECT_EQ(notices.back(), "YOU HAVE USED CONSUMABLE: " + System_Items::GetItemInfo(T::Bandage)->Name + " x2");
}

TEST_F(CharactersService, TheRunsLastLineNamesTheActiveSlot) {
  EXPECT_NE(describeLocalPlayer().find("active slot Fists"), std::string::npos) << describeLocalPlayer();
  inventory().addItem(T::WP_Ak47, 30);
  EXPECT_NE(describeLocalPlayer().find("active slot Weapon1"), std::string::npos);
  // Turned round twice and a bit, or back past the start: the heading.
  pc->camYaw = 725;
  // 725 is two full turns and 5 degrees, so 5.00 is printed.
  EXPECT_NE(describeLocalPlayer().find("camera yaw 5.00,"), std::string::npos) << describeLocalPlayer();
  // A negative angle is brought up by a full turn: -30 + 360 = 330.
  pc->camYaw = -30;
  EXPECT_NE(describeLocalPlayer().find("camera yaw 330.00,"), std::string::npos) << describeLocalPlayer();
}

// The weapon and reload keys as the play scene binds them: the input actions,
// the input controller, and the calls the game's installers give it.
class CharactersServiceUnderTheKeys : public CharactersService {
 protected:
  // The hooks and the look sensitivity are set before the input services load, so both are in
  // place when those services first run.
  CharactersServiceUnderTheKeys() {
    installUiInput();
    declareUiServices();
    // The settings' first-start look sensitivity (the settings service is not loaded here).
    System_SimplyData::SetFloat(System_Settings::kSensivity, 0.25f);
    Core::LoadSystem<System_InputAction>();
    Core::LoadSystem<System_InputController>();
    frame();
  }
  // Runs before the CharactersService destructor, so these hooks are emptied while the services
  // are still loaded; that destructor then unloads them.
  ~CharactersServiceUnderTheKeys() override {
    inputControllerHooks() = {};
    WorldPreparationHooks::resetAll();
    doorHooks() = {};
    SVM::scriptSceneHooks() = {};
  }
  // One frame sees the key go down and the next sees it released, so a later tap of the same key
  // counts as a new press. The name must be one that parseKeyCode knows, because its result is
  // used without a check.
  void tap(const char* key) {
    const eng::KeyCode k = *eng::parseKeyCode(key);
    eng::Input::of(engine).injectKeyDown(k);
    frame();
    eng::Input::of(engine).injectKeyUp(k);
    frame();
  }
};

TEST_F(CharactersServiceUnderTheKeys, AReloadPressedWhileTheGunsChangeLeavesBothGunsAsTheyWere) {
  // The rifle has 10 of its 30 rounds and ammunition is carried, so a reload would be possible.
  // Rounds moved to the wrong gun, or at the wrong time, would change one of the three counts
  // checked below.
  inventory().addItem(T::WP_Ak47, 10);
  weaponIn(S::Weapon2, T::WP_Shotgun, 2);
  inventory().addItem(T::Ammo_9mm, 60);
  animate();
  ASSERT_EQ(body().getCurWeaponItemType(), T::WP_Ak47);
  tap("E");
  ASSERT_EQ(System_Characters::getActiveSlotType(), S::Weapon2);
  ASSERT_EQ(body().wpState, CharWeaponState::Lower) << "the rifle is being put away";
  // The active slot is already the shotgun's while the body still holds the rifle. A reload
  // started now could mix the two, so the press must have no effect.
  tap("R");
  // Longer than the 1.1 seconds the earlier test gives a reload, so one wrongly started would have
  // had time to finish and show in the counts.
  seconds(1.5f);
  animate();
  EXPECT_EQ(body().getCurWeaponItemType(), T::WP_Shotgun) << "the shotgun is raised";
  EXPECT_EQ(body().wpState, CharWeaponState::Idle);
  EXPECT_EQ(slot(S::Weapon2)->count, 2) << "no rifle rounds in the shotgun";
  EXPECT_EQ(slot(S::Weapon1)->count, 10);
  EXPECT_EQ(inventory().getItemCount(T::Ammo_9mm), 60);

  // A switch during a reload: the rounds go to no gun.
  tap("Q");
  animate();
  ASSERT_EQ(body().getCurWeaponItemType(), T::WP_Ak47);
  tap("R");
  ASSERT_EQ(body().wpState, CharWeaponState::Reload);
  // Interrupts the reload before its end is reported. Rounds move only when a reload finishes, so
  // both clips and the 60 carried rounds must stay as they are.
  tap("E");
  seconds(1.5f);
  animate();
  EXPECT_EQ(body().getCurWeaponItemType(), T::WP_Shotgun);
  EXPECT_EQ(slot(S::Weapon2)->count, 2);
  EXPECT_EQ(slot(S::Weapon1)->count, 10) << "the rifle was put away before its clip was filled";
  EXPECT_EQ(inventory().getItemCount(T::Ammo_9mm), 60);
}

TEST_F(CharactersServiceUnderTheKeys, TheLeftButtonFiresTheRifleAtTheBotUnderTheCrosshair) {
  inventory().addItem(T::WP_Ak47, 30);
  animate();
  ASSERT_EQ(body().getCurWeaponItemType(), T::WP_Ak47);
  Character* target = CharacterFigure::assembleFigureBody(engine, {0.75f, 0, 12}, false);
  target->team = AITeam::Reds;
  eng::Input& in = eng::Input::of(engine);
  // The mouse brings the crosshair down from over the bot's head onto its chest.
  for (int i = 0; i < 200 && pc->camPitch < 4.5f; ++i) {
    in.injectMouseMotion({0, -1});
    frame();
  }
  // The loop stops at the first frame that reaches 4.5, or after 200 frames. The lower limit
  // catches a mouse that does not move the view, the upper one a last step that carried the
  // crosshair too far down.
  ASSERT_GE(pc->camPitch, 4.5f);
  ASSERT_LT(pc->camPitch, 6);
  // One more frame runs with the final pitch before the button goes down.
  frame();
  const float full = target->health;
  in.injectMouseButton(0, true);
  // The button stays down for twelve frames, and how many rounds leave in that time is not fixed,
  // so the checks ask only for less health and a smaller clip.
  frames(12);
  in.injectMouseButton(0, false);
  frame();
  EXPECT_LT(target->health, full) << "the shot hurts the bot under the crosshair";
  EXPECT_LT(slot(S::Weapon1)->count, 30) << "and took its rounds from the clip";
}

}  // namespace
