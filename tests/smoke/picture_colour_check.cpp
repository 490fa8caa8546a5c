// Tells whether a picture the game wrote shows a colour: counts the pixels of
// that colour's hue at any brightness (light and shade only scale a surface's
// colour) and passes when there are at least MIN_PIXELS of them.
//
//   picture_colour_check R,G,B MIN_PIXELS PICTURE   exit 0 when enough pixels match
#include "engine/io/image.h"

#include <glm/glm.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  glm::vec3 colour{0.0f};
  long wanted = 0;
  if (argc != 4 || std::sscanf(argv[1], "%f,%f,%f", &colour.r, &colour.g, &colour.b) != 3 ||
      glm::length(colour) <= 0.0f || std::sscanf(argv[2], "%ld", &wanted) != 1) {
    std::fprintf(stderr, "usage: picture_colour_check R,G,B MIN_PIXELS PICTURE\n");
    return 2;
  }
  std::ifstream in(argv[3], std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::optional<eng::Image> picture = eng::decodeImage(bytes.data(), bytes.size(), 3);
  if (!picture) {
    std::fprintf(stderr, "FAIL: %s is not a picture\n", argv[3]);
    return 1;
  }
  const glm::vec3 hue = glm::normalize(colour);
  long matching = 0;
  for (size_t i = 0; i + 2 < picture->pixels.size(); i += 3) {
    const glm::vec3 p{picture->pixels[i], picture->pixels[i + 1], picture->pixels[i + 2]};
    // Too dark a pixel has no hue to speak of; 0.995 is within about 6 degrees.
    if (glm::length(p) >= 60.0f && glm::dot(glm::normalize(p), hue) >= 0.995f) ++matching;
  }
  std::printf("%ld pixels of the colour (%g, %g, %g) in %s (%dx%d)\n", matching, colour.r, colour.g, colour.b, argv[3],
              picture->width, picture->height);
  return matching >= wanted ? 0 : 1;
}
