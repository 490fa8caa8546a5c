// Tells whether a picture the game wrote shows a colour: counts the pixels of
// that colour's hue at any brightness (light and shade only scale a surface's
// colour), in the whole picture or in a box of it, and compares the count.
//
//   picture_colour_check R,G,B MIN_PIXELS [R,G,B MIN_PIXELS ...] PICTURE
//                                                   exit 0 when enough pixels of each match
//   picture_colour_check PICTURE CHECK...           exit 0 when every check holds
//
// A CHECK is COLOUR>=N or COLOUR<=N, optionally followed by @X0,Y0,X1,Y1 (a box
// in pixels from the top-left corner, X1 and Y1 not included). COLOUR is R,G,B
// (a hue, as above) or "light" (every channel 200 or more: text, marks);
// ROWS~COLOUR counts COLOUR only in the rows of the box where ROWS has at least
// 100 pixels (a line of text), so "light~R,G,B<=0" says no text line shares a
// row with that colour. Exit 77 when the picture is missing (its run was
// skipped), 1 when a check fails.
#include "engine/io/image.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Colour {
  bool light = false;
  glm::vec3 hue{0.0f};
  bool matches(const glm::vec3& p) const {
    if (light) return p.r >= 200 && p.g >= 200 && p.b >= 200;
    // Too dark a pixel has no hue to speak of; 0.995 is within about 6 degrees.
    return glm::length(p) >= 60.0f && glm::dot(glm::normalize(p), hue) >= 0.995f;
  }
};

std::optional<Colour> parseColour(const std::string& text) {
  Colour c;
  if (text == "light") {
    c.light = true;
    return c;
  }
  glm::vec3 rgb{0.0f};
  if (std::sscanf(text.c_str(), "%f,%f,%f", &rgb.r, &rgb.g, &rgb.b) != 3 || glm::length(rgb) <= 0.0f) return std::nullopt;
  c.hue = glm::normalize(rgb);
  return c;
}

struct Check {
  Colour colour;
  std::optional<Colour> rows;  // only rows with a line of this colour count
  bool atLeast = true;
  long count = 0;
  int x0 = 0, y0 = 0, x1 = 1 << 30, y1 = 1 << 30;
  std::string text;
};

std::optional<Check> parseCheck(const char* arg) {
  Check c;
  c.text = arg;
  std::string s = arg;
  const size_t at = s.find('@');
  if (at != std::string::npos) {
    if (std::sscanf(s.c_str() + at + 1, "%d,%d,%d,%d", &c.x0, &c.y0, &c.x1, &c.y1) != 4) return std::nullopt;
    s = s.substr(0, at);
  }
  size_t op = s.find(">=");
  if (op == std::string::npos) {
    op = s.find("<=");
    c.atLeast = false;
  }
  if (op == std::string::npos || std::sscanf(s.c_str() + op + 2, "%ld", &c.count) != 1) return std::nullopt;
  std::string colour = s.substr(0, op);
  if (const size_t tilde = colour.find('~'); tilde != std::string::npos) {
    c.rows = parseColour(colour.substr(0, tilde));
    if (!c.rows) return std::nullopt;
    colour = colour.substr(tilde + 1);
  }
  const std::optional<Colour> parsed = parseColour(colour);
  if (!parsed) return std::nullopt;
  c.colour = *parsed;
  return c;
}

long countMatching(const eng::Image& picture, const Check& c) {
  long matching = 0;
  const int x1 = std::min(c.x1, picture.width), y1 = std::min(c.y1, picture.height);
  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
    return glm::vec3{picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]};
  };
  for (int y = std::max(c.y0, 0); y < y1; ++y) {
    if (c.rows) {
      int inRow = 0;
      for (int x = std::max(c.x0, 0); x < x1; ++x) inRow += c.rows->matches(at(x, y)) ? 1 : 0;
      if (inRow < 100) continue;
    }
    for (int x = std::max(c.x0, 0); x < x1; ++x) matching += c.colour.matches(at(x, y)) ? 1 : 0;
  }
  return matching;
}

std::optional<eng::Image> readPicture(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return eng::decodeImage(bytes.data(), bytes.size(), 3);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Check> checks;
  const char* path = nullptr;
  glm::vec3 oldColour{0.0f};
  if (argc >= 4 && argc % 2 == 0 && std::sscanf(argv[1], "%f,%f,%f", &oldColour.r, &oldColour.g, &oldColour.b) == 3) {
    // The first form: hues, each with at least its MIN_PIXELS in the whole picture.
    for (int i = 1; i + 1 < argc - 1; i += 2) {
      const std::string check = std::string(argv[i]) + ">=" + argv[i + 1];
      std::optional<Check> c = parseCheck(check.c_str());
      if (!c) {
        std::fprintf(stderr, "usage: picture_colour_check R,G,B MIN_PIXELS [R,G,B MIN_PIXELS ...] PICTURE\n");
        return 2;
      }
      checks.push_back(*c);
    }
    path = argv[argc - 1];
  } else if (argc >= 3) {
    path = argv[1];
    for (int i = 2; i < argc; ++i) {
      std::optional<Check> c = parseCheck(argv[i]);
      if (!c) {
        std::fprintf(stderr, "picture_colour_check: \"%s\" is no check (COLOUR>=N or COLOUR<=N[@X0,Y0,X1,Y1])\n", argv[i]);
        return 2;
      }
      checks.push_back(*c);
    }
  } else {
    std::fprintf(stderr, "usage: picture_colour_check R,G,B MIN_PIXELS PICTURE | PICTURE CHECK...\n");
    return 2;
  }
  if (!std::ifstream(path)) {
    std::printf("SKIP: %s was not written (its run was skipped)\n", path);
    return 77;
  }
  const std::optional<eng::Image> picture = readPicture(path);
  if (!picture) {
    std::fprintf(stderr, "FAIL: %s is not a picture\n", path);
    return 1;
  }
  bool ok = true;
  for (const Check& c : checks) {
    const long n = countMatching(*picture, c);
    const bool holds = c.atLeast ? n >= c.count : n <= c.count;
    std::printf("%s %s: %ld pixels in %s (%dx%d)\n", holds ? "ok  " : "FAIL", c.text.c_str(), n, path, picture->width,
                picture->height);
    ok = ok && holds;
  }
  return ok ? 0 : 1;
}
