#include "ui/input_file_fuzz_body.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "ui/input/input_file.h"

#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace ui_test {

void fuzzInputFile(const uint8_t* data, size_t size) {
  eng::LogCapture quiet;
  std::string error;
  auto file = InputFile::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", error);
  if (!file) {
    if (error.rfind("input fuzz.txt:", 0) != 0) std::abort();  // a refusal names the file and line
    return;
  }
  eng::Engine engine;
  // Frame by frame at first (clicks release in the next frame), then every event left at once.
  for (long frame : {0L, 1L, 2L, 60L, std::numeric_limits<long>::max()}) {
    file->inject(engine, frame);
    engine.step(1.0f / 60.0f);
  }
}

}  // namespace ui_test
