/*
 * Checks the built-in shape meshes, the coloured look that is attached to an object from them, and
 * the translation of SDL keys to key names. The shapes and keys are tables of inputs with expected
 * results, while the look test needs an engine and an object to hang the look on.
 */
#include "engine/engine.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"
#include "engine/window/key_names.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

using eng::PrimitiveType;

// Every triangle must face away from the centre (the plane: up), or the renderer culls it.
TEST(Primitives, HaveTheirSizesAndEveryTriangleFacesOutwards) {
  struct Case {
    PrimitiveType type;
    glm::vec3 size;
  } cases[] = {{PrimitiveType::Plane, {10, 0, 10}},   {PrimitiveType::Cube, {1, 1, 1}},
               {PrimitiveType::Sphere, {1, 1, 1}},    {PrimitiveType::Cylinder, {1, 2, 1}},
               {PrimitiveType::Capsule, {1, 2, 1}}};
  for (const Case& c : cases) {
    const auto mesh = eng::primitiveMesh(c.type);
    SCOPED_TRACE(mesh->name);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(mesh->bounds().size()[axis], c.size[axis], 0.02f);
    ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
    const auto tris = mesh->triangles();
    ASSERT_GT(tris.size(), 0u);
    const auto& v = mesh->vertices();
    for (size_t i = 0; i < tris.size(); i += 3) {
      const glm::vec3 a = v[tris[i]], b = v[tris[i + 1]], d = v[tris[i + 2]];
      // The other shapes are convex around the origin, so a triangle's centroid points outwards.
      // The plane passes through the origin, where its centroids would give a dot product of 0,
      // hence the fixed up vector.
      const glm::vec3 outward = c.type == PrimitiveType::Plane ? glm::vec3(0, 1, 0) : (a + b + d) / 3.0f;
      // Winding sets the sign: (0,0,0), (0,0,1), (1,0,0) gives a cross product of (0,1,0), facing
      // up, and swapping the last two flips it. A triangle without area gives 0 and fails too.
      ASSERT_GT(glm::dot(glm::cross(b - a, d - a), outward), 0) << "triangle " << i / 3;
    }
  }
}

TEST(Primitives, FallbackLookIsAColouredChildThatReplacesTheEarlierOne) {
  eng::Engine engine;
  eng::Object* bot = engine.createObject("Bot");
  eng::addFallbackLook(*bot, PrimitiveType::Cube, {1, 1, 1}, {1, 0, 0, 1});
  eng::Object* look = eng::addFallbackLook(*bot, PrimitiveType::Capsule, {0.75f, 2.0f, 0.75f}, {0, 0, 1, 1});
  // The first look must be gone as soon as the second call returns, as no frame runs in between.
  ASSERT_EQ(bot->childCount(), 1);
  EXPECT_EQ(bot->child(0), look);
  EXPECT_EQ(look->getComponent<eng::MeshFilter>()->sharedMesh()->name, "Capsule");
  // The size given is the final extent, not a scale: the capsule mesh is already 2 high, so
  // scaling it by 2 would give 4.
  EXPECT_NEAR(look->getComponent<eng::MeshRenderer>()->worldBounds().size().y, 2.0f, 0.02f);
  const auto material = look->getComponent<eng::MeshRenderer>()->sharedMaterial();
  EXPECT_EQ(material->color(), glm::vec4(0, 0, 1, 1));
  EXPECT_NE(material, eng::defaultMaterial());  // the shared white material stays white
  EXPECT_EQ(eng::defaultMaterial()->color(), glm::vec4(1));
}

TEST(KeyNames, SdlKeysMapToTheKeyCodeNames) {
  struct Case {
    // The key code follows the keyboard layout, the scancode the physical position. The position
    // decides only when the key code has no name of its own: 0x0439 on the Q position gives "Q",
    // but SDLK_a there gives "A".
    int key, scancode;
    std::string_view name;
  } cases[] = {
      {SDLK_w, SDL_SCANCODE_W, "W"},
      {SDLK_a, SDL_SCANCODE_Q, "A"},  // layout letter wins over position
      {SDLK_1, SDL_SCANCODE_1, "Alpha1"},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, "Space"},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, "LeftShift"},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, "Escape"},
      {SDLK_TAB, SDL_SCANCODE_TAB, "Tab"},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, "RightArrow"},
      {SDLK_F8, SDL_SCANCODE_F8, "F8"},
      {SDLK_F15, SDL_SCANCODE_F15, "F15"},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, "Keypad5"},
      {0x0439 /* a Cyrillic letter */, SDL_SCANCODE_Q, "Q"},
      {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, ""},
  };
  // A key with no name in either way yields an empty string, as the volume key does.
  for (const Case& c : cases) EXPECT_EQ(eng::keyNameOf(c.key, c.scancode), c.name) << c.name;
}

}  // namespace
