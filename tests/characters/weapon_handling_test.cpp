// Weapons in a body's hands: raising, putting away and swapping on their
// named timers at both change speeds, immediate changes and removals, weapon
// names from scripts, where a weapon sits in the hand, the reload table and
// the grenade throw.
#include "weapons_fixture.h"

#include "characters/looks/character_animator.h"

#include "core/deep_child.h"

namespace {

using namespace weapons_test;

// Gives each test a floor, a camera and the weapon table, then lets it put weapons into a body's
// hands. The tests drive changes in two ways: frames run the named timers, while the animation's
// end is reported by calling the body's finish methods directly. Weapons are watched through
// handles, which turn false once the weapon is destroyed.
class WeaponHandling : public WeaponTest {
 protected:
  WeaponHandling() {
    floor();
    camera();
    builtInTable();
  }
  // Makes a new weapon that no body holds yet; the test then hands it to one. Each call gives a
  // separate instance, even for the same type.
  Weapon* instance(ItemType t) { return WeaponManager::Singleton->instanceWeaponForitemType(t); }
  // Frames until the condition holds (at most 10 s); the seconds it took.
  template <class Pred>
  float secondsUntil(Pred pred) {
    // A frame runs before the first check, so the shortest answer is 1/60 s. If the condition
    // fails for all 600 frames the answer is -1, which an upper bound alone would accept, so
    // callers also need a lower bound or a check of the final state.
    for (int i = 1; i <= 600; ++i) {
      frame();
      if (pred()) return static_cast<float>(i) / 60.0f;
    }
    return -1;
  }
};

// One full cycle per speed: raise into empty hands, swap, then put away for nothing. Each row
// makes its own body and destroys it at the end, so no timer or weapon carries over.
TEST_F(WeaponHandling, RaiseLowerAndSwapFollowTheChangeSpeed) {
  struct Case {
    const char* what;
    bool animator;
    float changeSpeed;  // the animator's; a body without one uses 1
  };
  for (const Case& c : {Case{"no animator", false, 1}, Case{"third person", true, 2}, Case{"first person", true, 10}}) {
    SCOPED_TRACE(c.what);
    Character* b = bot({0, 0, 0});
    // The animator is added before the frame runs, so its speed is in place when the first change
    // is asked for.
    if (c.animator) b->object()->addComponent<FakeAnimator>()->changeSpeed = c.changeSpeed;
    frame();
    // A handle is needed because this weapon is destroyed during the swap below, where a plain
    // pointer would dangle.
    eng::Handle<Weapon> ak(instance(ItemType::WP_Ak47));
    // With nothing to put away the Lower state is skipped: the weapon goes to the hand bone and
    // the timer that shows it starts.
    b->setNextWeapon(ak.get());
    EXPECT_EQ(b->wpState, CharWeaponState::Raise);
    EXPECT_TRUE(ak->object()->activeSelf()) << "empty hands take the weapon at once";
    EXPECT_EQ(ak->object()->parent(), TransformDeepChildExtension::FindDeepChild(b->object(), "bb_male_RightHand"));
    EXPECT_TRUE(b->isInvoking("showNextWeapon"));
    EXPECT_TRUE(b->isSwitchingWeapon());
    EXPECT_EQ(b->getNextWeaponID(), ak->weaponId);
    if (c.animator) {
      EXPECT_EQ(static_cast<FakeAnimator*>(b->ca.get())->refreshes, 1);
    }
    // Reported by hand before the timer has fired. Finishing makes the incoming weapon the current
    // one and also cancels showNextWeapon, which would otherwise fire late into the Idle state.
    b->onWeaponRaiseFinished();
    EXPECT_EQ(b->wpState, CharWeaponState::Idle);
    EXPECT_EQ(b->curWeapon.get(), ak.get());
    EXPECT_FALSE(b->isInvoking("showNextWeapon"));
    EXPECT_EQ(b->getCurWeaponID(), WeaponManager::Singleton->getIndexForitemType(ItemType::WP_Ak47));
    EXPECT_NE(b->curWeaponMuzzle.get(), nullptr);

    // The held weapon is hidden 1.5 s / change speed into the put-away.
    eng::Handle<Weapon> rev(instance(ItemType::WP_Revolver));
    b->setNextWeapon(rev.get());
    EXPECT_EQ(b->wpState, CharWeaponState::Lower);
    EXPECT_FALSE(rev->object()->activeSelf()) << "the next weapon waits";
    // The expected times are 1.5 s, 0.75 s and 0.15 s, or 90, 45 and 9 frames. The tolerance is a
    // frame and a half because the timer can only be observed at whole frames.
    EXPECT_NEAR(secondsUntil([&] { return !ak->object()->activeSelf(); }), 1.5f / c.changeSpeed, 1.5f / 60);
    // The end of the put-away starts the raise of the waiting weapon. The old one is destroyed
    // with a delay, so a frame must pass before its handle turns false.
    b->onWeaponPutawayFinished();
    frame();
    EXPECT_FALSE(ak) << "a weapon put away is destroyed";
    EXPECT_EQ(b->wpState, CharWeaponState::Raise);
    EXPECT_TRUE(rev->object()->activeSelf());
    b->onWeaponRaiseFinished();
    EXPECT_EQ(b->getWeaponName(), "Revolver");
    EXPECT_TRUE(b->isUsingPistol());

    // Putting it away for nothing ends with empty hands.
    b->setNextWeapon(nullptr);
    EXPECT_EQ(b->wpState, CharWeaponState::Lower);
    b->onWeaponPutawayFinished();
    EXPECT_EQ(b->wpState, CharWeaponState::NoWeapon);
    EXPECT_FALSE(b->curWeapon);
    // Asking for nothing with empty hands must not enter Lower or start the hide timer, since
    // there is no weapon for either to work on.
    b->setNextWeapon(nullptr);
    EXPECT_EQ(b->wpState, CharWeaponState::NoWeapon) << "nothing to put away";
    EXPECT_FALSE(b->isInvoking("hideCurWeapon"));
    engine.destroy(b->object());
    frame();
  }
}

// A body keeps one waiting weapon. A later request takes its place, and the body has to destroy
// the earlier instance, because nothing else holds it.
TEST_F(WeaponHandling, ASecondWeaponAskedForDuringAPutAwayReplacesAndDestroysTheFirst) {
  Character* b = armedBot({0, 0, 0}, ItemType::WP_Ak47);
  eng::Handle<Weapon> first(instance(ItemType::WP_G36)), second(instance(ItemType::WP_Shotgun));
  b->setNextWeapon(first.get());
  b->setNextWeapon(second.get());
  EXPECT_EQ(b->nextWeapon.get(), second.get());
  frame();
  EXPECT_FALSE(first) << "the instance no longer wanted is not left behind";
  // Both finish calls are needed: the first turns Lower into Raise, the second makes the shotgun
  // the current weapon.
  b->onWeaponPutawayFinished();
  b->onWeaponRaiseFinished();
  EXPECT_EQ(b->getCurWeaponItemType(), ItemType::WP_Shotgun);
  // The same happens while raising into empty hands.
  b->setWeaponNow(static_cast<Weapon*>(nullptr));
  // Empty hands show the first weapon at once, so the second request arrives during Raise. The
  // replacement is active straight away, without a put-away in between.
  eng::Handle<Weapon> a(instance(ItemType::WP_G36)), c(instance(ItemType::Axe));
  b->setNextWeapon(a.get());
  b->setNextWeapon(c.get());
  frame();
  EXPECT_FALSE(a);
  EXPECT_TRUE(c && c->object()->activeSelf());
}

// setWeaponNow skips Raise and Lower and ends in Idle or NoWeapon within the call. It accepts an
// item type, a script name or a weapon; the name goes through the same matching as the table
// below.
TEST_F(WeaponHandling, ImmediateChangesRemovalsAndWeaponNames) {
  Character* b = bot({0, 0, 0});
  frame();
  b->setWeaponNow(ItemType::WP_G36);
  EXPECT_EQ(b->wpState, CharWeaponState::Idle);
  EXPECT_EQ(b->getCurWewaponMaxClipCount(), 30);
  EXPECT_TRUE(log.contains("holds WP_G36"));
  eng::Handle<Weapon> g36(b->curWeapon.get());
  b->setWeaponNow(std::string("Bazooka"));
  frame();
  EXPECT_FALSE(g36) << "the held weapon is destroyed";
  EXPECT_TRUE(b->isCurWeapon(ItemType::WP_Bazooka));
  // Fists count as empty hands here: no weapon, no muzzle, and the state NoWeapon instead of Idle.
  b->setWeaponNow(ItemType::Fists);
  EXPECT_EQ(b->wpState, CharWeaponState::NoWeapon);
  EXPECT_FALSE(b->curWeaponMuzzle);
  b->setWeaponNow(std::string("no such gun"));
  EXPECT_FALSE(b->curWeapon) << "an unknown name holds nothing";
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Unknwon weapon no such gun"));

  // Script names: the item names in any case, then short forms, first match wins.
  struct Name {
    const char* text;
    ItemType type;
    bool warns;
  };
  // A name may carry extra text, as in "BAZOOKA-9000", and still match. "none" and "Laser" both
  // give None, but only the unknown one warns, so a script can empty the hands on purpose without
  // a message.
  for (const Name& n : {Name{"wp_g36", ItemType::WP_G36, false}, Name{"BAZOOKA-9000", ItemType::WP_Bazooka, false},
                        Name{"Flamethrower", ItemType::WP_Flamer, false}, Name{"Medkit", ItemType::FirstAidKit, false},
                        Name{"first aid", ItemType::FirstAidKit, false}, Name{"ammo_rocket", ItemType::Ammo_Rocket, false},
                        Name{"fists", ItemType::Fists, false}, Name{"none", ItemType::None, false},
                        Name{"Laser", ItemType::None, true}}) {
    // Cleared for each row, so a warning can come only from the name being parsed.
    log.clear();
    EXPECT_EQ(Character::parseWeaponName(n.text), n.type) << n.text;
    // The warning shows the name in lower case, which is why "Laser" is looked for as "laser".
    EXPECT_EQ(log.contains(eng::LogLevel::Warning, "Unknwon weapon laser"), n.warns) << n.text;
  }

  // Removing the incoming weapon first, then the held one.
  b->setNextWeapon(instance(ItemType::WP_Ak47));
  // The hands were empty before this raise, so removing the incoming weapon leaves NoWeapon, with
  // nothing older to return to.
  b->immediatelyRemoveNextOrCurWeapon();
  EXPECT_EQ(b->wpState, CharWeaponState::NoWeapon);
  EXPECT_FALSE(b->nextWeapon);
  b->setWeaponNow(ItemType::WP_Ak47);
  b->removeCurrentWeapon();
  EXPECT_FALSE(b->curWeapon);
  // Empty hands report -1 as the weapon id and "None" as the name, so callers must not use the id
  // as an index unchecked.
  EXPECT_EQ(b->getCurWeaponID(), -1);
  EXPECT_EQ(b->getWeaponName(), "None");

  // On a turret the body holds the turret's gun: none of these change it.
  b->setWeaponNow(ItemType::WP_Ak47);
  auto* turret = engine.createObject("Gun")->addComponent<FakeTurret>();
  eng::Handle<Weapon> turretGun(instance(ItemType::WP_G36));
  b->mountToGun(turret);
  b->curWeapon = turretGun.get();
  // Raise and a waiting weapon are set directly so that each of the five calls below would have
  // something to change if it ignored the turret.
  b->wpState = CharWeaponState::Raise;
  b->nextWeapon = turretGun.get();
  b->setWeaponNow(ItemType::WP_Sniper);
  b->removeCurrentWeapon();
  b->immediatelyRemoveNextOrCurWeapon();
  b->onWeaponRaiseFinished();
  b->onWeaponPutawayFinished();
  // Destruction is delayed, so without this frame the gun would still look alive even if one of
  // the calls had destroyed it.
  frame();
  EXPECT_TRUE(turretGun);
  EXPECT_EQ(b->wpState, CharWeaponState::Raise);
  b->removeFromTurret();

  // A body disguised as a prop is refused an animated change.
  auto* prop = engine.createObject("Barrel")->addComponent<IPropCamo>();
  b->warpToProp(prop);
  b->setNextWeapon(instance(ItemType::WP_Ak47));
  EXPECT_EQ(b->wpState, CharWeaponState::NoWeapon);
}

// Position and scale are looked up per weapon when it is put in the hand, and both replace what
// the instance had. Weapons without a row of their own share the rifle placing.
TEST_F(WeaponHandling, EachWeaponTakesItsPlaceInTheHand) {
  Character* b = bot({0, 0, 0});
  frame();
  struct Place {
    ItemType item;
    // Setting "g36" in lower case misses the row that compares with case, so that weapon gets the
    // same placing as the Ak47.
    const char* uiName;  // overrides the template's, to reach a row
    glm::vec3 position;
    float scale;
  };
  // About 48.22, the scale of the common rifle placing; the Enfield uses one and a half times as
  // much, about 72.34.
  const float rifle = 0.45f / 0.009331432f;
  const Place places[] = {
      {ItemType::WP_Makarov, nullptr, {-2.73f, -17.67f, -1.76f}, 3},
      {ItemType::WP_Revolver, nullptr, {-3.111449f, -11.62661f, 1.178442f}, 120},
      {ItemType::WP_Enfield, nullptr, {0.3f, -22.1f, -2.7f}, 1.5f * rifle},
      {ItemType::WP_HeavyMachineGun, nullptr, {-8.5f, 5.3f, 6.4f}, 110},
      {ItemType::WP_Sniper, nullptr, {0.1f, -20.6f, 2.5f}, 85},
      {ItemType::WP_Bazooka, nullptr, {0.1f, -20.6f, 2.5f}, 85 * 1.5f},
      {ItemType::WP_Ak47, nullptr, {0.3f, -22.1f, -2.7f}, rifle},
      {ItemType::WP_G36, "g36", {0.3f, -22.1f, -2.7f}, rifle},  // names compare with case
      {ItemType::Axe, nullptr, {-1.2f, -11.6f, 21.6f}, 150},
      {ItemType::WP_Harpoon, nullptr, {-6, -13.4f, -5}, 100},
      {ItemType::Torch, nullptr, {-1.5f, -7.2f, -21.5f}, 150},
      {ItemType::Spear, nullptr, {-12.3f, -13.4f, 44.8f}, 150},
  };
  for (const Place& p : places) {
    Weapon* w = instance(p.item);
    if (p.uiName) w->uiName = p.uiName;
    // No row expects 7 on any axis, so a placing that was skipped cannot pass by accident.
    w->object()->setLocalPosition({7, 7, 7});
    b->setWeaponNow(w);
    EXPECT_LT(glm::distance(w->object()->localPosition(), p.position), 1e-4f) << itemTypeName(p.item);
    EXPECT_NEAR(w->object()->localScale().x, p.scale, 1e-3f) << itemTypeName(p.item);
  }
  // The opposite case: the position set beforehand survives, while the scale is still overwritten
  // with 2.
  Weapon* grenade = instance(ItemType::Grenade);
  grenade->object()->setLocalPosition({1, 2, 3});
  b->setWeaponNow(grenade);
  EXPECT_EQ(grenade->object()->localPosition(), glm::vec3(1, 2, 3)) << "a grenade keeps its position";
  EXPECT_FLOAT_EQ(grenade->object()->localScale().y, 2);
}

TEST_F(WeaponHandling, ModelsWithOtherHandsGetAHolderOnce) {
  struct Model {
    CharacterType type;
    const char* bone;
    glm::vec3 holderPosition;  // none of the rules: the weapon is not parented
    float holderScale;
  };
  const Model models[] = {
      {CharacterType::Alien, "Hand_R", {0.48f, -0.13f, -0.37f}, 0.11f},
      {CharacterType::LegendSoldierHead2, "Hand_R", {0, 0, 0}, 1},
      {CharacterType::Default, "Hand_R", {0.164f, 0.007f, 0.011f}, 0.04f},
      {CharacterType::SurvivalCharacter, "mixamorig_RightHand", {-1.4f, 0.36f, -0.55f}, 0.4f},
      {CharacterType::Soldier_Morvik, "mixamorig_RightHand", {-5, -4, -3.1f}, 0.7f},
      {CharacterType::Default, "Bip001_R_Hand", {0, 0, 0}, 0.5f},
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.bone);
    eng::Object* o = engine.createObject("Model");
    // The arm puts the bone two levels down, so looking through the model's direct children would
    // not find it.
    eng::Object* arm = engine.createObject("Arm", o);
    eng::Object* bone = engine.createObject(m.bone, arm);
    auto* ch = o->addComponent<Character>();
    // The type must be set before the first attach, because the holder's offset is chosen when the
    // holder is made.
    ch->characterType = m.type;
    Weapon* w = instance(ItemType::WP_Ak47);
    ch->attachWeapon(w);
    ASSERT_EQ(bone->childCount(), 1);
    eng::Object* holder = bone->child(0);
    EXPECT_EQ(holder->name(), "MyGunBoneFixDummy");
    EXPECT_LT(glm::distance(holder->localPosition(), m.holderPosition), 1e-5f);
    EXPECT_FLOAT_EQ(holder->localScale().z, m.holderScale);
    EXPECT_EQ(w->object()->parent(), holder);
    EXPECT_EQ(ch->lastHandBone.get(), holder);
    // The first weapon is still attached here. A second holder, or a weapon hung straight from the
    // bone, would raise the bone's child count to 2.
    ch->attachWeapon(instance(ItemType::WP_G36));
    EXPECT_EQ(bone->childCount(), 1) << "the next weapon finds the holder";
    engine.destroy(o);
  }
  // A model without hand bones keeps the weapon where it was made, active.
  auto* bare = engine.createObject("Bare")->addComponent<Character>();
  // Without a bone there is nothing to parent to, but the change still completes: the weapon is
  // active and the body is Idle.
  Weapon* w = instance(ItemType::WP_Ak47);
  bare->setWeaponNow(w);
  EXPECT_EQ(w->object()->parent(), nullptr);
  EXPECT_TRUE(w->object()->activeSelf());
  EXPECT_EQ(bare->wpState, CharWeaponState::Idle);
}

// A reload has two separate ends: a timer moves the rounds from the inventory to the clip, and the
// finish call returns the body to Idle. The Ak47's clip is kept in the Weapon1 slot and draws on
// Ammo_9mm.
TEST_F(WeaponHandling, AReloadFillsTheClipFromTheInventory) {
  inventory.install();
  Character* p = player({0, 0, 0});
  p->object()->addComponent<FakeAnimator>();
  auto* audio = p->object()->addComponent<FakeAudio>();
  p->chrAudio = audio;
  frame();
  struct Case {
    int clip, held;
    int clipAfter, heldAfter;
  };
  // The clip takes what it lacks up to 30, or what is held if that is less. From 12 with 40 held
  // it takes 18 and leaves 22; with 10 held it takes all and reaches 22. A clip of 35 is already
  // over the limit and is not cut down.
  for (const Case& c : {Case{12, 10, 22, 0}, Case{12, 40, 30, 22}, Case{12, 0, 12, 0}, Case{35, 5, 35, 5}}) {
    SCOPED_TRACE(std::to_string(c.clip) + " + " + std::to_string(c.held));
    p->setWeaponNow(ItemType::WP_Ak47);
    inventory.slots[SlotType::Weapon1] = c.clip;
    inventory.items[ItemType::Ammo_9mm] = c.held;
    // The sound counter runs on through all rows, so each row compares against its own starting
    // value.
    const int reloads = audio->reloads;
    p->startReload();
    EXPECT_TRUE(p->isReloading());
    p->startReload();
    EXPECT_EQ(audio->reloads, reloads + 1) << "a second request while reloading starts nothing";
    // 1 / 1.5 s in third-person view.
    seconds(0.65f);
    // The timer runs for 0.667 s, or 40 frames. After 39 frames the clip must be untouched; the
    // next 0.05 s carries it past the end.
    EXPECT_EQ(inventory.slots[SlotType::Weapon1], c.clip);
    seconds(0.05f);
    EXPECT_EQ(inventory.slots[SlotType::Weapon1], c.clipAfter);
    EXPECT_EQ(inventory.items[ItemType::Ammo_9mm], c.heldAfter);
    // Moving the rounds does not end the state. Without this call the body would stay in Reload
    // and the next row's request would be ignored.
    p->onWeaponReloadFinished();
    EXPECT_EQ(p->wpState, CharWeaponState::Idle);
  }
  EXPECT_GE(inventory.changes, 3);
  // A take that fails leaves the clip as it was.
  inventory.slots[SlotType::Weapon1] = 3;
  inventory.items[ItemType::Ammo_9mm] = 10;
  // With 3 in the clip and 10 held the reload would give 13, but the rounds are added only if the
  // inventory agrees to the take.
  inventory.refuseTakes = true;
  p->startReload();
  seconds(0.7f);
  EXPECT_EQ(inventory.slots[SlotType::Weapon1], 3);
  // Other bodies keep no clip: their reload is the animation alone.
  inventory.refuseTakes = false;
  // Counted before the bot reloads, so an attempted take shows even if it would have moved no
  // rounds.
  const int takes = inventory.takes;
  Character* b = armedBot({3, 0, 0}, ItemType::WP_Ak47);
  b->startReload();
  seconds(1.1f);
  EXPECT_EQ(inventory.takes, takes);
  b->removeCurrentWeapon();
  b->startReload();
  EXPECT_NE(b->wpState, CharWeaponState::Reload) << "nothing to reload";
}

// The hand is emptied in two steps: a timer hides the grenade at 0.5 s, and the end of the throw
// destroys it. The checks at about 0.47 s and 0.57 s lie on either side of the timer.
TEST_F(WeaponHandling, AGrenadeLeavesTheHandHalfASecondIntoTheThrow) {
  Character* b = armedBot({0, 0, 0}, ItemType::Grenade);
  eng::Handle<Weapon> grenade(b->curWeapon.get());
  input(b).bAttack = true;
  frame();
  EXPECT_EQ(b->wpState, CharWeaponState::ThrowGrenade);
  seconds(0.45f);
  EXPECT_TRUE(grenade->object()->activeSelf());
  seconds(0.1f);
  EXPECT_FALSE(grenade->object()->activeSelf());
  // A finish call meant for a reload has to be ignored here, or it would cut the throw short.
  b->onWeaponReloadFinished();
  EXPECT_EQ(b->wpState, CharWeaponState::ThrowGrenade) << "only the throw's own end finishes it";
  // Released before the throw ends, because empty hands answer a held attack with a punch and the
  // state would then be Melee instead of NoWeapon.
  input(b).bAttack = false;
  b->onThrowAnimDone();
  frame();
  EXPECT_EQ(b->wpState, CharWeaponState::NoWeapon);
  EXPECT_FALSE(grenade);
  EXPECT_FALSE(b->curWeapon);
}

// With the looks' animator on the body (as every spawned body has it), the
// third-person change speed paces the raise, and the clips that play through
// end a punch and a grenade throw without any call from outside.
TEST_F(WeaponHandling, TheLooksAnimatorPacesTheRaiseAndEndsPunchesAndThrows) {
  // Must be set before the bot is made, so that the body is built with the animator.
  withLooksAnimator = true;
  Character* b = bot({0, 0, 0});
  frame();
  ASSERT_NE(b->getComponent<CharacterAnimator>(), nullptr);
  EXPECT_EQ(b->ca.get(), b->getComponent<CharacterAnimator>());
  eng::Handle<Weapon> ak(instance(ItemType::WP_Ak47));
  b->setNextWeapon(ak.get());
  // The weapon shows after 0.8 s / 2; the raise ends when its 0.9 s clip has played through at speed 2.
  const float raised = secondsUntil([&] { return b->wpState == CharWeaponState::Idle; });
  // The bounds are 0.9 / 2 = 0.45 s and 0.6 s. The lower one also rejects the -1 returned when the
  // raise does not finish.
  EXPECT_GT(raised, 0.9f / CharacterAnimator::weaponChangeAnimSpeedTPP);
  EXPECT_LT(raised, 0.6f);
  EXPECT_EQ(b->curWeapon.get(), ak.get());

  Character* puncher = bot({3, 0, 0});
  frame();
  input(puncher).bAttack = true;
  frame();
  // The attack is held for a single frame, so the punch cannot follow on into another and its
  // length can be measured.
  input(puncher).bAttack = false;
  EXPECT_EQ(puncher->wpState, CharWeaponState::Melee);
  const float punch = secondsUntil([&] { return puncher->wpState != CharWeaponState::Melee; });
  EXPECT_EQ(puncher->wpState, CharWeaponState::NoWeapon);
  // Measuring starts a frame after the punch began, so the result may fall a little short of the
  // clip's 0.6 s; hence the bound of 0.5.
  EXPECT_GT(punch, 0.5f) << "the punch clip lasts 0.6 s";
  EXPECT_LT(punch, 1.0f);

  Character* thrower = armedBot({-3, 0, 0}, ItemType::Grenade);
  eng::Handle<Weapon> grenade(thrower->curWeapon.get());
  input(thrower).bAttack = true;
  frame();
  input(thrower).bAttack = false;
  EXPECT_EQ(thrower->wpState, CharWeaponState::ThrowGrenade);
  // No finish call is made here: the animator itself must report the end of the throw. A throw
  // that does not end gives -1 and fails this bound.
  EXPECT_GT(secondsUntil([&] { return thrower->wpState == CharWeaponState::NoWeapon; }), 0.5f);
  EXPECT_FALSE(grenade) << "the throw's end takes the grenade from the hand";
  EXPECT_FALSE(thrower->curWeapon);
}

}  // namespace
