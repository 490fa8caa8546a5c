// Animator logic against the controller fixture in assets/tests/character_animator.xml.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/animator.h"
#include "engine/scene_file/scene_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kTorso = 1;

std::shared_ptr<eng::scene_file::SceneFile> fixture() {
  const char* root = std::getenv("GAME_ASSETS");
  const std::filesystem::path dir = root ? root : "assets";
  return eng::scene_file::SceneFile::load(dir / "tests" / "character_animator.xml");
}

// Records what the torso layer shows after the animation step of each frame.
class TorsoProbe : public eng::Component {
  ENG_TYPE(TorsoProbe, eng::Component)
 public:
  eng::Animator* an = nullptr;
  std::vector<std::pair<std::string, float>> seen;
  void lateUpdate() override {
    const auto s = an->currentState(kTorso);
    seen.emplace_back(std::string(s.name), s.normalizedTime);
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = fixture();
    ASSERT_NE(file, nullptr);
    auto controller = file->assets().find<eng::AnimatorController>("CharacterTest");
    ASSERT_NE(controller, nullptr);
    body = engine.createObject("Body");
    an = body->addComponent<eng::Animator>();
    an->setController(controller);
    an->avatar = file->assets().find<eng::Avatar>("TestHumanoid");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kDt);
  }
  std::shared_ptr<eng::scene_file::SceneFile> file;
  eng::Engine engine;
  eng::Object* body = nullptr;
  eng::Animator* an = nullptr;
};

TEST_F(AnimatorTest, RaiseEndsAfterItsLengthAndNormalisedTimeKeepsGrowing) {
  EXPECT_TRUE(an->currentState(kTorso).isName("Unarmed"));
  an->setBool("bTorsoUnarmed", false);
  an->setBool("bTorsoRifleRaiseFromShoulderToLower", true);
  frames(1);
  ASSERT_TRUE(an->currentState(kTorso).isName("RifleRaiseFromShoulderToLower"));
  EXPECT_FALSE(an->currentState(kTorso).isName("RifleRaise")) << "names compare exactly";

  frames(28);  // 28 frames in the 0.5 s state
  EXPECT_LT(an->currentState(kTorso).normalizedTime, 1.0f);
  frames(3);
  const float past = an->currentState(kTorso).normalizedTime;
  EXPECT_GE(past, 1.0f) << "the clip has played through once";
  frames(30);
  EXPECT_TRUE(an->currentState(kTorso).isName("RifleRaiseFromShoulderToLower")) << "the state stays while its bool does";
  EXPECT_NEAR(an->currentState(kTorso).normalizedTime, past + 1.0f, 1e-3) << "and its time keeps growing past 1";

  an->setBool("bTorsoRifleRaiseFromShoulderToLower", false);
  an->setBool("bTorsoRifleAim", true);
  frames(1);
  EXPECT_TRUE(an->currentState(kTorso).isName("RifleAim"));
  EXPECT_LT(an->currentState(kTorso).normalizedTime, 0.1f);
}

TEST_F(AnimatorTest, SpeedScalesTimeAndAnimationRunsBeforeLateUpdates) {
  auto* probe = body->addComponent<TorsoProbe>();
  probe->an = an;
  an->setBool("bTorsoUnarmed", false);
  an->setBool("bTorsoRifleRaiseFromShoulderToLower", true);
  an->speed = 2;  // the weapon-change speed: 0.5 s of clip in 0.25 s
  frames(1);
  ASSERT_EQ(probe->seen.back().first, "RifleRaiseFromShoulderToLower") << "late updates see this frame's state";
  frames(16);  // 1/15 of the clip per frame
  EXPECT_GE(probe->seen.back().second, 1.0f);
  EXPECT_LT(probe->seen[probe->seen.size() - 3].second, 1.0f);

  an->speed = 0;  // frozen by a game speed of 0
  const float frozen = an->currentState(kTorso).normalizedTime;
  frames(10);
  EXPECT_EQ(an->currentState(kTorso).normalizedTime, frozen);
  an->setEnabled(false);
  an->speed = 1;
  frames(10);
  EXPECT_EQ(an->currentState(kTorso).normalizedTime, frozen) << "a disabled animator does not evaluate";
}

TEST_F(AnimatorTest, JumpsCrossFadesTriggersAndExitTimes) {
  an->play("Sitting", 0);
  EXPECT_TRUE(an->currentState(0).isName("Sitting")) << "an immediate jump";

  an->crossFade("Hit_Front_Head", 0.1f, 2);  // 0.1 of the 1 s Empty state: a 0.1 s fade
  EXPECT_TRUE(an->isInTransition(2));
  EXPECT_TRUE(an->currentState(2).isName("Empty")) << "during the fade the left state is current";
  EXPECT_TRUE(an->nextState(2).isName("Hit_Front_Head"));
  frames(7);
  EXPECT_TRUE(an->currentState(2).isName("Hit_Front_Head"));
  EXPECT_FALSE(an->isInTransition(2));
  frames(24);  // 0.4 s clip, exit time 1: back to Empty
  EXPECT_TRUE(an->currentState(2).isName("Empty"));

  an->setTrigger("tHit");
  frames(1);
  EXPECT_TRUE(an->currentState(2).isName("Hit_Front_Head"));
  frames(1);
  EXPECT_TRUE(an->currentState(2).isName("Hit_Front_Head")) << "the trigger was used up";

  an->setBool("bUnarmedIdle", false);
  an->setBool("bClimbLadder", true);
  frames(1);
  EXPECT_TRUE(an->nextState(0).isName("ClimbLadder"));
}

// A layer that settled keeps its state across idle frames, and every change a
// transition reads takes effect on the next frame however long it idled: a
// parameter set to a new value (not to the one it had), a jump to another
// state, a reset of the parameters.
TEST_F(AnimatorTest, ASettledLayerSeesEveryChangeItsTransitionsRead) {
  struct Step {
    const char* what;
    const char* param;  // set to value before the frames (null: none)
    bool value;
    const char* jumpTo;  // torso state jumped to before the frames (null: none)
    bool reset;          // back to the controller's defaults first
    int idleFrames;      // frames run before the one that is checked
    const char* expected;
  };
  const Step steps[] = {
      {"the default state holds", nullptr, false, nullptr, false, 30, "Unarmed"},
      {"the same value again changes nothing", "bTorsoUnarmed", true, nullptr, false, 5, "Unarmed"},
      {"a jump away is undone by the bool still set", nullptr, false, "RifleAim", false, 0, "Unarmed"},
      {"no bool set: nothing wins", "bTorsoUnarmed", false, nullptr, false, 20, "Unarmed"},
      {"a jump with nothing set stays", nullptr, false, "RifleAim", false, 20, "RifleAim"},
      {"the current state's own bool does not restart it", "bTorsoRifleAim", true, nullptr, false, 20, "RifleAim"},
      {"a new value after idle frames wins", "bTorsoRifleRaiseFromShoulderToLower", true, nullptr, false, 0,
       "RifleRaiseFromShoulderToLower"},
      {"a reset goes back to the defaults", nullptr, false, nullptr, true, 10, "Unarmed"},
      {"and a jump after it is undone again", nullptr, false, "RifleAim", false, 0, "Unarmed"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.reset) an->rebind();
    if (s.param) an->setBool(s.param, s.value);
    if (s.jumpTo) an->play(s.jumpTo, kTorso);
    frames(s.idleFrames + 1);
    EXPECT_TRUE(an->currentState(kTorso).isName(s.expected)) << an->currentState(kTorso).name;
  }
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
  eng::LogCapture log;
  an->setBool("bNoSuchThing", true);
  an->setBool("bNoSuchThing", true);
  EXPECT_FALSE(an->getBool("bNoSuchThing"));
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 1);
  an->play("NoSuchState");
  EXPECT_TRUE(log.contains("NoSuchState"));
  EXPECT_TRUE(an->currentState(0).isName("Idle_Unarmed"));
  EXPECT_FALSE(an->currentState(7).valid()) << "a missing layer reads as no state";
}

TEST_F(AnimatorTest, HumanoidBonesByTheAvatarsNames) {
  eng::Object* pelvis = engine.createObject("pelvis", body);
  eng::Object* spine = engine.createObject("spine_01", pelvis);
  engine.createObject("Head_jnt", spine);
  EXPECT_EQ(an->boneTransform(eng::HumanBone::Spine), spine);
  EXPECT_EQ(an->boneTransform(eng::HumanBone::Head)->name(), "Head_jnt");
  EXPECT_EQ(an->boneTransform(eng::HumanBone::Jaw), nullptr) << "named but missing in the model";
  EXPECT_EQ(an->boneTransform(eng::HumanBone::UpperChest), nullptr) << "not named by the avatar";
}

}  // namespace

namespace {

const glm::vec3 up(0, 1, 0), side(1, 0, 0);

glm::quat turn(float degrees, const glm::vec3& axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// A looping state whose clip keys the curves.
eng::AnimatorState keyed(const char* name, std::vector<eng::BoneCurve> curves) {
  eng::AnimatorState s;
  s.name = name;
  s.loop = true;
  s.curves = std::move(curves);
  return s;
}

// A curve that holds one bone at one rotation.
eng::BoneCurve hold(const std::string& bone, const glm::quat& r) { return eng::BoneCurve{bone, {0.0f}, {r}, {}}; }

// A body with bone "a" and "b" below "a", posed by the controller.
struct TwoBones {
  explicit TwoBones(std::shared_ptr<const eng::AnimatorController> controller) { an->setController(std::move(controller)); }
  eng::Engine engine;
  eng::Object* body = engine.createObject("Body");
  eng::Object* a = engine.createObject("a", body);
  eng::Object* b = engine.createObject("b", a);
  eng::Animator* an = body->addComponent<eng::Animator>();
};

// Three layers over two bones: the base keys "a", the middle layer is still or
// bends "b", the half-weight top layer is still or twists "a" and swings "b"
// back. Later layers blend over earlier ones; a layer that lays no clip leaves
// the pose alone; what one layer laid never leaks into the next.
TEST(AnimatorLayers, EachLayerBlendsItsOwnClipOverThePoseBelow) {
  auto controller = std::make_shared<eng::AnimatorController>();
  controller->layers.resize(3);
  controller->layers[0].states = {keyed("Base", {hold("a", turn(30, up))})};
  controller->layers[1].states = {keyed("Still", {}), keyed("Bend", {hold("b", turn(20, side))})};
  controller->layers[2].weight = 0.5f;
  controller->layers[2].states = {keyed("None", {}),
                                  keyed("Twist", {hold("a", turn(40, up)), hold("b", turn(-20, side))})};

  struct Case {
    const char* middle;
    const char* top;
    float aYaw;    // degrees about the vertical
    float bPitch;  // degrees about the side axis
  };
  const Case cases[] = {
      {"Still", "None", 30, 0},
      {"Bend", "None", 30, 20},
      {"Still", "Twist", 35, -10},
      {"Bend", "Twist", 35, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.middle) + " under " + c.top);
    TwoBones figure(controller);
    figure.an->play(c.middle, 1);
    figure.an->play(c.top, 2);
    figure.engine.step(kDt);
    const glm::quat wantA = turn(c.aYaw, up), wantB = turn(c.bPitch, side);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(figure.a->localRotation()[k], wantA[k], 1e-5f) << "a, component " << k;
      EXPECT_NEAR(figure.b->localRotation()[k], wantB[k], 1e-5f) << "b, component " << k;
    }
  }
}

// A bone the layer's clips stop keying goes back to its rest pose with the
// fade and stays there once the fade is over, and a bone two curves of one
// state key is laid once, at the mean of the two, under a half-weight layer.
TEST(AnimatorLayers, FadedOutBonesRestAndABoneKeyedTwiceIsLaidOnce) {
  auto controller = std::make_shared<eng::AnimatorController>();
  controller->layers.resize(3);
  controller->layers[0].states = {keyed("Base", {hold("a", turn(30, up))})};
  controller->layers[1].states = {keyed("Bend", {hold("b", turn(20, side))}), keyed("Still", {})};
  controller->layers[2].weight = 0.5f;
  controller->layers[2].states = {keyed("None", {}), keyed("Twice", {hold("a", turn(40, up)), hold("a", turn(80, up))})};

  TwoBones figure(controller);
  eng::Engine& engine = figure.engine;
  const eng::Object* a = figure.a;
  const eng::Object* b = figure.b;
  eng::Animator* an = figure.an;
  auto expectTurn = [](const eng::Object* bone, const glm::quat& want, float tolerance) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(bone->localRotation()[k], want[k], tolerance) << bone->name() << ", component " << k;
  };
  engine.step(kDt);
  expectTurn(b, turn(20, side), 1e-5f);
  an->crossFadeInFixedTime("Still", 0.5f, 1);
  for (int i = 0; i < 15; ++i) engine.step(kDt);
  {
    SCOPED_TRACE("half way through the fade");
    expectTurn(b, turn(10, side), 1e-3f);
  }
  for (int i = 0; i < 30; ++i) engine.step(kDt);
  {
    SCOPED_TRACE("after the fade");
    expectTurn(b, glm::quat(1, 0, 0, 0), 1e-6f);
    expectTurn(a, turn(30, up), 1e-5f);
  }
  an->play("Twice", 2);
  for (int i = 0; i < 3; ++i) engine.step(kDt);
  {
    SCOPED_TRACE("a bone keyed twice");
    expectTurn(a, turn(45, up), 1e-5f);
    expectTurn(b, glm::quat(1, 0, 0, 0), 1e-6f);
  }
}

// The first clip laid on a bone turns it by exactly the rotation glm's slerp
// from the identity at a whole share gives, bit for bit, whichever way round
// the clip's rotation lies: near the identity, past a half turn (negative w),
// a half turn, tiny and large angles about every axis.
TEST(AnimatorLayers, AClipsFirstRotationOnABoneIsGlmsSlerpBitForBit) {
  std::vector<glm::quat> turns = {glm::quat(1, 0, 0, 0), glm::quat(0, 1, 0, 0), glm::quat(0, 0, 0, 1),
                                  glm::quat(-1, 0, 0, 0), glm::normalize(glm::quat(1, 1e-4f, 0, 0)),
                                  glm::normalize(glm::quat(-0.3f, 0.5f, -0.7f, 0.1f))};
  for (int i = 1; i < 60; ++i) {
    const float f = static_cast<float>(i);
    turns.push_back(glm::angleAxis(0.11f * f, glm::normalize(glm::vec3(std::sin(f), std::cos(3 * f), 0.5f - f / 60))));
    turns.push_back(glm::angleAxis(1e-3f * f, glm::vec3(0, 1, 0)));
  }
  eng::AnimatorState state = keyed("Hold", {});
  eng::Engine engine;
  eng::Object* body = engine.createObject("Body");
  std::vector<eng::Object*> bones;
  for (size_t i = 0; i < turns.size(); ++i) {
    const std::string name = "bone" + std::to_string(i);
    bones.push_back(engine.createObject(name, body));
    state.curves.push_back(hold(name, turns[i]));
  }
  auto controller = std::make_shared<eng::AnimatorController>();
  controller->layers.resize(1);
  controller->layers[0].states = {state};
  auto* an = body->addComponent<eng::Animator>();
  an->setController(controller);
  engine.step(kDt);
  for (size_t i = 0; i < turns.size(); ++i) {
    const glm::quat want = glm::quat(1, 0, 0, 0) * glm::slerp(glm::quat(1, 0, 0, 0), turns[i], 1.0f);
    const glm::quat got = bones[i]->localRotation();
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
        << "turn " << i << ": " << got.w << " " << got.x << " " << got.y << " " << got.z << " against " << want.w << " "
        << want.x << " " << want.y << " " << want.z;
  }
}

}  // namespace
