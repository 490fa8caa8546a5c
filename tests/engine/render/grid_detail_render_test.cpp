// Height grids drawn at the detail their pixel error allows, in a window
// (Xvfb with Mesa's software renderer): where the view needs every sample the
// picture is the full one (within two steps of 255); further off fewer
// triangles are drawn, and the ground keeps its outline within the error and
// shows no crack.
#include "support/gl_fixture.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/world_surfaces.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/light.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace render_test {
namespace {

const glm::vec4 kSky{1, 0, 1, 1};  // a colour the ground never shows
const glm::ivec4 kSky8{255, 0, 255, 255};

class GridDetailTest : public GlTest {
 protected:
  // Hills over four grids of 65 x 65 samples 2 m apart, meeting at (128, 0, 128).
  void addHills() {
    eng::Object* sun = engine->createObject("Sun");
    sun->setEulerAngles({50, 30, 0});
    sun->addComponent<eng::Light>()->type = eng::LightType::Directional;
    for (int i = 0; i < 4; ++i) {
      auto g = std::make_shared<eng::HeightGrid>();
      g->origin = {(i % 2) * 128.0f, 0, (i / 2) * 128.0f};
      g->size = {128, 60, 128};
      g->resolutionX = g->resolutionZ = 65;
      for (int z = 0; z < 65; ++z)
        for (int x = 0; x < 65; ++x) {
          const float wx = g->origin.x + 2.0f * x, wz = g->origin.z + 2.0f * z;
          const float h = 20 + 14 * std::sin(wx * 0.023f) * std::cos(wz * 0.019f) + 3 * std::sin(wx * 0.11f + wz * 0.07f);
          g->heights.push_back(h / 60);
          g->colors.push_back({0.3f + 0.01f * h, 0.6f, 0.2f, 1});
        }
      grids.push_back(g);
      eng::WorldSurfaces::of(*engine).grids.push_back(g);
    }
  }
  // The frame's pixels and the grids' triangles at this pixel error.
  std::vector<glm::ivec4> shot(float pixelError, int& triangles) {
    for (auto& g : grids) g->pixelError = pixelError;
    drawFrame();
    triangles = renderer->scene().lastStats().gridTriangles;
    std::vector<glm::ivec4> out;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) out.push_back(pixel(x, y));
    return out;
  }
  std::vector<std::shared_ptr<eng::HeightGrid>> grids;
};

TEST_F(GridDetailTest, FartherOffFewerTrianglesKeepTheGroundsOutlineWithinTheErrorAndShowNoCrack) {
  eng::Camera* cam = addCamera(kSky);
  cam->farClipPlane = 2000;
  addHills();
  struct Case {
    const char* what;
    glm::vec3 at, euler;
    float pixelError;
  } cases[] = {
      {"from high above, all of it", {128, 420, 128}, {90, 0, 0}, 6},
      {"low and grazing, towards the far hills", {20, 30, 10}, {8, 40, 0}, 4},
      {"from far outside, over the ground", {-300, 120, -200}, {12, 50, 0}, 10},
      {"low where the four grids meet", {128, 45, 100}, {30, 10, 0}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cam->object()->setPosition(c.at);
    cam->object()->setEulerAngles(c.euler);
    int full = 0, coarse = 0;
    const std::vector<glm::ivec4> every = shot(0, full);
    const std::vector<glm::ivec4> fewer = shot(c.pixelError, coarse);
    EXPECT_LT(coarse, full * 2 / 3);
    EXPECT_GT(coarse, 0);
    // Sky where the full picture has ground, or ground where it has sky, only
    // within the error of the full picture's outline. The error is judged by
    // a block's distance, which towards the corners of this view (60 degrees
    // high, 16:9) overstates the depth the picture divides by: up to 1.8
    // times the error there.
    const int reach = static_cast<int>(std::ceil(c.pixelError * 1.8f)) + 1;
    int sky = 0, strays = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) {
        const bool wasSky = every[static_cast<size_t>(y) * 1280 + x] == kSky8;
        sky += wasSky;
        if (wasSky == (fewer[static_cast<size_t>(y) * 1280 + x] == kSky8)) continue;
        // (The outline may lie just off the screen.)
        bool nearOutline = x < reach || y < reach || x >= 1280 - reach || y >= 720 - reach;
        for (int v = std::max(0, y - reach); v <= std::min(719, y + reach) && !nearOutline; ++v)
          for (int u = std::max(0, x - reach); u <= std::min(1279, x + reach) && !nearOutline; ++u)
            nearOutline = (every[static_cast<size_t>(v) * 1280 + u] == kSky8) != wasSky;
        if (!nearOutline && ++strays <= 5) ADD_FAILURE() << (wasSky ? "ground" : "sky") << " at " << x << ", " << y;
      }
    EXPECT_EQ(strays, 0);
    EXPECT_GT(sky, 1000) << "the sky shows somewhere, so cracks would show it";
  }
}

TEST_F(GridDetailTest, WhereTheViewNeedsEverySampleThePictureIsTheFullOne) {
  eng::Camera* cam = addCamera(kSky);
  // Only ground within 40 m: close enough that every block in view keeps every sample.
  cam->farClipPlane = 40;
  cam->object()->setPosition({60, 40, 60});
  cam->object()->setEulerAngles({35, 45, 0});
  addHills();
  int full = 0, near = 0;
  const std::vector<glm::ivec4> every = shot(0, full);
  const std::vector<glm::ivec4> within = shot(1, near);
  EXPECT_GT(full, 0);
  EXPECT_EQ(near, full);
  // Colours and normals read from pictures of the samples, between them as
  // between vertices: the light and colour of each pixel within two steps.
  int worst = 0;
  for (size_t i = 0; i < every.size(); ++i) {
    const glm::ivec4 d = glm::abs(every[i] - within[i]);
    worst = std::max({worst, d.r, d.g, d.b, d.a});
  }
  EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace render_test
