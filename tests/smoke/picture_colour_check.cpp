// Tells whether a picture the game wrote shows colours: for each colour, counts
// the pixels of its hue at any brightness (light and shade only scale a
// surface's colour) and passes when every colour has at least its MIN_PIXELS.
//
//   picture_colour_check R,G,B MIN_PIXELS [R,G,B MIN_PIXELS ...] PICTURE
//                                              exit 0 when enough pixels match
#include "engine/io/image.h"

#include <glm/glm.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  struct Wanted {
    glm::vec3 colour{0.0f};
    long pixels = 0;
  };
  std::vector<Wanted> wanted;
  bool ok = argc >= 4 && argc % 2 == 0;
  for (int i = 1; ok && i + 1 < argc - 1; i += 2) {
    Wanted w;
    ok = std::sscanf(argv[i], "%f,%f,%f", &w.colour.r, &w.colour.g, &w.colour.b) == 3 &&
         glm::length(w.colour) > 0.0f && std::sscanf(argv[i + 1], "%ld", &w.pixels) == 1;
    wanted.push_back(w);
  }
  if (!ok) {
    std::fprintf(stderr, "usage: picture_colour_check R,G,B MIN_PIXELS [R,G,B MIN_PIXELS ...] PICTURE\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::optional<eng::Image> picture = eng::decodeImage(bytes.data(), bytes.size(), 3);
  if (!picture) {
    std::fprintf(stderr, "FAIL: %s is not a picture\n", path);
    return 1;
  }
  int status = 0;
  for (const Wanted& w : wanted) {
    const glm::vec3 hue = glm::normalize(w.colour);
    long matching = 0;
    for (size_t i = 0; i + 2 < picture->pixels.size(); i += 3) {
      const glm::vec3 p{picture->pixels[i], picture->pixels[i + 1], picture->pixels[i + 2]};
      // Too dark a pixel has no hue to speak of; 0.995 is within about 6 degrees.
      if (glm::length(p) >= 60.0f && glm::dot(glm::normalize(p), hue) >= 0.995f) ++matching;
    }
    std::printf("%ld pixels of the colour (%g, %g, %g) in %s (%dx%d), %ld wanted\n", matching, w.colour.r, w.colour.g,
                w.colour.b, path, picture->width, picture->height, w.pixels);
    if (matching < w.pixels) status = 1;
  }
  return status;
}
