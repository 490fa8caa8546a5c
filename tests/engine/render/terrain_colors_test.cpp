// A terrain drawn without its layer pictures texel by texel still shows where
// its layers lie: each height sample mixes the layers' mean colours by the
// alphamap weights there.
#include "engine/physics/terrain.h"
#include "engine/render/terrain_colors.h"
#include "engine/scene_data/texture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<eng::Texture2D> picture(const glm::vec4& a, const glm::vec4& b) {
  auto t = std::make_shared<eng::Texture2D>(2, 1, eng::TextureFormat::RGBA32, false);
  t->setPixel(0, 0, a);
  t->setPixel(1, 0, b);
  t->apply();
  return t;
}

eng::TerrainLayer layer(std::shared_ptr<eng::Texture> diffuse) {
  eng::TerrainLayer l;
  l.diffuse = std::move(diffuse);
  return l;
}

void expectNear(const glm::vec4& a, const glm::vec4& b) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-3f) << "component " << i;
}

TEST(TerrainColors, SamplesMixTheLayersMeanColoursByTheirWeights) {
  eng::TerrainData data;
  data.setHeightmapResolution(33);
  data.setAlphamapResolution(16);
  // Red-and-black (mean dark red) and a layer with a named texture but no picture.
  auto named = std::make_shared<eng::Texture>();
  data.setTerrainLayers({layer(picture({1, 0, 0, 1}, {0, 0, 0, 1})), layer(named)});
  // Left half all layer 0, right half all layer 1, the top row half and half.
  eng::AlphaMap w(16, 16, 2);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const float first = r == 15 ? 0.5f : (c < 8 ? 1.0f : 0.0f);
      w.at(r, c, 0) = first;
      w.at(r, c, 1) = 1.0f - first;
    }
  data.setAlphamaps(0, 0, w);

  const std::vector<glm::vec4> colors = eng::terrainSampleColors(data);
  ASSERT_EQ(colors.size(), 33u * 33u);
  const glm::vec4 darkRed{0.5f, 0, 0, 1}, grass = colors[5 * 33 + 30];
  expectNear(colors[5 * 33 + 2], darkRed);
  EXPECT_GT(grass.g, grass.r) << "a layer without a picture counts as grass";
  expectNear(colors[32 * 33 + 2], (darkRed + grass) * 0.5f);
}

TEST(TerrainColors, NoPictureAtAllLeavesTheOneGrassColour) {
  eng::TerrainData data;
  data.setTerrainLayers({layer(std::make_shared<eng::Texture>())});
  EXPECT_TRUE(eng::terrainSampleColors(data).empty());
  const uint64_t before = data.appearanceVersion();
  data.setTerrainLayers({layer(picture({0, 0, 1, 1}, {0, 0, 1, 1}))});
  EXPECT_GT(data.appearanceVersion(), before) << "the renderer redraws a terrain whose look changed";
  EXPECT_EQ(eng::terrainSampleColors(data).size(),
            static_cast<size_t>(data.heightmapResolution() * data.heightmapResolution()));
}

}  // namespace
