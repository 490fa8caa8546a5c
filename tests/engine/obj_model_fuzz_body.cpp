/*
 * Writes fuzz bytes out as an OBJ file and its MTL file, loads them and, if a model comes back,
 * builds a template from it in a new engine. Input may be refused, but an index past the mesh's
 * positions aborts.
 */
#include "engine/fuzz_bodies.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/obj_model.h"
#include "engine/log.h"
#include "engine/scene_data/obj_import.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace engine_test {

namespace {

// One folder for the process, like a downloaded model's own.
const std::filesystem::path& modelFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "obj-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace

void fuzzObjModel(const uint8_t* data, size_t size) {
  eng::LogCapture quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t cut = text.find("#mtl\n");
  const std::string obj = text.substr(0, cut);
  // The marker and its newline are five characters, hence cut + 5. Without a marker all the input
  // is OBJ text, and the MTL is written empty so that none remains from the run before.
  const std::string mtl = cut == std::string::npos ? std::string() : text.substr(cut + 5);
  eng::files::writeText(modelFolder() / "model.obj", obj);
  eng::files::writeText(modelFolder() / "model.mtl", mtl);
  const auto model = eng::loadObjModel(modelFolder() / "model.obj");
  if (!model) return;
  for (const auto& mesh : model->meshes)
    for (const auto& sub : mesh.submeshes)
      for (uint32_t index : sub.indices)
        if (index >= mesh.positions.size()) std::abort();  // every index names a vertex
  eng::Engine engine;
  (void)eng::makeObjTemplate(engine, *model, "Model", modelFolder());
}

}  // namespace engine_test
