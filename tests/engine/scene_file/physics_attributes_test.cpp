// Physics components as scene-file data: a two-bone ragdoll template with hit
// boxes and a character joint is read, copied into the world with its joint
// joined to the copy's own body, written back the same, and falls once its
// bodies go dynamic.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_file/scene_file.h"
#include "engine/scene_file/scene_writer.h"

#include <string>

#include <gtest/gtest.h>

namespace {

namespace sf = eng::scene_file;

const char* kRagdoll = R"(<assets version="1">
  <template id="rig" name="Rig">
    <CapsuleCollider isTrigger="true" center="0 0.9 0" radius="0.3" height="1.8" direction="Y"/>
    <object id="hips" name="Hips" layer="Hitboxes" position="0 1 0">
      <Rigidbody mass="10" isKinematic="true" useGravity="true" drag="0.1" angularDrag="0.2"/>
      <BoxCollider center="0 0.1 0" size="0.3 0.2 0.2" friction="0.4" bounciness="0.1"/>
      <object id="chest" name="Chest" layer="Hitboxes" position="0 0.3 0">
        <Rigidbody mass="20" isKinematic="true"/>
        <SphereCollider radius="0.2"/>
        <CharacterJoint connectedBody="#hips" axis="1 0 0" lowTwistLimit="-20" highTwistLimit="30"
                        swing1Limit="25" swing2Limit="15" enableCollision="false"/>
      </object>
    </object>
  </template>
</assets>)";

TEST(ScenePhysicsAttributes, ARagdollTemplateIsReadCopiedAndWrittenBack) {
  eng::LogCapture log;
  eng::Engine engine;
  auto file = sf::SceneFile::parse(kRagdoll, "rig.xml");
  ASSERT_NE(file, nullptr);
  eng::Object* rig = file->findTemplate(engine, "Rig");
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 0) << "every attribute is known";

  auto* trigger = rig->getComponent<eng::CapsuleCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger());
  EXPECT_FLOAT_EQ(trigger->height(), 1.8f);
  eng::Object* hips = rig->findChild("Hips");
  auto* hipsBody = hips->getComponent<eng::Rigidbody>();
  EXPECT_FLOAT_EQ(hipsBody->mass(), 10);
  EXPECT_TRUE(hipsBody->isKinematic());
  EXPECT_FLOAT_EQ(hipsBody->angularDrag(), 0.2f);
  auto* box = hips->getComponent<eng::BoxCollider>();
  EXPECT_EQ(box->size(), glm::vec3(0.3f, 0.2f, 0.2f));
  EXPECT_FLOAT_EQ(box->friction(), 0.4f);
  auto* joint = rig->findChild("Hips/Chest")->getComponent<eng::CharacterJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->connectedBody(), hipsBody);
  EXPECT_FLOAT_EQ(joint->highTwistLimit.limit, 30);
  EXPECT_FLOAT_EQ(joint->swing2Limit.limit, 15);

  // A copy's joint holds the copy's own hips, not the template's.
  eng::Object* copy = engine.instantiate(rig, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  eng::Object* copyHips = copy->findChild("Hips");
  auto* copyJoint = copy->findChild("Hips/Chest")->getComponent<eng::CharacterJoint>();
  EXPECT_EQ(copyJoint->connectedBody(), copyHips->getComponent<eng::Rigidbody>());

  // Written and read again, the template comes out the same.
  const std::string once = sf::SceneWriter::writeTemplate(rig);
  auto again = sf::SceneFile::parse(once, "again.xml");
  ASSERT_NE(again, nullptr);
  eng::Engine other;
  EXPECT_EQ(sf::SceneWriter::writeTemplate(again->findTemplate(other, "Rig")), once);
  EXPECT_NE(once.find("connectedBody=\"#"), std::string::npos);

  // Gone dynamic on a floor, the two bones fall together and stay joined.
  eng::Object* floor = engine.createObject("Floor");
  floor->setPosition({0, -0.5f, 0});
  floor->addComponent<eng::BoxCollider>()->setSize({20, 1, 20});
  copyHips->getComponent<eng::Rigidbody>()->setKinematic(false);
  copy->findChild("Hips/Chest")->getComponent<eng::Rigidbody>()->setKinematic(false);
  for (int i = 0; i < 120; ++i) engine.step(1.0f / 60.0f);
  const glm::vec3 h = copyHips->position(), c = copy->findChild("Hips/Chest")->position();
  EXPECT_LT(h.y, 0.9f);
  EXPECT_LT(glm::distance(h, c), 0.5f) << "held together by the joint";
}

}  // namespace
