// The built-in item icons: a drawing of each item, so that ammunition, rifles
// and pistols differ at a glance (they once were one letter on a square).
#include "survival/ui/item_icons.h"

#include "engine/scene_data/texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Each built-in icon is fetched by name and checked for being neither almost blank nor almost a
// filled square, using the share of pixels that are more than half opaque. Every pair of icons is
// then compared pixel by pixel, so that no two drawings look alike.
float coverage(const eng::Sprite& s) {
  const eng::Texture2D& t = *std::static_pointer_cast<eng::Texture2D>(s.texture());
  int opaque = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) opaque += t.getPixel(x, y).a > 0.5f ? 1 : 0;
  return static_cast<float>(opaque) / static_cast<float>(t.width() * t.height());
}

TEST(ItemIcons, EachItemsIconIsItsOwnDrawing) {
  const char* names[] = {"ammo", "assault_rifle", "rifle", "pistol", "axe", "fish", "mug", "rope"};
  std::vector<std::shared_ptr<eng::Sprite>> icons;
  for (const char* n : names) {
    auto icon = builtInItemIcon(n);
    ASSERT_NE(icon, nullptr) << n;
    EXPECT_GT(coverage(*icon), 0.03f) << n;
    EXPECT_LT(coverage(*icon), 0.9f) << n;
    icons.push_back(icon);
  }
  for (size_t i = 0; i < icons.size(); ++i)
    for (size_t j = i + 1; j < icons.size(); ++j) {
      const auto& a = *std::static_pointer_cast<eng::Texture2D>(icons[i]->texture());
      const auto& b = *std::static_pointer_cast<eng::Texture2D>(icons[j]->texture());
      // Only opacity is compared, so a mere change of colour does not count as a different
      // drawing. The loops use the first icon's size for both.
      int differ = 0;
      for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differ += std::abs(a.getPixel(x, y).a - b.getPixel(x, y).a) > 0.5f ? 1 : 0;
      // More than one pixel in 40, or 2.5 percent, has to differ.
      EXPECT_GT(differ, a.width() * a.height() / 40) << names[i] << " and " << names[j];
    }
  EXPECT_EQ(builtInItemIcon("no such icon"), nullptr);
}

}  // namespace
