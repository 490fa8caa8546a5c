// Layered clothes on the built-in BopBop: which skin meshes and underwear a
// combination of garments leaves showing, the tints through each renderer's
// property set, the random picks' weights, the stored look, and the switch
// between high- and low-detail objects by the camera's distance.
#include "looks_fixture.h"

#include "characters/looks/character_clothes.h"

#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"

#include <map>

namespace {

using looks_test::LooksTest;

// BopBop's lists: shirts T-shirt, Striped tee (no tint) short, Sweater, Hoodie long;
// legs Shorts, Cargo short, Jeans (no tint), Trousers long; shoes Sneakers, Sandals, Boots.
constexpr int kTee = 0, kStriped = 1, kSweater = 2, kShorts = 0, kJeans = 2, kSneakers = 0;

// Dresses one BopBop body through its `CharacterClothes` component and reads the result from the
// active flags and renderer properties of its named child objects. The constructor spawns the
// body, so each test begins with a fresh one. Garments are chosen by their index in the
// component's lists, with -1 for none, and after each change the component decides again which
// skin meshes show. Colours come second to garments: a tint is stored only while its slot is
// filled, so the tests put a garment on before colouring it.
class LayeredClothesTest : public LooksTest {
 protected:
  LayeredClothesTest() {
    ch = spawn(CharacterType::BopBop);
    clothes = ch->getComponent<CharacterClothes>();
  }
  // A name that is not found fails the test. Without that a misspelt mesh would simply pass as
  // hidden. Only the object's own active flag counts, not those of its parents.
  bool shown(const char* name) const {
    const eng::Object* o = ch->object()->findDeepChild(name);
    EXPECT_NE(o, nullptr) << name;
    return o && o->activeSelf();
  }
  // Gives a pointer into the renderer's property set, or null when the object, the renderer or the
  // property is missing. It reads the tint of this one renderer and not the colour of its
  // material.
  static const glm::vec4* property(const eng::Object* o, const char* name) {
    const auto* r = o ? o->getComponent<eng::Renderer>() : nullptr;
    return r ? r->propertyBlock().findVector(name) : nullptr;
  }
  eng::Object* part(const char* name) const { return ch->object()->findDeepChild(name); }

  Character* ch = nullptr;
  CharacterClothes* clothes = nullptr;
};

TEST_F(LayeredClothesTest, GarmentsPickTheSkinMeshesByHowFarTheyCover) {
  ASSERT_NE(clothes, nullptr);
  ASSERT_EQ(clothes->shirts.size(), 4u);
  ASSERT_EQ(clothes->legs.size(), 4u);
  ASSERT_EQ(clothes->shoes.size(), 3u);
  ASSERT_EQ(clothes->pants.size(), 1u);

  struct Case {
    const char* name;
    int shirt, legs, shoes;
    std::vector<const char*> visible, hidden;
  };
  // Skin is drawn only as far as clothing leaves it visible. Short garments select the short
  // meshes, and full-length trousers with shoes hide the leg skin in both detail levels. Each case
  // sets all three slots, so nothing is left over from the one before.
  const std::vector<Case> cases = {
      {"nothing worn", -1, -1, -1, {"TorsoBare_High", "LegsBare_High", "underwear_tighty", "Head_High"},
       {"TorsoShort_High", "LegsShort_High", "ShirtShort_High"}},
      {"a tee and shorts", kTee, kShorts, -1, {"TorsoShort_High", "LegsShort_High", "ShirtShort_High", "Shorts_High"},
       {"TorsoBare_High", "underwear_tighty", "ShirtShort_Low"}},
      {"long trousers with shoes hide the legs' skin", kSweater, kJeans, kSneakers,
       {"TorsoLong_High", "Trousers_High", "Sneakers_High"}, {"LegsLong_High", "LegsLong_Low", "underwear_tighty"}},
      {"long trousers without shoes show it", kSweater, kJeans, -1, {"LegsLong_High"}, {"Sneakers_High"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clothes->setShirt(c.shirt);
    clothes->setLegs(c.legs);
    clothes->setShoes(c.shoes);
    for (const char* n : c.visible) EXPECT_TRUE(shown(n)) << n;
    for (const char* n : c.hidden) EXPECT_FALSE(shown(n)) << n;
  }
}

TEST_F(LayeredClothesTest, IndicesPastEitherEndWearNothing) {
  // A tee is put on first so that its removal can be seen. With four shirts the last index is 3,
  // which makes 4 the first invalid one.
  clothes->setShirt(kTee);
  clothes->setShirt(4);
  EXPECT_EQ(clothes->curShirt, -1);
  EXPECT_FALSE(shown("ShirtShort_High"));
  clothes->setLegs(-7);
  EXPECT_EQ(clothes->curLegs, -1);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "variation -7 does not exist"));
  EXPECT_TRUE(shown("underwear_tighty"));

  // Three shoes and "none" form a cycle of four: 2 goes to -1, and -1 goes to 0.
  clothes->setShoes(2);
  clothes->nextShoes();
  EXPECT_EQ(clothes->curShoe, -1) << "after the last, none";
  clothes->nextShoes();
  EXPECT_EQ(clothes->curShoe, 0) << "after none, the first";
}

TEST_F(LayeredClothesTest, TintsGoThroughTheRenderersOwnPropertiesOnTheSharedClothMaterial) {
  clothes->setShirt(-1);
  const eng::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  const eng::Color before = clothes->lastColor_shirt;
  clothes->setShirtColor(red);
  EXPECT_EQ(clothes->lastColor_shirt, before) << "a colour for an empty slot is dropped";

  clothes->setShirt(kTee);
  clothes->setShirtColor(red);
  const glm::vec4* tee = property(part("ShirtShort_High"), "_ClothColor");
  ASSERT_NE(tee, nullptr);
  EXPECT_EQ(*tee, red.toVec4());
  // The tint sits in the renderer's own properties, so the garment can keep the one material it
  // shares with others. Writing to that material would recolour every body that uses it.
  EXPECT_EQ(part("ShirtShort_High")->getComponent<eng::SkinnedMeshRenderer>()->sharedMaterial(), manager->baseClothMat);

  // The tee and the striped shirt use the same mesh object, so the red of the tee has to be
  // overwritten with white. The requested blue is still remembered in `lastColor_shirt`.
  clothes->setShirt(kStriped);
  clothes->setShirtColor(blue);
  EXPECT_EQ(clothes->lastColor_shirt, blue);
  EXPECT_EQ(*property(part("ShirtShort_High"), "_ClothColor"), eng::Color::white.toVec4())
      << "a variation without colours is tinted white";

  clothes->SetSkinColor(red);
  EXPECT_EQ(*property(part("Head_High"), "_SkinColor"), red.toVec4());
  // The low-detail meshes are coloured too, although the high-detail ones are showing. Otherwise
  // the skin would change when the body switches its detail level.
  EXPECT_EQ(*property(part("LegsBare_Low"), "_SkinColor"), red.toVec4());

  clothes->SetSkinTexture(1);
  const auto* skin = part("TorsoShort_High")->getComponent<eng::Renderer>()->propertyBlock().findTexture("_SkinTex");
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->texture, manager->skinTextures[1]);
  // Setting the texture must add to the property set. Replacing the whole set would lose the
  // colour.
  EXPECT_EQ(*property(part("TorsoShort_High"), "_SkinColor"), red.toVec4()) << "the colour stays with the texture";
  clothes->SetSkinTexture(7);  // past the list: nothing changes
  EXPECT_EQ(part("TorsoShort_High")->getComponent<eng::Renderer>()->propertyBlock().findTexture("_SkinTex")->texture,
            manager->skinTextures[1]);

  clothes->SetEyesColor(red);
  // The eyes take their colour through the same property name as the skin, but on their own
  // renderers.
  EXPECT_EQ(*property(part("Eye_R"), "_SkinColor"), red.toVec4());
  EXPECT_EQ(*property(part("Eye_L"), "_SkinColor"), red.toVec4());
}

TEST_F(LayeredClothesTest, AOneMaterialBodyIsColouredThroughOnePrivateCopy) {
  auto runk = std::make_shared<eng::Material>();
  runk->name = "RunkBody_Skin";
  runk->setColor(glm::vec4(1));
  eng::Object* a = engine.createObject("BodyA");
  eng::Object* b = engine.createObject("BodyB");
  for (eng::Object* o : {a, b}) {
    o->setParent(ch->object(), false);
    o->addComponent<eng::SkinnedMeshRenderer>()->setSharedMaterial(runk);
  }
  clothes->setRunkBodyColor({0, 1, 0, 1});
  const auto copy = a->getComponent<eng::SkinnedMeshRenderer>()->sharedMaterial();
  ASSERT_NE(copy, runk);
  // Both parts must share one copy. A copy for each renderer would also leave the original
  // untouched, so this has to be checked separately.
  EXPECT_EQ(copy, b->getComponent<eng::SkinnedMeshRenderer>()->sharedMaterial());
  EXPECT_EQ(copy->color(), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(runk->color(), glm::vec4(1)) << "the shared material is left alone";
}

// "None" has two tickets and each shoe one, five in all, hence 2/5 and 1/5. Over 20000 draws the
// standard deviation of a share is below 0.004, so a tolerance of 0.02 leaves more than five
// deviations of room.
TEST_F(LayeredClothesTest, RandomPicksWeighNoneTwiceForShirtsAndShoesAndNeverForLegs) {
  std::map<int, int> shoes, legs;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    ++shoes[clothes->getRandomShoesIndex()];
    ++legs[clothes->getRandomLegsIndex()];
  }
  // Three shoes: none 2/5, each shoe 1/5.
  EXPECT_NEAR(shoes[-1] / double(draws), 0.4, 0.02);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shoes[k] / double(draws), 0.2, 0.02) << k;
  EXPECT_EQ(legs.count(-1), 0u);
  EXPECT_EQ(legs.size(), 4u);

  clothes->SetRandomClothes();
  EXPECT_NE(clothes->curLegs, -1);
  // The random pick may have chosen no shirt or one without colours, so this call has to leave a
  // shirt on that takes a tint.
  clothes->setShirtSupportingColors();
  EXPECT_TRUE(clothes->getActiveTorso()->supportColors);
}

TEST_F(LayeredClothesTest, TheStoredLookDressesTheBody) {
  System_SimplyData::SetInt("cloth_legs", 1);
  System_SimplyData::SetInt("cloth_shirt", 3);
  System_SimplyData::SetInt("cloth_shoes", -1);
  System_SimplyData::SetInt("skin_color_id", 4);
  System_SimplyData::SetInt("cloth_legs_colorId", 5);
  System_SimplyData::SetInt("cloth_shirt_colorId", 6);
  System_SimplyData::SetInt("cloth_shoes_colorId", 7);
  // Kept for comparison, because the stored shoe colour 7 meets an empty slot and must be dropped.
  // Trousers and shirt are filled, so their colours 5 and 6 arrive.
  const eng::Color shoeBefore = clothes->lastColor_shoe;
  clothes->setFromPrefs();
  EXPECT_EQ(clothes->curLegs, 1);
  EXPECT_EQ(clothes->curShirt, 3);
  EXPECT_EQ(clothes->curShoe, -1);
  EXPECT_EQ(clothes->lastColor_skin, System_Main::SkinColorIdToColor(4));
  EXPECT_EQ(clothes->lastColor_legs, System_Main::ClothColorIdToColor(5));
  EXPECT_EQ(clothes->lastColor_shirt, System_Main::ClothColorIdToColor(6));
  EXPECT_EQ(clothes->lastColor_shoe, shoeBefore) << "no shoes: their colour is dropped";
}

TEST_F(LayeredClothesTest, AFarBodySwitchesToItsLowDetailObjectsWithinASecondAndAHalf) {
  eng::Object* camera = engine.createObject("Main Camera");
  // The camera is found through this tag as the main one, and distances are measured from it.
  camera->setTag("MainCamera");
  camera->addComponent<eng::Camera>();
  camera->setPosition({0, 1, 25});
  clothes->setShirt(kTee);
  // Five metres from the camera along z, so it keeps full detail. The marked body is 55 m away and
  // keeps it only because of its layer.
  Character* near = spawn(CharacterType::BopBop, {0, 0, 20});
  Character* marked = spawn(CharacterType::BopBop, {0, 0, -30});
  marked->object()->setLayer(8);
  // The detail level is not renewed in every frame, so the test waits a second and a half before
  // it looks.
  seconds(1.5f);
  EXPECT_EQ(clothes->curLodMode, CharDetailLevel::Low);
  EXPECT_TRUE(shown("ShirtShort_Low"));
  EXPECT_FALSE(shown("ShirtShort_High"));
  EXPECT_TRUE(shown("Head_Low"));
  EXPECT_EQ(near->getComponent<CharacterClothes>()->curLodMode, CharDetailLevel::High);
  EXPECT_EQ(marked->getComponent<CharacterClothes>()->curLodMode, CharDetailLevel::High) << "layer 8 keeps full detail";

  // Coming closer has to bring the high-detail objects back, with the same shirt still on.
  camera->setPosition({0, 1, 3});
  seconds(1.5f);
  EXPECT_EQ(clothes->curLodMode, CharDetailLevel::High);
  EXPECT_TRUE(shown("ShirtShort_High"));
}

}  // namespace
