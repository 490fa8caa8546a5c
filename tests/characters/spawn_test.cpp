// The one spawner of bodies: which template a type picks (and its
// fallbacks), what a body is made of and how the local player's capsule is
// scaled, the camera it makes when there is none, friend tags, parachutes,
// the camera position for shaders, display names and bot nicknames.
#include "looks_fixture.h"

#include "characters/body/character_type_info.h"
#include "characters/body/friendly_tag.h"
#include "characters/looks/character_audio.h"
#include "characters/spawn/character_names.h"

#include "core/running_game.h"
#include "core/simply_data.h"

#include "engine/nav/nav_obstacle.h"
#include "engine/physics/character_controller.h"
#include "engine/scene_data/animator.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/shader.h"

#include <cctype>
#include <optional>

namespace {

using looks_test::LooksTest;

// Adds template control to the looks fixture, which supplies the engine, the manager and the
// captured log. A test builds bare templates, hands them over as the manager's whole list, then
// spawns and inspects the body. A template's place in that list is its slot number, so the order
// given decides which fallback applies.
class CharacterSpawnTest : public LooksTest {
 protected:
  // A bare inactive template named name, naming a type unless it is none.
  eng::Object* bareTemplate(const std::string& name, std::optional<CharacterType> type) {
    // The type component is added only when a type is given, so an untyped template really lacks
    // it rather than holding a default value. Switching the template off last keeps it from acting
    // as a body in the scene.
    eng::Object* t = engine.createObject(name);
    if (type) t->addComponent<CharacterTypeInfo>()->type = *type;
    t->setActive(false);
    return t;
  }
  // Replaces the list instead of appending to it, so slot numbers start at 0 again for each case
  // and no fixture template can be picked.
  void useTemplates(std::vector<eng::Object*> list) {
    manager->characters.clear();
    for (eng::Object* t : list) manager->characters.emplace_back(t);
  }
};

// Every row spawns from a fresh list. With Velisa at slots 1 and 3, slot 3 wins; with no match
// among six, Velisa falls to slot 4 and Plimbo to slot 0; with four templates there is no slot 4,
// so slot 0 serves.
TEST_F(CharacterSpawnTest, ATypePicksItsLastTemplateElseSlotFourOrZeroElseTheLastThereIs) {
  using CT = CharacterType;
  struct Case {
    const char* name;
    std::vector<std::optional<CT>> templates;  // none: a template without a type
    CT asked;
    // The slot that was chosen, which can differ from the template copied: in the last row 4 is
    // recorded although slot 4 is gone and T5 is copied.
    int index;        // characterIndex
    const char* made;  // the template copied
    // Slots whose template is destroyed before the spawn. The default lets the other rows leave it
    // out.
    std::vector<int> missing = {};
  };
  const std::optional<CT> untyped;
  const std::vector<Case> cases = {
      {"type 1 with six unnamed templates", {CT::Queen, untyped, untyped, untyped, untyped, untyped}, CT::Plimbo, 0, "T0"},
      {"any other type with six", {CT::Queen, untyped, untyped, untyped, untyped, untyped}, CT::Velisa, 4, "T4"},
      {"four templates: slot 0", {untyped, untyped, untyped, untyped}, CT::Velisa, 0, "T0"},
      {"the later of two", {CT::Gorunda, CT::Velisa, untyped, CT::Velisa, untyped}, CT::Velisa, 3, "T3"},
      {"slot 4 missing: the last existing", {untyped, untyped, untyped, untyped, untyped, untyped, untyped}, CT::Velisa, 4,
       "T5", {4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<eng::Object*> list;
    for (size_t i = 0; i < c.templates.size(); ++i) list.push_back(bareTemplate("T" + std::to_string(i), c.templates[i]));
    useTemplates(list);
    // Destroyed after the list is handed over, so the list keeps its seven slots with dead entries
    // at 4 and 6. Slot 4 is still chosen, and the search for an existing template must pass over 6
    // to reach 5.
    for (int m : c.missing) engine.destroyImmediate(list[static_cast<size_t>(m)]);
    eng::Object* body = manager->spawnCharacter(c.asked, {1, 2, 3}, false, false);
    ASSERT_NE(body, nullptr);
    // Compares the beginning only, which leaves room for a suffix on the copy's name. The
    // single-digit template names cannot be mistaken for one another this way.
    EXPECT_TRUE(body->name().starts_with(c.made)) << body->name();
    EXPECT_EQ(body->getComponent<Character>()->characterIndex, c.index);
  }
  // Bare templates carry no animator, so spawning from them warns, yet every row above still got
  // its body.
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "has no animation state machine"));
}

// The two flags of spawnCharacter are the local player and the parachute, in that order; with both
// off this is a plain bot. The checks cover the references between its parts as well as their
// presence, since a part added too late would leave a null reference in another.
TEST_F(CharacterSpawnTest, ABodyIsCompleteActiveAndPlacedOnTheCharacterLayer) {
  eng::Object* body = manager->spawnCharacter(CharacterType::Fimbolo, {4, 0, -2}, false, false);
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->activeInHierarchy());
  EXPECT_EQ(body->layer(), eng::Layers::fromName("Character"));
  EXPECT_EQ(body->position(), glm::vec3(4, 0, -2));
  auto* ch = body->getComponent<Character>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->characterType, CharacterType::Fimbolo);
  // The type is kept in two components, and both must agree with the type asked for.
  EXPECT_EQ(body->getComponent<CharacterTypeInfo>()->type, CharacterType::Fimbolo);
  EXPECT_NE(body->getComponent<CharacterInput>(), nullptr);
  EXPECT_EQ(ch->chrAudio.get(), body->getComponent<CharacterAudio>());
  auto* animator = body->getComponent<CharacterAnimator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->ch.get(), ch) << "the animator finds the body already there";
  EXPECT_EQ(animator->ci.get(), body->getComponent<CharacterInput>());
  auto* states = body->getComponent<eng::Animator>();
  EXPECT_EQ(states->controller(), manager->animCtrl);
  EXPECT_FALSE(states->applyRootMotion);
  EXPECT_EQ(body->getComponent<eng::CharacterController>(), nullptr) << "only the local player has a capsule";

  ASSERT_TRUE(ch->myTag) << "bots carry a friend tag on their head";
  EXPECT_EQ(ch->myTag->owner.get(), ch);
  EXPECT_EQ(ch->myTag->head.get(), states->boneTransform(eng::HumanBone::Head));
}

// Sizes set on the capsule are multiplied by the body's scale, so the spawner divides by it. At
// scale 2 a height of 1.65 is stored as 0.825 and a radius of 0.25 as 0.125. The slope limit is an
// angle and stays 55.
TEST_F(CharacterSpawnTest, TheLocalPlayersCapsuleIsTheSameSizeInTheWorldWhateverTheTemplatesScale) {
  // Scales a copy, so the fixture's own template keeps its size. As the sole entry in the list it
  // is the one the body is made from.
  eng::Object* big = engine.instantiateInactive(manager->characters[4].get());
  big->setLocalScale(glm::vec3(2.0f));
  useTemplates({big});
  eng::Object* body = manager->spawnCharacter(CharacterType::BopBop, {0, 0, 0}, true, false);
  ASSERT_NE(body, nullptr);
  auto* cc = body->getComponent<eng::CharacterController>();
  ASSERT_NE(cc, nullptr);
  EXPECT_FLOAT_EQ(cc->height(), 0.825f);
  EXPECT_FLOAT_EQ(cc->radius(), 0.125f);
  EXPECT_FLOAT_EQ(cc->slopeLimit(), 55);
  // The centre is half the height plus 0.05, then divided by the scale: 0.875 / 2 = 0.4375. In the
  // world the capsule's bottom therefore sits 0.05 above the body's origin.
  EXPECT_FLOAT_EQ(cc->center().y, (1.65f * 0.5f + 0.05f) / 2);
  auto* obstacle = body->getComponent<eng::NavMeshObstacle>();
  ASSERT_NE(obstacle, nullptr);
  // The obstacle is one and a half times as large as the capsule and is divided by the same scale:
  // 0.375 / 2 = 0.1875 for the radius.
  EXPECT_FLOAT_EQ(obstacle->radius(), 0.25f * 1.5f / 2);
  EXPECT_FLOAT_EQ(obstacle->height(), 1.65f * 1.5f / 2);
  auto* ch = body->getComponent<Character>();
  EXPECT_TRUE(ch->bLocalPlayer);
  EXPECT_FALSE(ch->myTag);

  eng::Object* cam = engine.find("MyCharacterManagerCam");
  ASSERT_NE(cam, nullptr) << "without a main camera the spawner makes one";
  EXPECT_EQ(eng::Camera::main(engine), cam->getComponent<eng::Camera>());
  EXPECT_FLOAT_EQ(cam->getComponent<eng::Camera>()->nearClipPlane, 0.1f);
  // A second local player finds the camera made for the first. The objects are counted because a
  // lookup by name would not reveal a duplicate.
  manager->spawnCharacter(CharacterType::BopBop, {3, 0, 0}, true, false);
  int cams = 0;
  engine.forEachObject([&](eng::Object* o) { cams += o->name() == "MyCharacterManagerCam" ? 1 : 0; });
  EXPECT_EQ(cams, 1);

  frame();
  const glm::vec3 at = cam->position();
  // The position is read after the frame, so both sides describe the same moment. The fourth
  // component is 0.
  EXPECT_EQ(eng::ShaderGlobals::of(engine).getVector("_CameraPosition"), glm::vec4(at, 0));
}

TEST_F(CharacterSpawnTest, StoredModelsMenusAndModelsOfTheOldRig) {
  System_SimplyData::SetInt("model_id", static_cast<int>(CharacterType::Velisa));
  Character* ch = spawn(CharacterType::AUTO_CHOOSE_SAME_AS_PLAYER);
  ASSERT_NE(ch, nullptr);
  // The body records the type read from the stored model_id, not the placeholder it was asked for.
  EXPECT_EQ(ch->characterType, CharacterType::Velisa);

  // A model that carries "bb_male_body" is recorded as the default model.
  eng::Object* old = engine.instantiateInactive(manager->characters[0].get());
  engine.createObject("bb_male_body")->setParent(old, false);
  useTemplates({old});
  EXPECT_EQ(spawn(CharacterType::Gorunda)->characterType, CharacterType::Default);

  RunningGame::aiGameMode = AIGameMode::MainMenu;
  const size_t before = engine.objectCount();
  EXPECT_EQ(manager->spawnCharacter(CharacterType::BopBop, {}, true, false), nullptr);
  // The refusal comes before anything is created, so no half-made body is left in the menu scene.
  EXPECT_EQ(engine.objectCount(), before);
  EXPECT_NE(manager->spawnCharacter(CharacterType::BopBop, {}, false, false), nullptr) << "figures are made in the menu";

  manager->characters.clear();
  EXPECT_EQ(manager->spawnCharacter(CharacterType::BopBop, {}, false, false), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "no model templates"));
}

TEST_F(CharacterSpawnTest, ParachutesComeFromTheTemplate) {
  eng::Object* body = manager->spawnCharacter(CharacterType::BopBop, {0, 50, 0}, false, true);
  ASSERT_TRUE(body->getComponent<Character>()->isParachuting());
  eng::Object* chute = manager->instantiateChute();
  ASSERT_NE(chute, nullptr);
  EXPECT_TRUE(chute->name().starts_with("Parachute"));
  // Dropping the chute template has to come after the checks that need it. From here a chute
  // request yields null.
  manager->pfb_chute.reset();
  EXPECT_EQ(manager->instantiateChute(), nullptr);
  // The result is used without a null check: a missing chute template costs the body its
  // parachute, not its existence.
  EXPECT_FALSE(manager->spawnCharacter(CharacterType::BopBop, {0, 50, 0}, false, true)->getComponent<Character>()->isParachuting());
}

TEST_F(CharacterSpawnTest, DisplayNamesAndTypeNames) {
  struct Case {
    CharacterType type;
    const char* name;
  };
  // Plimbo has a display name of its own; the other rows show the enumerator's name unchanged,
  // including RANDOM, which stands for a choice.
  for (const Case c : {Case{CharacterType::Plimbo, "Vestran Plomby"}, Case{CharacterType::Bunny, "Bunny"},
                       Case{CharacterType::Wobbert, "Wobbert"}, Case{CharacterType::Alien, "Alien"},
                       Case{CharacterType::BopBop, "BopBop"}, Case{CharacterType::BlockyKaima, "BlockyKaima"},
                       Case{CharacterType::Queen, "Queen"}, Case{CharacterType::RANDOM, "RANDOM"}})
    EXPECT_EQ(CharactersManager::getDisplayName(c.type), c.name);
}

TEST_F(CharacterSpawnTest, BotNicknamesComeInThreeStyles) {
  // Letters run together with a number.
  auto nick = [](const std::string& n) {
    const size_t digits = n.find_first_of("0123456789");
    // A digit in front means there are no letters, and no digit at all means there is no number.
    // "Wolf42" gets past this line, "42Wolf" and "Wolf" do not.
    if (digits == 0 || digits == std::string::npos) return false;
    // Before the first digit each character must be a letter, and from there on a digit, so
    // "Wolf4x" fails at its last character. The casts matter because the character tests are
    // undefined for negative values.
    for (size_t i = 0; i < n.size(); ++i)
      if (i < digits ? !std::isalpha(static_cast<unsigned char>(n[i])) : !std::isdigit(static_cast<unsigned char>(n[i])))
        return false;
    return true;
  };
  // If the three styles are equally likely, each is expected about 200 times in 600 draws. The
  // floor of 150 leaves room for chance but catches a style that is missing or rare.
  int nicks = 0, officials = 0, words = 0;
  for (int i = 0; i < 600; ++i) {
    EXPECT_FALSE(CharacterNames::getRandomWord().empty());
    const std::string official = CharacterNames::getRandomNameOfficialStyle();
    // Exactly one space also means that neither the first nor the last name may contain one.
    EXPECT_EQ(std::count(official.begin(), official.end(), ' '), 1) << official;
    EXPECT_TRUE(nick(CharacterNames::getRandomNameNickStyle()));
    const std::string any = CharacterNames::getRandomNameAnyStyle();
    if (nick(any)) ++nicks;
    else if (any.find(' ') != std::string::npos) ++officials;
    else ++words;
  }
  EXPECT_GT(nicks, 150);
  EXPECT_GT(officials, 150);
  EXPECT_GT(words, 150);
  // Pins the two ends of the name tables, so new names belong in between.
  EXPECT_EQ(CharacterNames::firstNames.front(), std::string("Sergio"));
  EXPECT_EQ(CharacterNames::lastNames.back(), std::string("Chomper"));
}

}  // namespace
