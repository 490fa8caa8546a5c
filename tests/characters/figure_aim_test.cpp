// The built-in figures' guns in the aim pose: the shot leaves from the muzzle
// as the animator leaves it after the aim turn, and every built-in gun lies
// along the body's facing there, so a figure's bullets and rockets go where
// it faces (the --figures N --weapon NAME drill on the command line too).
#include "weapons_fixture.h"

#include "characters/weapons/weapon_drill.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

using namespace weapons_test;

class FigureAim : public WeaponTest {
 protected:
  FigureAim() {
    withLooksAnimator = true;
    floor();
    camera({0, 1.6f, -6});
    builtInTable();
  }
  // A figure on its movement capsule, turned to the heading, holding the
  // weapon in its aim pose.
  Character* holding(ItemType weapon, float heading) {
    Character* ch = walker({0, 0.1f, 0});
    frame();
    input(ch).yaw = heading;
    ch->setWeaponNow(weapon);
    seconds(1.5f);
    return ch;
  }
  // Where the first explosion of the log went off.
  std::optional<glm::vec3> firstExplosion() const {
    for (const auto& line : log.entries()) {
      glm::vec3 p;
      if (std::sscanf(line.message.c_str(), "Explosion at (%f, %f, %f)", &p.x, &p.y, &p.z) == 3) return p;
    }
    return std::nullopt;
  }
};

TEST_F(FigureAim, EveryGunLiesAlongTheFacingInTheAimPose) {
  struct Case {
    ItemType weapon;
    float heading;
  };
  // Rifles play the rifle aim clip, pistols the pistol one; the headings
  // show the record turns with the body.
  const Case cases[] = {
      {ItemType::WP_Ak47, 0},     {ItemType::WP_Revolver, 90},        {ItemType::WP_Makarov, -45},
      {ItemType::WP_G36, 30},     {ItemType::WP_HeavyMachineGun, 180}, {ItemType::WP_Bazooka, 0},
      {ItemType::WP_Shotgun, -90}, {ItemType::WP_Sniper, 135},          {ItemType::WP_Enfield, 60},
      {ItemType::WP_Flamer, 0},
  };
  const float within3Degrees = std::cos(eng::kDegToRad * 3);
  for (const Case& c : cases) {
    Character* ch = holding(c.weapon, c.heading);
    const std::string name = itemTypeName(c.weapon);
    ASSERT_TRUE(ch->curWeapon.alive()) << name;
    eng::Object* muzzle = ch->curWeaponMuzzle.get();
    ASSERT_NE(muzzle, nullptr) << name;
    const auto* record = muzzle->getComponent<FixedMuzzlePosition>();
    ASSERT_NE(record, nullptr) << name << ": the animator records the muzzle after the aim turn";
    const glm::vec3 facing = ch->object()->forward();
    EXPECT_GT(glm::dot(glm::normalize(record->savedRight), facing), within3Degrees) << name;
    // The shot starts from the record, ahead of the body at chest height.
    const eng::Ray shot = ch->getMuzzleRay(muzzle);
    EXPECT_EQ(shot.origin, record->savedPosition) << name;
    const glm::vec3 local = ch->object()->inverseTransformPoint(shot.origin);
    EXPECT_GT(local.z, 0.3f) << name;
    EXPECT_GT(local.y, 1.0f) << name;
    EXPECT_LT(local.y, 1.8f) << name;
    engine.destroyImmediate(ch->object());
    frame();
  }
}

TEST_F(FigureAim, TheDrillsRocketLandsOnWhatTheFigureTurnsTo) {
  // The shooter faces +z; its target stands 12 m away at 45 degrees, and a
  // second body straight ahead, which a shot before the turn would hit.
  Character* shooter = walker({0, 0.1f, 0});
  Character* target = bot({8.5f, 0, 8.5f}, AITeam::Reds, "Target");
  Character* ahead = bot({0, 0, 7}, AITeam::Reds, "Ahead");
  frame();
  ASSERT_TRUE(WeaponDrill::start(ItemType::WP_Bazooka));
  seconds(3);
  const std::optional<glm::vec3> blast = firstExplosion();
  ASSERT_TRUE(blast) << "the rocket went off";
  glm::vec3 toTarget = *blast - target->object()->position();
  toTarget.y = 0;
  EXPECT_LT(glm::length(toTarget), 1.5f) << "the blast is at the target, not at the muzzle";
  EXPECT_FALSE(target->isAlive());
  EXPECT_GT(glm::distance(*blast, shooter->object()->position()), 10.0f);
  (void)ahead;
}

}  // namespace
