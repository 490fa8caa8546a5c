/*
 * Runs arbitrary bytes through the scene file reader and, if they parse, builds the templates,
 * loads the scene when there is one and steps two frames, so load and start code run too.
 */
#include "engine/fuzz_bodies.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/texture.h"
#include "engine/scene_file/scene_file.h"

#include <string_view>

namespace engine_test {

void fuzzSceneFile(const uint8_t* data, size_t size) {
  eng::LogCapture quiet;
  static const std::vector<uint8_t> png = [] {
    eng::Texture2D t(4, 2);
    return t.encodeToPng();
  }();
  // Any file name yields the same small PNG, so disk is never read.
  auto files = [](std::string_view) -> std::optional<std::vector<uint8_t>> { return png; };
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto file = eng::scene_file::SceneFile::parse(text, "fuzz.xml", nullptr, files);
  if (!file) return;
  eng::Engine engine;
  (void)file->templates(engine);
  if (file->isScene()) {
    file->registerAsScene(engine, "Fuzz");
    engine.loadScene("Fuzz", eng::LoadMode::Single);
  }
  engine.step(1.0f / 60.0f);
  engine.step(1.0f / 60.0f);
}

}  // namespace engine_test
