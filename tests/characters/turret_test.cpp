// Turrets: turning the short way, the registry and its interaction, firing
// through the gunner once per fire rate, setting down on the floor; and the
// scope's zoom slider.
#include "weapons_fixture.h"

#include "characters/weapons/sniper_zoom.h"

#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

using namespace weapons_test;

class TurretTest : public WeaponTest {
 protected:
  TurretTest() {
    floor();
    camera();
    builtInTable();
  }
  Turret* turretAt(const glm::vec3& at) {
    Turret* t = WeaponManager::instantiateTurret(ItemType::WP_Turret1);
    t->object()->setPosition(at);
    return t;
  }
};
using TurretAim = TurretTest;
using TurretSeat = TurretTest;

TEST_F(TurretAim, TheGunTurnsTheShortWayByAtMostItsStep) {
  Turret* t = turretAt({0, 0, 5});
  struct Case {
    float from, to, step;
    float after;  // read back in [0, 360)
  };
  for (const Case& c : {Case{10, 250, 45, 325}, Case{10, 350, 45, 350}, Case{350, 20, 45, 20},
                        Case{0, 90, 45, 45}, Case{0, 180, 45, 45}, Case{200, 10, 45, 245}}) {
    t->setYaw(c.from);
    t->moveYawTo(c.to, c.step);
    EXPECT_NEAR(t->gunYaw->eulerAngles().y, c.after, 1e-3f) << c.from << " -> " << c.to;
  }
  t->setPitch(20);
  EXPECT_NEAR(t->gunPitch->localEulerAngles().z, 20, 1e-3f);
  t->movePitchTo(-30, 10);
  EXPECT_NEAR(t->gunPitch->localEulerAngles().z, 10, 1e-3f);
  // The facing is gunReal's right axis; the gunner stands a metre behind it.
  t->setPitch(0);
  t->setYaw(90);
  EXPECT_LT(glm::distance(t->getFacinggDir(), glm::vec3(0, 0, -1)), 1e-4f);
  EXPECT_LT(glm::distance(t->getGunnerPosition(), glm::vec3(0, 0.1f, 6)), 1e-4f);
  EXPECT_LT(glm::distance(t->getCamBasePosition(), glm::vec3(0, 0.5f, 5)), 1e-4f);
  t->setYaw(std::nanf(""));
  EXPECT_NEAR(t->gunYaw->eulerAngles().y, 90, 1e-3f) << "an angle that is not a number changes nothing";
}

TEST_F(TurretSeat, TheLocalPlayerMountsItAndItFiresOncePerFireRate) {
  std::vector<eng::Component*> listed;
  CharacterHudHooks::registerInteraction = [&](eng::Component* c) { listed.push_back(c); };
  CharacterHudHooks::unregisterInteraction = [&](eng::Component* c) { std::erase(listed, c); };
  inventory.install();
  inventory.active = SlotType::Fists;  // mounting cleared the active slot
  Turret* t = turretAt({0, 0, 0});
  Character* target = bot({0, 0, 8}, AITeam::Reds);
  inventory.items[ItemType::Ammo_9mm] = 50;  // a player short of rounds deals double
  eng::Object* box = engine.createObject("Shield", target->object());
  box->setLayer(eng::Layers::fromName("Hitboxes"));
  box->setLocalPosition({0, 1, -0.3f});
  box->addComponent<eng::BoxCollider>()->setSize({4, 3, 0.1f});
  Character* p = player({3, 0, 0});
  // The player aims through the camera: from above and behind the gunner.
  eng::Object* cam = eng::Camera::main(engine)->object();
  cam->setPosition({0, 3, -1});
  cam->setRotation(eng::lookRotation(glm::vec3(0, 1, 8) - cam->position()));
  frame();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], t);
  EXPECT_EQ(t->GetHint(), "MOUNT");
  EXPECT_EQ(t->GetInteractionIcoType(), 2);
  EXPECT_TRUE(t->GetState());
  EXPECT_EQ(t->GetInteractionablePosition(), glm::vec3(0, 1.5f, 0));
  EXPECT_EQ(t->GetTarget(), t->object());
  t->OnLocalPlayerInteraction();
  EXPECT_EQ(p->usingTurret.get(), t);
  EXPECT_FALSE(t->GetState()) << "nobody else is offered a manned turret";
  // The gun faces +z (the player's camera yaw, plus 90, turns it), then the attack is held for 0.55 s.
  playerOf(p)->camYaw = -180;
  playerOf(p)->camPitch = 0;
  input(p).bAttack = true;
  seconds(0.55f);
  EXPECT_LT(glm::distance(t->getFacinggDir(), glm::vec3(0, 0, 1)), 1e-3f);
  EXPECT_EQ(p->curWeapon.get(), t->w.get());
  EXPECT_EQ(p->curWeaponMuzzle.get(), t->muzzle.get());
  // One shot at once, then one per 0.15 s (the tenth frame after): 4, two pellets each.
  EXPECT_EQ(aiOf(target)->hits, 8);
  EXPECT_TRUE(inventory.slots.empty()) << "no clip is spent";
  p->removeFromTurret();
  EXPECT_TRUE(t->GetState());
  EXPECT_TRUE(t->w) << "the turret keeps its gun";
  engine.destroy(t->object());
  frame();
  EXPECT_TRUE(listed.empty());
}

TEST_F(TurretSeat, TheNetworkClientFindsTurretsByIdAndSetsThemDown) {
  Turret* a = turretAt({0, 0, 0});
  Turret* b = turretAt({5, 0, 0});
  Turret* c = turretAt({10, 0, 0});
  Turret* d = turretAt({15, 0, 0});
  a->netTurretID = 1;
  b->netTurretID = 2;
  c->netTurretID = 3;
  d->netTurretID = 4;
  engine.destroy(a->object());
  engine.destroy(c->object());
  frame();
  EXPECT_EQ(Turret::findByNetTurretID(4), d);
  EXPECT_EQ(Turret::findByNetTurretID(3), nullptr);
  EXPECT_EQ(Turret::allTurs.size(), 2u);
  // Set down on the ground up to a metre below; farther down it stays.
  b->object()->setPosition({5, 0.6f, 0});
  b->dropToFloor();
  EXPECT_NEAR(b->object()->position().y, 0, 1e-4f);
  d->object()->setPosition({15, 2, 0});
  d->dropToFloor();
  EXPECT_FLOAT_EQ(d->object()->position().y, 2);
  // No gunner: a held attack does nothing.
  b->onAttackHeld();
  EXPECT_FALSE(b->owner);
}

TEST_F(TurretAim, TheZoomSliderShowsTheMagnification) {
  eng::Object* o = engine.createObject("Zoom");
  auto* slider = o->addComponent<eng::ui::Slider>();
  slider->setMaxValue(60);
  slider->setValue(30);
  auto* label = engine.createObject("Label", o)->addComponent<eng::ui::Text>();
  auto* zoom = o->addComponent<SliderSniperZoom>();
  zoom->txt = label;
  frame();
  EXPECT_FLOAT_EQ(slider->minValue(), 3);
  EXPECT_EQ(SliderSniperZoom::currentFOV, 30);
  EXPECT_EQ(label->text(), "2.0x");
  slider->setValue(6.7f);
  EXPECT_EQ(SliderSniperZoom::currentFOV, 6);
  EXPECT_EQ(label->text(), "10.0x");
  zoom->deltaValue(-100);
  EXPECT_EQ(label->text(), "20.0x") << "the minimum is 3";
  zoom->deltaValue(5.5f);
  EXPECT_EQ(SliderSniperZoom::currentFOV, 8);
  EXPECT_EQ(label->text(), "7.5x");
}

}  // namespace
