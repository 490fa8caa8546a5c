// The other look components: full-body skins chosen and read back by id,
// blocky sub-models with skin and clothes tints and zombie textures, the
// per-part mask colour, and add-ons with their tints (glass keeps its own
// transparency), the stored choices and the one cache of moved meshes.
#include "looks_fixture.h"

#include "characters/looks/blocky_character.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_colors_scifi.h"
#include "characters/looks/full_body_skins.h"

#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"

namespace {

using looks_test::LooksTest;

// The tests tell textures apart by name or by pointer, so the size and the pixels do not matter.
std::shared_ptr<eng::Texture> texture(const std::string& name) {
  auto t = std::make_shared<eng::Texture2D>(4, 4);
  t->name = name;
  return t;
}

// Some tests build a bare object with just the renderers and the look component they need, which
// lets them choose mesh names and textures. Others spawn a whole body through the manager to check
// the built-in content.
class CharacterLooksTest : public LooksTest {
 protected:
  // A child of parent with a skinned renderer on its own material.
  eng::SkinnedMeshRenderer* skinnedChild(eng::Object* parent, const std::string& name,
                                         std::shared_ptr<eng::Texture> main = nullptr) {
    eng::Object* o = engine.createObject(name);
    o->setParent(parent, false);
    auto* r = o->addComponent<eng::SkinnedMeshRenderer>();
    // Each child gets a new material. With a shared one, a skin put on one mesh would show on its
    // neighbours too, and a check that a mesh was left alone would prove nothing.
    auto m = std::make_shared<eng::Material>();
    m->name = name + "Mat";
    m->setMainTexture(std::move(main));
    r->setSharedMaterial(m);
    return r;
  }
  // A full-body skinned model with the ten palette textures and a default one.
  CharacterFullBodySkins* skinnedModel(eng::Object* o, bool withDefault = true) {
    // The textures are set by colour, not in the order of their ids: blue is id 1 and orange is id
    // 5, as the tests below show.
    auto* s = o->addComponent<CharacterFullBodySkins>();
    s->texRed = texture("red"), s->texBlue = texture("blue"), s->texZombie = texture("zombie");
    s->texYellow = texture("yellow"), s->texBlack = texture("black"), s->texOrange = texture("orange");
    s->texGreen = texture("green"), s->texViolet = texture("violet"), s->texBrown = texture("brown");
    s->texGray = texture("gray");
    if (withDefault) s->texDefault = texture("default");
    return s;
  }
  // The renderer must have a material, as skinnedChild() gives it. A null result then means that
  // the material has no main texture.
  static std::shared_ptr<eng::Texture> mainOf(const eng::SkinnedMeshRenderer* r) {
    return r->sharedMaterial()->mainTexture();
  }
};

TEST_F(CharacterLooksTest, FullBodySkinsGoOnTheNamedMeshesAndAreReadBack) {
  eng::Object* model = engine.createObject("Vestran");
  auto* body = skinnedChild(model, "vestranv2body");
  auto* lod = skinnedChild(model, "YoungMan_very_low_LOD2");
  // This mesh has no texture and should stay that way, which shows that SetSkin() does not simply
  // go over all the renderers.
  auto* other = skinnedChild(model, "Backpack");
  auto* skins = skinnedModel(model);

  skins->SetSkin(5);
  EXPECT_EQ(mainOf(body)->name, "orange");
  EXPECT_EQ(mainOf(lod)->name, "orange");
  EXPECT_EQ(mainOf(other), nullptr) << "only the named meshes are reskinned";
  EXPECT_EQ(skins->GetSkinId(), 5);

  // The default texture is not part of the palette, so reading the skin back finds no id and gives
  // -1, not the 42 that was asked for.
  skins->SetSkin(42);
  EXPECT_EQ(mainOf(body)->name, "default") << "an unknown id shows the default";
  EXPECT_EQ(skins->GetSkinId(), -1);
  // The last step of the fallback: the texture of the id, then the default, then red.
  skins->texDefault.reset();
  skins->SetSkin(42);
  EXPECT_EQ(mainOf(body)->name, "red");
  // The fallback to red belongs to SetSkin(). Looking up an unknown id gives null even though red
  // is set, so callers have to check the result.
  EXPECT_EQ(skins->PickTextureById(100), nullptr);
}

TEST_F(CharacterLooksTest, WithoutTheNamedBodyTheFirstReskinnableRendererTells) {
  eng::Object* model = engine.createObject("Soldier");
  auto* skins = skinnedModel(model);
  // The head comes first and carries a palette texture on purpose. If it were taken into account,
  // the answer would be the id of red and not 1.
  skinnedChild(model, "HeadMesh", skins->texRed);  // heads are not reskinned: skipped
  skinnedChild(model, "Torso", skins->texBlue);
  EXPECT_EQ(skins->GetSkinId(), 1);

  eng::Object* bare = engine.createObject("Bare");
  auto* bareSkins = skinnedModel(bare);
  // The ten palette textures fill ids 0 to 9. At id 10 the lookup gives null, which equals the
  // missing texture of this mesh, so the search stops there. A result of 10 is therefore not a
  // palette colour.
  skinnedChild(bare, "Torso");
  EXPECT_EQ(bareSkins->GetSkinId(), 10) << "no texture matches the first id that has none";
  EXPECT_EQ(skins->pickTextureForTeam(AITeam::Zombies), skins->texZombie);
  EXPECT_EQ(skins->pickTextureForTeam(AITeam::Reds), skins->texRed);
  EXPECT_EQ(skins->pickTextureForTeam(AITeam::Blues), skins->texBlue);
  EXPECT_EQ(skins->getBodyMatNameSafe(), "BODYMAT_NOT_SET");
}

TEST_F(CharacterLooksTest, BlockyModelsShowOneSubModelTintedAsSkinOrClothes) {
  Character* ch = spawn(CharacterType::BlockyBopo);
  auto* blocky = ch->getComponent<BlockyCharacter>();
  ASSERT_NE(blocky, nullptr);
  ASSERT_EQ(blocky->skins.size(), 3u);
  frame();
  const eng::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // Both colours are set before the sub-model is chosen, so switching to model 1 has to leave the
  // newly shown mesh wearing them.
  blocky->SetSkinColor(red);
  blocky->setClothesColor(blue);
  blocky->SetModel(1);
  EXPECT_FALSE(blocky->skins[0]->activeSelf());
  EXPECT_TRUE(blocky->skins[1]->activeSelf());
  auto* r = blocky->shownModel()->getComponent<eng::SkinnedMeshRenderer>();
  for (const auto& m : r->sharedMaterials()) {
    SCOPED_TRACE(m->name);
    EXPECT_NE(m->name.find("Clone"), std::string::npos) << "a private copy";
    // The material's name decides the tint: one with "Skin" in it takes the skin colour, any other
    // the clothes colour. Renaming a material in the content can therefore change what it is
    // tinted with.
    EXPECT_EQ(m->color(), (m->name.find("Skin") != std::string::npos ? red : blue).toVec4());
  }

  // There are three sub-models, 0 to 2. An index outside them is refused and model 1 stays, unlike
  // an add-on index past the end, which takes the add-on off.
  blocky->SetModel(7);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "sub-model 7 does not exist"));
  EXPECT_EQ(blocky->currentModel, 1);
  System_SimplyData::SetInt("cloth_model", 2);
  System_SimplyData::SetInt("skin_color_id", 3);
  blocky->setModelAndSkinColorFromPrefs();
  EXPECT_EQ(blocky->currentModel, 2);
  EXPECT_EQ(blocky->skinColor, System_Main::SkinColorIdToColor(3));
}

TEST_F(CharacterLooksTest, BlockyZombiesTakeTheirZombieTexturesAndKeepThem) {
  Character* ch = spawn(CharacterType::BlockyBopo);
  auto* blocky = ch->getComponent<BlockyCharacter>();
  frame();
  blocky->setZombieState(true);
  auto* r = blocky->shownModel()->getComponent<eng::SkinnedMeshRenderer>();
  std::vector<std::string> zombie;
  // Materials without a main texture are left out. The check that the list is not empty keeps the
  // loop after it from passing without having looked at anything.
  for (const auto& m : r->sharedMaterials())
    if (auto t = m->mainTexture()) zombie.push_back(t->name);
  ASSERT_FALSE(zombie.empty());
  for (const std::string& n : zombie) EXPECT_TRUE(n.ends_with("_Zombie_Skin")) << n;

  // Switching the state off does not bring the old textures back, so a body that stops being a
  // zombie needs its model rebuilt to look normal again.
  blocky->setZombieState(false);
  for (const auto& m : r->sharedMaterials())
    if (auto t = m->mainTexture()) {
      EXPECT_TRUE(t->name.ends_with("_Zombie_Skin")) << "until the model is rebuilt";
    }
}

TEST_F(CharacterLooksTest, PartColoursUseTheMaskColourAndOnlyTurnToZombie) {
  eng::Object* model = engine.createObject("SciFi");
  auto* legs = skinnedChild(model, "Legs");
  auto* torso = skinnedChild(model, "Torso");
  auto* sciFi = model->addComponent<CharacterColorsSciFi>();
  sciFi->legs = {legs};
  sciFi->torsos = {torso};
  // Only the legs get a zombie texture. The torso is listed without one, and setZombieState() has
  // to get through that as well.
  sciFi->texture_zombie_legs = texture("zombieLegs");
  sciFi->setLegsColor({0, 1, 0, 1});
  EXPECT_EQ(legs->material()->getColor("_MaskedColorB"), glm::vec4(0, 1, 0, 1));
  // This has to come before the switch to true. The change goes one way only, so afterwards a
  // false could no longer be seen to do nothing.
  sciFi->setZombieState(false);
  EXPECT_EQ(legs->material()->getTexture("_SkinTex"), nullptr);
  sciFi->setZombieState(true);
  EXPECT_EQ(legs->material()->getTexture("_SkinTex")->name, "zombieLegs");
}

TEST_F(CharacterLooksTest, AddOnsShowOnePerCategoryAndTintWithoutTouchingGlassTransparency) {
  Character* ch = spawn(CharacterType::BopBop);
  auto* addons = ch->getComponent<CharacterAddons>();
  ASSERT_NE(addons, nullptr);
  ASSERT_EQ(addons->cats.size(), 2u);
  // These references point into the vector, so they hold only as long as no category is added or
  // removed.
  AddonCategory& hats = addons->cats[0];
  AddonCategory& glasses = addons->cats[1];
  // The entry for none has no object to hide, hence the test of go.
  for (const AddonCategory& c : addons->cats)
    for (const Addon& a : c.list)
      if (a.go) {
        EXPECT_FALSE(a.go->activeSelf()) << "hidden at first";
      }

  const eng::Color red{1, 0, 0, 1};
  addons->setAddon(0, 2, red);
  EXPECT_EQ(hats.current, 2);
  EXPECT_TRUE(hats.list[2].go->activeSelf());
  addons->setAddon(0, 1, red);
  EXPECT_FALSE(hats.list[2].go->activeSelf());
  // The list's size is the first index past its end. Like the negative index after it, it selects
  // entry 0, so a bad index never leaves the previous hat on.
  addons->setAddon(0, static_cast<int>(hats.list.size()), red);
  EXPECT_EQ(hats.current, 0) << "past the end: none";
  addons->setAddon(0, -3, red);
  EXPECT_EQ(hats.current, 0);
  addons->setAddon(9, 1, red);  // no such category: nothing
  // -1 says that the category does not exist, while 0 says that it exists and nothing is worn.
  EXPECT_EQ(addons->getCurrentAd(9), -1);

  // Taken before the add-on is tinted, because afterwards the renderer holds its private copy and
  // the original could no longer be reached through it.
  const auto templateGlass = glasses.list[1].go->findDeepChild("LensR")->getComponent<eng::MeshRenderer>()->sharedMaterial();
  addons->setAddon(1, 1, red);
  const auto lens = glasses.list[1].go->findDeepChild("LensR")->getComponent<eng::MeshRenderer>()->sharedMaterial();
  EXPECT_NE(lens, templateGlass) << "a private copy";
  // The tint's own alpha is 1, so copying the whole colour would make the lens opaque. The next
  // check makes sure that the template really is transparent, without which this one would say
  // little.
  EXPECT_EQ(lens->color(), glm::vec4(1, 0, 0, templateGlass->color().a));
  EXPECT_LT(lens->color().a, 1);
  EXPECT_TRUE(addons->isAddonSupportingColors(1, 1));
  EXPECT_FALSE(addons->isAddonSupportingColors(1, 0));
  EXPECT_EQ(addons->getAddonName(1, 0), "None");
  EXPECT_EQ(addons->getAddonName(1, 1), "Round glasses");
}

TEST_F(CharacterLooksTest, StoredAndRandomAddOns) {
  // Category 0 gets a valid entry and colour, category 1 an index past its end, so one call to
  // setupPlayerAddons() covers both outcomes.
  System_SimplyData::SetInt("addon_0", 1);
  System_SimplyData::SetInt("addon_color_0", 3);
  System_SimplyData::SetInt("addon_1", 99);
  Character* ch = spawn(CharacterType::Gorunda);
  auto* addons = ch->getComponent<CharacterAddons>();
  addons->setupPlayerAddons();
  EXPECT_EQ(addons->getCurrentAd(0), 1);
  EXPECT_EQ(addons->getCurrentAd(1), 0) << "a stored index past the end wears none";
  const auto cap = addons->cats[0].list[1].go->findDeepChild("CapTop")->getComponent<eng::MeshRenderer>()->sharedMaterial();
  EXPECT_EQ(cap->color(), System_Main::ClothColorIdToColor(3).toVec4());

  addons->clearHelmetAddon();
  EXPECT_EQ(addons->getCurrentAd(0), 0);

  // The random choice leaves out entry 0, so a category holding nothing else has no candidate and
  // reports false. Where there is something to wear, the result is at least 1.
  addons->cats.push_back({"Beards", {{"None", {}}}, 0});
  EXPECT_FALSE(addons->setupRandomAddonInCategory(2)) << "only the entry for none";
  EXPECT_TRUE(addons->setupRandomAddonInCategory(1));
  EXPECT_GE(addons->getCurrentAd(1), 1);
}

TEST_F(CharacterLooksTest, MovedAddOnMeshesAreSharedByEveryBody) {
  auto source = std::make_shared<eng::Mesh>();
  source->name = "RoundGlassesMesh";
  // The second vertex starts at z = 0. Moving it by 1, and by the 0.1 more that glasses get, puts
  // it at 1.1.
  source->setVertices({{0, 0, 0}, {1, 0, 0}});
  std::vector<eng::SkinnedMeshRenderer*> renderers;
  // Both bodies start from the same source mesh. The first call makes the moved copy and the
  // second has to find it in the cache. Moving the source in place would shift it twice and change
  // it for other users, which the check of its vertex at the end rules out.
  for (int i = 0; i < 2; ++i) {
    eng::Object* model = engine.createObject("Wobb" + std::to_string(i));
    eng::Object* glassesObject = engine.createObject("Glasses");
    glassesObject->setParent(model, false);
    auto* r = glassesObject->addComponent<eng::SkinnedMeshRenderer>();
    r->sharedMesh = source;
    renderers.push_back(r);
    auto* addons = model->addComponent<CharacterAddons>();
    addons->cats = {{"Glasses", {{"None", {}}, {"Round", glassesObject}}, 0}};
    addons->translateAddons({0, 0, 1});
  }
  EXPECT_EQ(CharacterAddons::processedMeshes().count(source), 1u);
  ASSERT_NE(renderers[0]->sharedMesh, source);
  EXPECT_EQ(renderers[0]->sharedMesh, renderers[1]->sharedMesh);
  const glm::vec3 moved = renderers[0]->sharedMesh->vertices()[1];
  EXPECT_EQ(moved.x, 1);
  EXPECT_NEAR(moved.z, 1.1f, 1e-6f) << "glasses move 0.1 further";
  EXPECT_EQ(source->vertices()[1], glm::vec3(1, 0, 0));
  // The cache is reached through a static call and is not tied to this engine, so the entry made
  // here is taken out again and does not carry over into other tests.
  CharacterAddons::processedMeshes().erase(source);
}

}  // namespace
