// write_stand_in_bases: writes the three prebuilt bases that the menu's bases
// showcase offers until real ones are packaged: square floors of 8 x 8, 4 x 4
// and 2 x 2 pieces on the generated island 1234, saved by the survival save
// writer without a cipher layer.
//
//   write_stand_in_bases <folder>     (writes Big_Base.sav, Mid_Base.sav, Small_Base.sav)
//
// Exit status 0 when all three are written, 1 otherwise, 2 on bad arguments.
#include "survival/base_save.h"
#include "survival/buildable.h"

#include "engine/files.h"
#include "engine/log.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_stand_in_bases <folder>\n");
    return 2;
  }
  const eng::files::Path folder(argv[1]);
  struct Base {
    const char* name;
    int side;
  };
  int status = 0;
  for (const Base& b : {Base{"Big_Base", 8}, Base{"Mid_Base", 4}, Base{"Small_Base", 2}}) {
    BaseSave save;
    save.header.mapName = "RandomIsland-1234";
    save.header.preferredSeed = 1234;
    save.header.mode = AIGameMode::OceanSurvival;
    const float middle = static_cast<float>(b.side) * 0.5f;
    save.playerPosition = {middle, 2.0f, middle};
    for (int x = 0; x < b.side; ++x)
      for (int z = 0; z < b.side; ++z) {
        BuildingRecord floor;
        floor.kind = static_cast<int32_t>(BuildableType::Floor);
        floor.x = x;
        floor.z = z;
        save.buildings.push_back(floor);
      }
    const eng::files::Path file = folder / (std::string(b.name) + ".sav");
    if (!eng::files::writeAll(file, encodeBaseSave(save))) {
      eng::logError("write_stand_in_bases: cannot write {}", file.string());
      status = 1;
      continue;
    }
    eng::logInfo("write_stand_in_bases: {} with {} floors", file.string(), save.buildings.size());
  }
  return status;
}
