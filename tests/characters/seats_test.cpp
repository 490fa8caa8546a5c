// Seats and disguise: vehicle seats (and who owns the vehicle), tanks,
// turrets, props, the exit button, and seats whose other side went away.
#include "body_fixture.h"

#include "engine/render/primitives.h"
#include "engine/scene_data/animator.h"
#include "engine/scene_data/renderer.h"

namespace {

using namespace body_test;

// Puts bodies into vehicle seats, onto turrets and into props, and checks both sides of the bond:
// the body's parent, movement and looks, and the other side's owner. Entering and leaving act
// within the call, while destroyed objects and lost partners are looked at only after frames have
// run. The net state and the hooks are shared, so a test that goes online sets the state back
// before it goes on offline.
class CharacterSeats : public BodyTest {
 protected:
  CharacterSeats() { floor(); }
  FakeVehicle* vehicle(const glm::vec3& at, const char* name = "Car") {
    eng::Object* o = engine.createObject(name);
    o->setPosition(at);
    return o->addComponent<FakeVehicle>();
  }
  // Despite the name the player sits nowhere yet: it stands at the origin and has had two frames
  // to settle.
  Character* seatedPlayer() {
    Character* p = player({0, 0, 0});
    frames(2);
    return p;
  }
  // The body layer's state right after a seat change: it jumps there at once.
  static std::string bodyClip(Character* ch) {
    return std::string(ch->getComponent<eng::Animator>()->currentState(0).name);
  }
  // Children count too, so a prop hung on the body adds to the number.
  int visibleRenderers(Character* ch) {
    std::vector<eng::Renderer*> rs;
    ch->object()->getComponentsInChildren(rs);
    int n = 0;
    for (auto* r : rs) n += r->enabled() ? 1 : 0;
    return n;
  }
};

TEST_F(CharacterSeats, ABodyTakesAVehicleSeatAndLeavesAtItsExitPoint) {
  std::vector<float> bars;
  CharacterHudHooks::updateHpBar = [&](float a, float) { bars.push_back(a); };
  Character* p = seatedPlayer();
  FakeVehicle* car = vehicle({10, 0, 0});
  p->warpToVehicle(car, 0);
  EXPECT_TRUE(p->isInVehicle() && p->isInVehicleOrTurret() && p->isInVehicleOrTurretOrProp());
  EXPECT_EQ(car->owner.get(), p);
  EXPECT_EQ(p->lastUsedVehicle.get(), car);
  EXPECT_EQ(p->object()->parent(), car->object());
  // The body's origin goes half a metre above the seat's own point, in the vehicle's space.
  EXPECT_EQ(p->object()->localPosition(), car->GetSeatLocalPosition(0) + glm::vec3(0, 0.5f, 0));
  EXPECT_FALSE(p->controller->enabled()) << "the body gives up its own movement";
  EXPECT_EQ(bodyClip(p), "Sitting");
  EXPECT_FLOAT_EQ(bars.back(), 0.5f) << "the health bar shows the vehicle's health";
  // Seated, the eyes are 0.2 m below the body's origin.
  EXPECT_NEAR(p->getEyes().y, p->object()->position().y - 0.2f, 1e-5);
  EXPECT_EQ(playerOf(p)->firstPersonOff, 1);
  EXPECT_EQ(p->getVehicleObject(), car->object());
  // A hit on the seated body goes to the vehicle.
  const float hp = p->health;
  // The call returns false and the body's health stays as it was, while the fake vehicle counts
  // the hit.
  EXPECT_FALSE(p->applyDamage_offline(nullptr, 30, ItemType::WP_Ak47));
  EXPECT_EQ(car->hits, 1);
  EXPECT_FLOAT_EQ(p->health, hp);
  const glm::vec3 at = p->object()->position();
  seconds(0.5f);
  EXPECT_EQ(p->object()->position(), at) << "no movement of its own while seated";

  // Entering a second vehicle leaves the first.
  FakeVehicle* jeep = vehicle({-10, 0, 0}, "Jeep");
  // The body is not taken out of the car first: entering has to release the old vehicle's owner by
  // itself.
  p->warpToVehicle(jeep, 1);
  EXPECT_FALSE(car->owner);
  EXPECT_EQ(jeep->owner.get(), p);
  p->removeFromVehicle();
  EXPECT_FALSE(p->isInVehicle());
  EXPECT_EQ(p->object()->parent(), nullptr);
  // The exit point belongs to the seat that was taken, here seat 1 of the jeep.
  EXPECT_LT(glm::distance(p->object()->position(), jeep->GetNearVehiclePositionForSeat(1)), 1e-5);
  EXPECT_TRUE(p->controller->enabled());
  EXPECT_EQ(bodyClip(p), "Idle_Unarmed");
  EXPECT_FALSE(jeep->owner);
  // The last used vehicle is remembered after leaving, so the repair reaches the jeep although
  // nobody sits in it.
  EXPECT_FALSE(p->repairLastUsedVehicle());
  EXPECT_EQ(jeep->repairs, 1);
  p->removeFromVehicle();  // not seated: nothing
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "sits in Car (seat 0)"));
}

// seat x who drives already -> who owns the vehicle while seated and after leaving.
TEST_F(CharacterSeats, APassengerNeverTakesOrClearsTheDriversOwnership) {
  Character* driver = bot({0, 0, 0});
  Character* passenger = bot({2, 0, 0});
  FakeVehicle* car = vehicle({10, 0, 0});
  passenger->warpToVehicle(car, 2);
  EXPECT_EQ(car->owner.get(), passenger) << "a passenger takes a vehicle nobody drives";
  driver->warpToVehicle(car, 0);
  EXPECT_EQ(car->owner.get(), driver) << "the driver's seat takes it";
  passenger->removeFromVehicle();
  EXPECT_EQ(car->owner.get(), driver) << "a leaving passenger leaves the driver alone";
  passenger->warpToVehicle(car, 3);
  EXPECT_EQ(car->owner.get(), driver);
  // The passenger is still in seat 3, yet the vehicle is left without an owner: ownership does not
  // pass on to those who remain.
  driver->removeFromVehicle();
  EXPECT_FALSE(car->owner);
}

TEST_F(CharacterSeats, ATankSeatsTheBodyOnItsTurret) {
  Character* p = seatedPlayer();
  FakeVehicle* tank = vehicle({0, 0, 10}, "Tank");
  tank->armed = true;
  eng::Object* turret = engine.createObject("Turret", tank->object());
  turret->setLocalPosition({0, 2, 0});
  tank->turret = turret;
  p->warpToVehicle(tank, 0);
  EXPECT_EQ(p->object()->parent(), turret);
  // On a turret the body sits exactly at the turret's origin, without the seat position and the
  // half metre of an ordinary vehicle.
  EXPECT_EQ(p->object()->localPosition(), glm::vec3(0.0f));
  EXPECT_TRUE(p->isInArmedVehicle());
}

TEST_F(CharacterSeats, AGunnerMansTheTurretAimsItAndLeavesItsWeaponBehind) {
  Character* p = seatedPlayer();
  eng::Object* gun = engine.createObject("Gun");
  gun->setPosition({0, 0, 5});
  auto* turret = gun->addComponent<FakeTurret>();
  turret->facing = {1, 0, 0};
  int cleared = 0;
  CharacterPlayerHooks::clearActiveItem = [&] { ++cleared; };
  // The handle turns empty once its object is destroyed, which a plain pointer could not show.
  eng::Handle<Weapon> own(engine.createObject("OwnGun")->addComponent<Weapon>());
  p->setWeaponNow(own.get());
  p->mountToGun(turret);
  EXPECT_EQ(turret->owner.get(), p);
  // The old weapon is looked at only after a frame, when its destruction has been carried out.
  frame();
  EXPECT_FALSE(own) << "the gunner's own weapon goes";
  EXPECT_EQ(cleared, 1);
  // A facing of +x is a heading of 90, and the half turn makes it 270, so the view starts along
  // the gun.
  EXPECT_FLOAT_EQ(playerOf(p)->camYaw, 270) << "atan2 of the facing plus 180";
  // The turret's weapon is handed over by hand and hangs on the gun, not on the gunner.
  auto* weapon = engine.createObject("TurretWeapon", gun)->addComponent<Weapon>();
  p->curWeapon = weapon;
  p->wpState = CharWeaponState::Idle;
  playerOf(p)->camYaw = 10;
  playerOf(p)->camPitch = 5;
  input(p).bAttack = true;
  frames(3);
  EXPECT_LT(glm::distance(p->object()->position(), turret->getGunnerPosition()), 1e-5);
  // The body keeps to the turret's facing and does not turn with the camera.
  EXPECT_NEAR(glm::distance(p->object()->forward(), glm::vec3(1, 0, 0)), 0, 1e-4);
  // From 270, where the view lies along the gun, on to 10 is 100 degrees across the full circle.
  // The pitch changes its sign.
  EXPECT_FLOAT_EQ(turret->yaw, 100);
  EXPECT_FLOAT_EQ(turret->pitch, -5);
  // With the button held, the turret is told to attack once in each of the three frames.
  EXPECT_EQ(turret->attacks, 3);
  EXPECT_FALSE(p->controller->enabled());

  p->removeFromTurret();
  EXPECT_FALSE(turret->owner);
  EXPECT_FALSE(p->usingTurret);
  EXPECT_FALSE(p->curWeapon);
  EXPECT_EQ(p->wpState, CharWeaponState::NoWeapon);
  eng::Handle<Weapon> kept(weapon);
  // A weapon marked for destruction would be gone after this frame, as the gunner's own was above.
  frame();
  EXPECT_TRUE(kept) << "the turret keeps its weapon";
  EXPECT_TRUE(p->controller->enabled());

  // A network player turns the turret toward its received angles at 45 degrees a second.
  Character* net = CharacterFigure::assembleFigureBody(engine, {3, 0, 0}, false);
  auto* np = net->object()->addComponent<INetPlayer>();
  np->tgYaw = 190;
  net->myNetPlayer = np;
  turret->yaw = 0;
  net->mountToGun(turret);
  // One second covers only 45 degrees, so the turret is still on its way to the received yaw.
  seconds(1);
  EXPECT_NEAR(turret->yaw, 45, 1);
}

TEST_F(CharacterSeats, APropDisguiseHidesTheBodyAndASecondCallEndsIt) {
  Character* a = bot({0, 0, 0});
  Character* b = bot({3, 0, 0});
  frames(2);
  // The two wear clothes of their own: each keeps its count.
  const int shown = visibleRenderers(a), shownB = visibleRenderers(b);
  eng::Object* barrel = eng::createPrimitive(engine, eng::PrimitiveType::Cylinder, "Barrel");
  auto* prop = barrel->addComponent<IPropCamo>();
  a->warpToProp(prop);
  EXPECT_TRUE(a->isInProp());
  EXPECT_EQ(prop->owner.get(), a);
  EXPECT_EQ(barrel->parent(), a->object());
  EXPECT_EQ(barrel->localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(visibleRenderers(a), 1) << "only the prop shows";
  EXPECT_TRUE(a->isAttachedToCurProp(barrel));
  EXPECT_FALSE(a->isAttachedToCurProp(a->object()));

  // Another body taking the prop ends the first disguise.
  b->warpToProp(prop);
  // The first body was never told to leave; the second one's call ended its disguise and gave its
  // parts back.
  EXPECT_FALSE(a->isInProp());
  EXPECT_EQ(visibleRenderers(a), shown);
  EXPECT_EQ(prop->owner.get(), b);
  EXPECT_EQ(barrel->parent(), b->object());
  b->warpToProp(prop);
  EXPECT_FALSE(b->isInProp()) << "the second call takes it off";
  EXPECT_FALSE(prop->owner);
  EXPECT_EQ(barrel->parent(), nullptr);
  EXPECT_EQ(visibleRenderers(b), shownB);

  // The exit button: online the server hears which prop was left.
  int leftProp = 0;
  CharacterNetHooks::netElementIdOf = [](eng::Object*) { return 42; };
  CharacterNetHooks::onLocalPlayerLeavesHisProp = [&](int id) { leftProp = id; };
  a->warpToProp(prop);
  // The prop is taken offline and only the leaving happens online, so the id can come only from
  // the exit button.
  RunningGame::netState = 3;
  a->onButtonExitVehicle();
  EXPECT_EQ(leftProp, 42);
  EXPECT_FALSE(a->isInProp());
  RunningGame::netState = 0;
  // Cleared so that a call for the second body would show up.
  leftProp = 0;
  const glm::vec3 at = b->object()->position();
  b->onButtonExitVehicle();  // neither seated nor disguised: nothing changes
  EXPECT_EQ(leftProp, 0);
  EXPECT_EQ(b->object()->position(), at);
  EXPECT_EQ(visibleRenderers(b), shownB);
}

TEST_F(CharacterSeats, ASeatWhoseOtherSideWentAwayGivesTheBodyItsMovementBack) {
  Character* p = seatedPlayer();
  FakeVehicle* car = vehicle({10, 0, 0});
  p->warpToVehicle(car, 0);
  // The object stays and is still the body's parent, so the body has to notice the loss of the
  // component and detach itself.
  engine.destroy(car);  // the vehicle's component goes, its object stays
  frames(2);
  EXPECT_FALSE(p->isInVehicle());
  EXPECT_TRUE(p->controller->enabled());
  EXPECT_EQ(p->object()->parent(), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "its vehicle is gone"));

  eng::Object* gun = engine.createObject("Gun");
  auto* turret = gun->addComponent<FakeTurret>();
  p->mountToGun(turret);
  engine.destroy(turret);
  frames(2);
  EXPECT_TRUE(p->controller->enabled());

  eng::Object* box = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Box");
  auto* prop = box->addComponent<IPropCamo>();
  // Counted before the box is worn, so the number holds the body's parts alone.
  const int shown = visibleRenderers(p);
  p->warpToProp(prop);
  // This time the whole object goes while it hangs on the body, and the hidden parts have to come
  // back without a call to take the prop off.
  engine.destroy(box);
  frames(2);
  EXPECT_FALSE(p->isInProp());
  EXPECT_EQ(visibleRenderers(p), shown) << "the body shows itself again";
  // A null turret is refused with a warning in the log.
  p->mountToGun(nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "no turret to man"));
}

}  // namespace
