// Materials: copies and their names, shader lookup, property reads, global values.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"

#include <gtest/gtest.h>

namespace {

using eng::Material;

// Checks how materials are copied, shared between renderers and read through their shader. The
// helper below builds a red material on the standard shader, and later colour or name changes show
// whether a test holds the shared material or a private copy. A renderer hands out shared
// materials as they are, while asking for its own material makes a copy on first use and puts it
// in the slot. The last test covers values set for a whole engine rather than for one material.
std::shared_ptr<Material> named(const char* name) {
  auto m = std::make_shared<Material>(eng::Shader::standard(), name);
  m->setColor({1, 0, 0, 1});
  return m;
}

TEST(MaterialTest, CopiesCarryTheirKindInTheName) {
  auto base = named("RunkBody");
  const Material plain(*base);
  EXPECT_EQ(plain.name, "RunkBody") << "a plain copy keeps the name";
  // The suffix tells the copies apart: clone() adds (Clone) without a space, a renderer's private
  // copy adds (Instance) after one.
  EXPECT_EQ(base->clone()->name, "RunkBody(Clone)");

  eng::Engine engine;
  auto* r = engine.createObject("body")->addComponent<eng::MeshRenderer>();
  r->setSharedMaterial(base);
  // This read changes the renderer: it copies base and stores the copy in the slot, which is why
  // sharedMaterial() no longer returns base.
  auto own = r->material();
  EXPECT_EQ(own->name, "RunkBody (Instance)");
  EXPECT_NE(own, base);
  EXPECT_EQ(r->material(), own) << "the private copy is made once";
  EXPECT_EQ(r->sharedMaterial(), own) << "and takes the slot";
  own->setColor({0, 0, 1, 1});
  EXPECT_EQ(base->color(), glm::vec4(1, 0, 0, 1)) << "the shared material is untouched";
}

TEST(MaterialTest, PrivateCopiesPerRendererAndPerSlot) {
  eng::Engine engine;
  auto shared = named("Cloth");
  auto other = named("Skin");
  auto* a = engine.createObject("a")->addComponent<eng::SkinnedMeshRenderer>();
  auto* b = engine.createObject("b")->addComponent<eng::SkinnedMeshRenderer>();
  a->setSharedMaterials({shared, other});
  b->setSharedMaterials({shared});
  // One call makes a private copy for each slot, in slot order.
  auto copies = a->materials();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]->name, "Cloth (Instance)");
  EXPECT_EQ(copies[1]->name, "Skin (Instance)");
  EXPECT_EQ(b->sharedMaterial(), shared) << "another renderer keeps the shared one";

  // A material handed over with setMaterial counts as the renderer's own.
  auto given = named("Given");
  b->setMaterial(given);
  EXPECT_EQ(b->material(), given);
  EXPECT_EQ(b->material()->name, "Given");

  // A copy of the renderer (instantiate) shares the slots but owns none of them.
  eng::Object* tpl = engine.createTemplate("tpl");
  auto* t = tpl->addComponent<eng::MeshRenderer>();
  t->setSharedMaterial(shared);
  auto tplOwn = t->material();
  auto* copy = engine.instantiate(tpl)->getComponent<eng::MeshRenderer>();
  EXPECT_EQ(copy->sharedMaterial(), tplOwn);
  // The slot already holds the template's "Cloth (Instance)". As the copy doesn't own it,
  // material() copies it once more and adds the suffix a second time.
  EXPECT_EQ(copy->material()->name, "Cloth (Instance) (Instance)");
}

TEST(MaterialTest, ShaderLookupValuesAndQueue) {
  eng::LogCapture log;
  Material m;
  EXPECT_EQ(m.shader()->name(), "Standard") << "the default shader";
  EXPECT_EQ(m.renderQueue(), eng::RenderQueue::Geometry);
  // Set before the shader changes, since the Geometry value read above came with the shader and
  // this one has to outlast it.
  m.setRenderQueue(3001);
  EXPECT_TRUE(m.setShader(std::string_view("Unlit/Transparent")));
  EXPECT_EQ(m.renderQueue(), 3001) << "a queue set on the material survives a shader change";
  // The name is not defined yet, so the call returns false and logs the warning looked for below.
  // Once define() has registered it, the same call succeeds.
  EXPECT_FALSE(m.setShader(std::string_view("NB/Zone")));
  EXPECT_EQ(m.shader()->name(), "Unlit/Transparent") << "an unknown shader leaves the shader unchanged";
  EXPECT_TRUE(m.setShader(std::string_view("Unlit/Transparent Cutout")));
  EXPECT_EQ(m.getFloat("_Cutoff"), 0.5f) << "the cutout shader's default alpha threshold";
  EXPECT_TRUE(m.setShader(std::string_view("Unlit/Transparent")));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "NB/Zone"));
  eng::Shader::define("NB/Zone", eng::RenderQueue::Transparent, {{"_Col", eng::ShaderPropertyType::Color, glm::vec4(1)}});
  EXPECT_TRUE(m.setShader(std::string_view("NB/Zone")));

  // Reads: the material's value, else the shader's default, else zero.
  EXPECT_TRUE(m.hasProperty("_Col"));
  EXPECT_EQ(m.getColor("_Col"), glm::vec4(1));
  EXPECT_FALSE(m.hasProperty("_Transparency"));
  EXPECT_EQ(m.getFloat("_Transparency"), 0.0f);
  // The shader doesn't declare this property; setting it on the material is enough for
  // hasProperty() to report it.
  m.setFloat("_Transparency", 0.25f);
  EXPECT_TRUE(m.hasProperty("_Transparency"));
  EXPECT_EQ(m.getFloat("_Transparency"), 0.25f);

  auto tex = std::make_shared<eng::Texture2D>(16, 16);
  m.setMainTexture(tex);
  m.setMainTextureScale({2, 3});
  EXPECT_EQ(m.mainTexture(), tex);
  EXPECT_EQ(m.mainTextureScale(), glm::vec2(2, 3));
  EXPECT_EQ(m.getTextureScale("_Other"), glm::vec2(1)) << "tiling of an unset texture is 1";
}

TEST(MaterialTest, GlobalShaderValuesBelongToTheEngine) {
  // Declared outside the block so that the value can be compared after its engine is gone.
  glm::vec4 seen;
  {
    eng::Engine engine;
    eng::ShaderGlobals::of(engine).setVector("_CameraPosition", {1, 2, 3, 0});
    seen = eng::ShaderGlobals::of(engine).getVector("_CameraPosition");
  }
  EXPECT_EQ(seen, glm::vec4(1, 2, 3, 0));
  eng::Engine fresh;
  // A name never set in this engine reads as zero, which shows that nothing carried over from the
  // first one.
  EXPECT_EQ(eng::ShaderGlobals::of(fresh).getVector("_CameraPosition"), glm::vec4(0));
}

}  // namespace
