// Materials that came with their own copy of a shader are bound to the
// game's shader of that name, keeping their render queue; and the two
// developer actions over the loaded scenes.

#include "content_fixture.h"

#include "characters/weapons/rocket.h"
#include "characters/weapons/weapon.h"
#include "content/materials_fixer.h"
#include "core/game_hooks.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"

namespace content_test {
namespace {

// The checks here rest on object identity, not on names: each test builds materials whose shader
// object is its own, runs one of the fixing entry points and asks whether the shader is now the
// one the game finds under that name.
class MaterialsFixer : public ContentTest {
 protected:
  // A material as a bundle brings it: a shader object of its own under a name.
  static std::shared_ptr<eng::Material> bundleMaterial(const std::string& shader, int shaderQueue = 2000) {
    // The shader is made directly and not looked up, so it shares only its name with the game's.
    // shaderQueue is the queue a material reports until it sets one itself.
    return std::make_shared<eng::Material>(std::make_shared<const eng::Shader>(shader, shaderQueue, std::vector<eng::ShaderProperty>{}));
  }
  eng::MeshRenderer* rendererOn(eng::Object* o, std::vector<std::shared_ptr<eng::Material>> materials) {
    auto* r = o->addComponent<eng::MeshRenderer>();
    r->setSharedMaterials(std::move(materials));
    return r;
  }
  // Compares pointers. A fresh "Standard" bundle material already has the right name and still
  // gives false, because find returns another object.
  static bool bound(const std::shared_ptr<eng::Material>& m) { return m->shader() == eng::Shader::find(m->shader()->name()); }
};

TEST_F(MaterialsFixer, AMaterialGetsTheGamesShaderAndKeepsItsRenderQueue) {
  const auto custom = bundleMaterial("Standard");
  custom->setRenderQueue(2450);
  // The first material set 2450 itself over its shader's 2000; this one set nothing and reports
  // 3000 only through the shader about to be replaced. Both numbers have to survive the exchange.
  const auto fromShader = bundleMaterial("Standard", 3000);  // its queue came from its own shader
  const auto unknownA = bundleMaterial("Bundle/NotInThisGame");
  const auto unknownB = bundleMaterial("Bundle/NotInThisGame");
  // The null entry at the end must be passed over, as a list of materials may hold empty slots.
  BundlesMaterialsFixer::fixMaterials(std::vector{custom, fromShader, unknownA, unknownB, std::shared_ptr<eng::Material>()});
  EXPECT_EQ(custom->shader(), eng::Shader::standard());
  EXPECT_EQ(custom->renderQueue(), 2450);
  EXPECT_EQ(fromShader->shader(), eng::Shader::standard());
  EXPECT_EQ(fromShader->renderQueue(), 3000);
  EXPECT_EQ(unknownA->shader()->name(), "Bundle/NotInThisGame");
  EXPECT_FALSE(bound(unknownA)) << "left as it is";
  EXPECT_EQ(unknownA->renderQueue(), 2000);
  EXPECT_EQ(logCount("the game has no shader 'Bundle/NotInThisGame'"), 1) << "one warning per name";
}

TEST_F(MaterialsFixer, ObjectsIncludeInactiveChildrenScenesOnlyActiveRenderers) {
  eng::Object* rocket = engine.createObject("Rocket");
  eng::Object* flame = engine.createObject("Flame", rocket);
  flame->setActive(false);
  const auto rocketMat = bundleMaterial("Standard");
  const auto flameMat = bundleMaterial("Standard");
  rendererOn(rocket, {rocketMat});
  rendererOn(flame, {flameMat});
  // A second renderer on the same object, so an empty list must not end the walk before the child
  // is reached.
  rendererOn(rocket, {});  // no materials: passed over
  BundlesMaterialsFixer::fixMaterialsFromObject(rocket);
  EXPECT_TRUE(bound(rocketMat));
  EXPECT_TRUE(bound(flameMat)) << "an inactive child of the object is fixed";

  eng::Object* shown = engine.createObject("Shown");
  eng::Object* hidden = engine.createObject("Hidden");
  hidden->setActive(false);
  const auto shownMat = bundleMaterial("Standard");
  const auto hiddenMat = bundleMaterial("Standard");
  // The same material fills two slots, so the second visit meets one that is already bound and
  // must leave it so.
  rendererOn(shown, {shownMat, shownMat});
  rendererOn(hidden, {hiddenMat});
  const auto sky = bundleMaterial("Skybox/Procedural");
  // The sky hangs on the render settings and on no renderer, so a walk over renderers alone would
  // miss it.
  eng::RenderSettings::of(engine).skybox = sky;
  installContent(engine);
  // The hook is filled by installContent; the test stops here if it is empty instead of calling
  // it.
  ASSERT_TRUE(gameHooks.fixAllSceneMaterials);
  gameHooks.fixAllSceneMaterials();  // the play scene runs it when it starts
  EXPECT_TRUE(bound(shownMat));
  EXPECT_FALSE(bound(hiddenMat)) << "an inactive renderer of a scene is not fixed";
  EXPECT_TRUE(bound(sky));
}

// The three objects are separate roots. Only customProjectile and pfb_explosion link them, so the
// fix has to follow these references from gun to rocket to blast; a walk over the gun's children
// would reach neither.
TEST_F(MaterialsFixer, APackageWeaponFixesItselfItsRocketAndTheRocketsExplosion) {
  eng::Object* gun = engine.createObject("PackageGun");
  eng::Object* rocketTemplate = engine.createObject("PackageRocket");
  eng::Object* blast = engine.createObject("PackageBlast");
  const auto gunMat = bundleMaterial("Standard");
  const auto rocketMat = bundleMaterial("Standard");
  const auto blastMat = bundleMaterial("Standard");
  rendererOn(gun, {gunMat});
  rendererOn(rocketTemplate, {rocketMat});
  rendererOn(blast, {blastMat});
  auto* weapon = gun->addComponent<Weapon>();
  weapon->customProjectile = rocketTemplate;
  rocketTemplate->addComponent<Rocket>()->pfb_explosion = blast;

  // Called before installContent on purpose: the same call must do nothing now and fix all three
  // materials once content is installed.
  weapon->fixBundlesMaterials_r();  // the weapons layer alone has nobody to fix them
  EXPECT_FALSE(bound(gunMat));
  installContent(engine);
  weapon->fixBundlesMaterials_r();
  EXPECT_TRUE(bound(gunMat));
  EXPECT_TRUE(bound(rocketMat));
  EXPECT_TRUE(bound(blastMat));
}

TEST_F(MaterialsFixer, NoActiveMeshRendererKeepsALightmap) {
  eng::Object* shown = engine.createObject("Shown");
  eng::Object* hidden = engine.createObject("Hidden");
  auto* a = rendererOn(shown, {});
  auto* b = rendererOn(hidden, {});
  a->lightmapIndex = 2;
  b->lightmapIndex = 3;
  // Switched off only after its index is set, so the 3 that remains shows the renderer was
  // skipped, while the active one drops from 2 to -1, which stands for no lightmap.
  hidden->setActive(false);
  BundlesManager::Singleton()->fDisableAllLightmaps();
  EXPECT_EQ(a->lightmapIndex, -1);
  EXPECT_EQ(b->lightmapIndex, 3);
}

}  // namespace
}  // namespace content_test
