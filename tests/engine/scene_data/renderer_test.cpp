// Renderers: per-renderer overrides, world bounds, copies, LOD choice.
#include "engine/engine.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/lod_group.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"

#include <gtest/gtest.h>

namespace {

// The tests here cover what a renderer keeps for itself and what it shares: property overrides
// over a common material, bounds derived from mesh and transform, meshes and bones after a
// template is copied, and the detail level chosen for a camera. This helper gives the bounds and
// copy tests a mesh of just two opposite corners, which is enough to span a box but holds no
// triangles.
std::shared_ptr<eng::Mesh> cube(float half) {
  auto m = std::make_shared<eng::Mesh>("Cube");
  m->setVertices({{-half, -half, -half}, {half, half, half}});
  return m;
}

TEST(RendererTest, PropertyOverridesStayWithTheirRenderer) {
  eng::Engine engine;
  auto cloth = std::make_shared<eng::Material>(eng::Shader::standard(), "BaseCloth");
  cloth->setColor("_ClothColor", {1, 1, 1, 1});
  auto* red = engine.createObject("red")->addComponent<eng::SkinnedMeshRenderer>();
  auto* plain = engine.createObject("plain")->addComponent<eng::SkinnedMeshRenderer>();
  red->setSharedMaterial(cloth);
  plain->setSharedMaterial(cloth);

  // The block is a local value, so its edits reach the renderer only through setPropertyBlock.
  eng::MaterialPropertyBlock block = red->propertyBlock();  // keep what the set already holds
  block.setColor("_ClothColor", {1, 0, 0, 1});
  auto tex = std::make_shared<eng::Texture2D>(4, 4);
  block.setTexture("_ClothTex", tex);
  red->setPropertyBlock(block);
  // Reading the block back carries the two cloth overrides into the second set; the checks below
  // need all three values at once.
  block = red->propertyBlock();
  block.setColor("_SkinColor", {0, 1, 0, 1});
  red->setPropertyBlock(block);

  EXPECT_EQ(red->effectiveColor("_ClothColor"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(red->effectiveTexture("_ClothTex"), tex);
  // The test never gives the cloth material a _SkinColor, so this green comes from the block.
  EXPECT_EQ(red->effectiveColor("_SkinColor"), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(plain->effectiveColor("_ClothColor"), glm::vec4(1)) << "the other renderer reads the material";
  EXPECT_EQ(cloth->getColor("_ClothColor"), glm::vec4(1)) << "no material was copied or changed";
  EXPECT_EQ(red->sharedMaterial(), cloth);
}

TEST(RendererTest, WorldBoundsFollowTheTransform) {
  eng::Engine engine;
  eng::Object* o = engine.createObject("box");
  o->addComponent<eng::MeshFilter>()->setSharedMesh(cube(0.5f));
  auto* r = o->addComponent<eng::MeshRenderer>();
  o->setPosition({10, 0, 0});
  o->setLocalScale({2, 4, 2});
  o->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));  // x and y swap
  // The half size 0.5 scaled by (2, 4, 2) is (1, 2, 1), and the quarter turn about z makes it (2,
  // 1, 1). The box is centred on y 0, so its top is at 1.
  const eng::Aabb b = r->worldBounds();
  EXPECT_NEAR(b.center.x, 10, 1e-5);
  EXPECT_NEAR(b.extents.x, 2, 1e-5);
  EXPECT_NEAR(b.extents.y, 1, 1e-5);
  EXPECT_NEAR(b.max().y, 1, 1e-5);

  // Line renderers: two points or more, widened by half the width.
  auto* line = engine.createObject("line")->addComponent<eng::LineRenderer>();
  // A new line already has two points, which is why indices 0 and 1 can be set without adding any.
  ASSERT_EQ(line->positionCount(), 2);
  line->setPosition(0, {0, 0, 0});
  line->setPosition(1, {0, 10, 0});
  line->startWidth = line->endWidth = 0.2f;
  EXPECT_NEAR(line->worldBounds().max().y, 10.1f, 1e-5);
}

TEST(RendererTest, InstancesOwnTheirMeshCopyAndRemapBones) {
  eng::Engine engine;
  auto mesh = cube(1);
  eng::Object* tpl = engine.createTemplate("Body");
  eng::Object* hips = engine.createTemplate("Hips", tpl);
  auto* skin = tpl->addComponent<eng::SkinnedMeshRenderer>();
  skin->sharedMesh = mesh;
  // The bones name the template's own child, so a copy that kept these handles would be driven by
  // the template's skeleton.
  skin->bones = {hips};
  skin->rootBone = hips;
  auto* filter = tpl->addComponent<eng::MeshFilter>();
  filter->setSharedMesh(mesh);

  eng::Object* copy = engine.instantiate(tpl);
  auto* copySkin = copy->getComponent<eng::SkinnedMeshRenderer>();
  ASSERT_EQ(copySkin->bones.size(), 1u);
  EXPECT_EQ(copySkin->bones[0].get(), copy->findChild("Hips")) << "bones point into the copy";
  EXPECT_EQ(copySkin->rootBone.get(), copy->findChild("Hips"));
  EXPECT_EQ(copySkin->sharedMesh, mesh) << "meshes are shared";

  auto* copyFilter = copy->getComponent<eng::MeshFilter>();
  // The first call to mesh() gives this filter a copy of its own, and the next call returns that
  // same copy. The template's filter still holds the original, so changing one instance's mesh
  // leaves the others alone.
  auto own = copyFilter->mesh();
  EXPECT_EQ(own->name, "Cube Instance");
  EXPECT_NE(own, mesh);
  EXPECT_EQ(copyFilter->mesh(), own);
  EXPECT_EQ(filter->sharedMesh(), mesh);
}

TEST(RendererTest, LodLevelFromScreenHeightOrForced) {
  eng::Engine engine;
  eng::Object* camObj = engine.createObject("cam");
  auto* cam = camObj->addComponent<eng::Camera>();
  cam->fieldOfView = 90;  // half-height of the view at distance d is d
  eng::Object* tree = engine.createObject("tree");
  eng::Object* high = engine.createObject("high", tree);
  eng::Object* low = engine.createObject("low", tree);
  auto* rh = high->addComponent<eng::MeshRenderer>();
  auto* rl = low->addComponent<eng::MeshRenderer>();
  auto* lod = tree->addComponent<eng::LodGroup>();
  lod->size = 2;
  // An object of size 2 at distance d fills 2 / (2 * d) = 1 / d of the view height. Level 0
  // therefore holds to distance 2 (0.5) and level 1 to distance 200 (0.005); past that no level is
  // shown, which is -1.
  lod->lods = {{0.5f, {rh}}, {0.005f, {rl}}};

  struct Case {
    float distance;
    int level;
  };
  // The distances lie just inside and just outside the two limits, 2 and 200.
  for (const Case& c : {Case{1.0f, 0}, Case{1.9f, 0}, Case{2.1f, 1}, Case{199.0f, 1}, Case{201.0f, -1}}) {
    tree->setPosition({0, 0, c.distance});
    EXPECT_EQ(lod->activeLod(*cam), c.level) << "at distance " << c.distance;
  }
  // The tree still stands at 201 from the last case, where the distance alone would give -1.
  lod->forceLod(0);
  EXPECT_EQ(lod->activeLod(*cam), 0);

  eng::Object* copy = engine.instantiate(tree);
  auto* copyLod = copy->getComponent<eng::LodGroup>();
  // Renderers listed in the levels are remapped like bones: the copy lists its own child's
  // renderer.
  EXPECT_EQ(copyLod->lods[1].renderers[0].get(), copy->findChild("low")->getComponent<eng::MeshRenderer>());
}

}  // namespace
