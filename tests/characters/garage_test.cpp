// The garage scene loaded by its service: the presentation character's first
// start with an empty preference store, its rebuild when the character page
// asks for another model, a stored model that is not playable, and the
// playable-model answers the rest of the game asks for.
#include "looks_fixture.h"

#include "characters/body/character_type_info.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_clothes.h"

#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/physics/physics.h"
#include "engine/scene_data/animator.h"

#include <set>

namespace {

using looks_test::LooksTest;

// The looks fixture has already made the characters manager and a fresh preference store. The
// constructor only adds the built-in scenes, which has to happen before loadGarage() asks the
// service for one. Values a test wants the controller to start from go into the store before
// loadGarage(), since the figure is built inside that call.
class GarageTest : public LooksTest {
 protected:
  GarageTest() { builtin_characters::registerScenes(engine); }
  // The garage service loads its scene; the controller builds in its first frame.
  void loadGarage() {
    garage.Load();
    frames(3);
  }
  eng::Object* presentation() const { return engine.find("PresentationCharacter"); }
  // A lookup by name gives back a single object, so a figure left behind by a rebuild would go
  // unnoticed there. Counting each object of that name shows it.
  int presentations() const {
    int n = 0;
    engine.forEachObject([&](eng::Object* o) { n += o->name() == "PresentationCharacter" ? 1 : 0; }, false);
    return n;
  }
  // Neither the object nor its CharacterTypeInfo is checked, so the figure must exist when this is
  // called.
  static CharacterType typeOf(const eng::Object* o) { return o->getComponent<CharacterTypeInfo>()->type; }

  System_Garage garage;
};

TEST_F(GarageTest, TheFirstStartShowsTheDefaultModelDancingUndressedTowardsTheCamera) {
  // The flag stays on for the second load further down as well. What differs there is the state
  // the first load leaves behind: wasFirstTimeSetup is true and the store is filled.
  System_Settings::is1Play = true;
  loadGarage();
  // The store was empty, so the load itself wrote these values. 21 is the stored id of BopBop, the
  // type the figure is checked for below.
  EXPECT_EQ(System_SimplyData::GetInt("was_model_id_set"), 1);
  EXPECT_EQ(System_SimplyData::GetInt("model_id"), 21);
  // -1 is the id for wearing nothing. It is checked here in the store and again on the figure's
  // clothes, as the two have to agree.
  for (const char* key : {"cloth_shirt", "cloth_shoes", "cloth_legs"}) EXPECT_EQ(System_SimplyData::GetInt(key), -1) << key;

  eng::Object* figure = presentation();
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(typeOf(figure), CharacterType::BopBop);
  EXPECT_EQ(figure->parent(), engine.find("PresentationChrSpawn"));
  EXPECT_FLOAT_EQ(figure->localScale().x, 1.5f);
  // A quaternion and its negative are the same rotation, hence the absolute value. The dot product
  // is the cosine of half the angle between the two, so 0.9999 allows about 1.6 degrees.
  EXPECT_GT(std::abs(glm::dot(figure->rotation(), eng::quatFromEuler(0, 180, 0))), 0.9999f) << "facing the camera";
  EXPECT_EQ(figure->localPosition(), glm::vec3(0.0f));

  EXPECT_EQ(figure->getComponent<Character>(), nullptr) << "no body logic";
  EXPECT_EQ(figure->getComponent<eng::CharacterController>(), nullptr);
  std::vector<eng::Collider*> colliders;
  figure->getComponentsInChildren(colliders, true);
  EXPECT_TRUE(colliders.empty());
  auto* animator = figure->getComponent<CharacterAnimator>();
  EXPECT_TRUE(animator->useStateOverride);
  EXPECT_FALSE(animator->bAllowHeadLook);
  EXPECT_EQ(animator->state, CharacterState::Dance);
  EXPECT_TRUE(figure->getComponent<eng::Animator>()->getBool("bDance"));
  // The bool above is only the request to dance. The state machine gets these frames to make the
  // transition before it is asked which state it is in.
  frames(20);
  EXPECT_TRUE(figure->getComponent<eng::Animator>()->currentState(0).isName("Dance"));

  auto* clothes = figure->getComponent<CharacterClothes>();
  EXPECT_EQ(clothes->curShirt, -1);
  EXPECT_EQ(clothes->curLegs, -1);
  EXPECT_EQ(clothes->curShoe, -1);
  EXPECT_TRUE(GarageController::wasFirstTimeSetup);

  // A later start in the same run keeps the player's clothes.
  garage.Unload();
  frame();
  EXPECT_EQ(presentation(), nullptr);
  // The first start stored -1 here. If its reset ran again on the next load, this 2 would be
  // overwritten and the figure would come up without a shirt.
  System_SimplyData::SetInt("cloth_shirt", 2);
  loadGarage();
  EXPECT_EQ(System_SimplyData::GetInt("cloth_shirt"), 2);
  EXPECT_EQ(presentation()->getComponent<CharacterClothes>()->curShirt, 2);
}

TEST_F(GarageTest, AnotherWantedModelRebuildsTheFigureDressedFromTheStore) {
  loadGarage();
  eng::Object* old = presentation();
  ASSERT_NE(old, nullptr);
  // The clothes are stored before the model is asked for, because the rebuilt figure is dressed
  // from the store and not from the old figure.
  System_SimplyData::SetInt("cloth_legs", 1);
  System_SimplyData::SetInt("cloth_shirt_colorId", 4);
  // Assigning the static is the whole request. The controller picks it up in the next frame, which
  // leaves the log line, and one frame later only the new figure is left.
  GarageController::wantedChType = CharacterType::Velisa;
  frame();
  EXPECT_TRUE(log.contains("wantedChType=Velisa"));
  frame();
  EXPECT_EQ(presentations(), 1) << "the old one is gone";
  eng::Object* now = presentation();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(typeOf(now), CharacterType::Velisa);
  EXPECT_EQ(now->getComponent<CharacterClothes>()->curLegs, 1);

  // A second request on the same controller shows that it goes on watching the value after a
  // rebuild.
  GarageController::wantedChType = CharacterType::BlockyFimbolo;
  frames(2);
  EXPECT_EQ(typeOf(presentation()), CharacterType::BlockyFimbolo);
  EXPECT_EQ(presentations(), 1);
}

TEST_F(GarageTest, AStoredModelThatIsNotPlayableIsReplacedByTheDefault) {
  // 5 is not the id of a playable model. The default has to replace it both in the store and in
  // wantedChType, or the two would disagree about the figure shown.
  System_SimplyData::SetInt("model_id", 5);
  loadGarage();
  EXPECT_EQ(System_SimplyData::GetInt("model_id"), 21);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "stored model 5"));
  EXPECT_EQ(GarageController::wantedChType, CharacterType::BopBop);

  // The counterpart: 26 is playable, so it has to survive the load. Without this half, a
  // controller that always fell back to the default would pass.
  System_SimplyData::SetInt("model_id", 26);
  garage.Unload();
  loadGarage();
  EXPECT_EQ(typeOf(presentation()), CharacterType::BlockyFimbolo);
}

// The values miss their ranges on both sides. Clothes fall back to -1, add-ons to entry 0 and the
// skin to colour 0. The shirt colour of -4 has no value to compare, so all that is asked of it is
// that no error is logged.
TEST_F(GarageTest, StoredLooksOutOfRangeDressTheFigureInNothing) {
  System_SimplyData::SetInt("cloth_legs", 99);
  System_SimplyData::SetInt("cloth_shirt", -9);
  System_SimplyData::SetInt("cloth_shoes", 3);
  System_SimplyData::SetInt("skin_color_id", 99);
  System_SimplyData::SetInt("cloth_shirt_colorId", -4);
  System_SimplyData::SetInt("addon_0", -5);
  System_SimplyData::SetInt("addon_1", 40);
  loadGarage();
  eng::Object* figure = presentation();
  ASSERT_NE(figure, nullptr);
  auto* clothes = figure->getComponent<CharacterClothes>();
  EXPECT_EQ(clothes->curLegs, -1);
  EXPECT_EQ(clothes->curShirt, -1);
  EXPECT_EQ(clothes->curShoe, -1);
  EXPECT_EQ(clothes->lastColor_skin, System_Main::SkinColorIdToColor(0));
  auto* addons = figure->getComponent<CharacterAddons>();
  EXPECT_EQ(addons->getCurrentAd(0), 0);
  EXPECT_EQ(addons->getCurrentAd(1), 0);
  // -9 is reported although -1 is not a fault: only -1 means that no shirt was chosen.
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "variation -9 does not exist"));
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

TEST_F(GarageTest, WithoutTheCharactersManagerNothingIsBuilt) {
  // The fixture's manager pointer is not cleared by this, and spawn() tests it only for null, so
  // this test must not spawn a body afterwards.
  engine.destroyImmediate(manager->object());
  loadGarage();
  EXPECT_EQ(presentation(), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "no characters manager"));
}

// These answers come from static functions, so the test needs neither an engine nor the fixture.
TEST(GarageModels, PlayableModelsDefaultsRandomsAndNames) {
  const std::vector<CharacterType> models = GarageController::getAvailableModels();
  ASSERT_EQ(models.size(), 7u);
  EXPECT_EQ(models.front(), CharacterType::BopBop);
  EXPECT_EQ(models.back(), CharacterType::BlockyKaima);
  EXPECT_EQ(GarageController::getDefaultCharacter(), CharacterType::BopBop);
  EXPECT_FALSE(GarageController::isAllowedChar(CharacterType::RANDOM));
  EXPECT_FALSE(GarageController::isAllowedChar(CharacterType::Plimbo));
  std::set<CharacterType> drawn;
  // With seven equally likely models, the chance that 300 draws miss one of them is below one in
  // 10^19, so the count of seven below does not depend on a lucky seed.
  for (int i = 0; i < 300; ++i) {
    const CharacterType t = GarageController::getRandomCharacterForTeamGame();
    EXPECT_TRUE(GarageController::isAllowedChar(t));
    drawn.insert(t);
  }
  EXPECT_EQ(drawn.size(), 7u);

  struct Name {
    const char* name;
    CharacterType type;
  };
  // Case does not matter, and a model can have more than one name. "QueenOfTheNight" is accepted
  // while "xqueen" is not, so a match inside the word is not enough. A parsed model need not be
  // playable: Plimbo is found here but refused by isAllowedChar() above.
  for (const Name n : {Name{"Wobbert", CharacterType::Wobbert}, Name{"MESQUITO", CharacterType::Plimbo},
                       Name{"plimbo", CharacterType::Plimbo}, Name{"bunnyhop", CharacterType::Bunny},
                       Name{"QueenOfTheNight", CharacterType::Queen}, Name{"gribo", CharacterType::FrogMan},
                       Name{"", CharacterType::RANDOM}, Name{"xqueen", CharacterType::RANDOM}})
    EXPECT_EQ(GarageController::parseCharacterName(n.name), n.type) << n.name;
}

}  // namespace
