#pragma once
// The game booted as ./play boots it (installGame, a data folder and store of
// its own, the null sound device, the main menu loaded, 1/60 s frames), with
// helpers that step it into the menu, a match or a new base on the island and
// play input lines; the tear-down unloads every service.

#include "game_install.h"

#include "core/core.h"
#include "core/game_scenes.h"
#include "survival/data_system.h"
#include "ui/input/input_file.h"
#include "world/terrain_generator_state.h"

#include "engine/audio/audio_output.h"
#include "engine/audio/sound_library.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace app_test {

class GameBoot : public ::testing::Test {
 protected:
  GameBoot() {
    eng::files::setDataFolder(dataDir.path());
    eng::openPrefs(dataDir.path());
    installGame(engine);
    eng::AudioOutput::of(engine).open(eng::AudioDeviceKind::Null);
    eng::SoundLibrary::of(engine);
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
  }
  ~GameBoot() override {
    Core::UnloadAllSystems();
    Core::Stop();
    eng::prefs().close();
  }

  void frame() { engine.step(1.0f / 60.0f); }
  // Plays the lines of an input file (ui/input/input_file.h), frames counted
  // from now, over that many frames.
  void play(const std::string& lines, int frames = 6) {
    std::string error;
    auto file = InputFile::parse(lines, "test input", error);
    ASSERT_TRUE(file) << error;
    for (long f = 0; f < frames; ++f) {
      file->inject(engine, f);
      frame();
    }
  }
  // Steps until the main scene NAME has booted and every service is ready.
  bool bootUntilReady(const std::string& name, int budget = 120) {
    for (int i = 0; i < budget; ++i) {
      frame();
      if (isMainSceneReady(name)) return true;
    }
    return false;
  }
  // From the ready menu, an offline game on the map, stepped until its world is Ready.
  bool playUntilWorldReady(const std::string& map = "RandomIsland-1234", int budget = 900) {
    if (!bootUntilReady("MainMenu") || !startOfflineGameOnMap(map)) return false;
    for (int i = 0; i < budget; ++i) {
      frame();
      if (TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready) return true;
    }
    return false;
  }

  // From the ready menu, a new survival base created on the map (as --save
  // does), stepped until its world is Ready.
  bool playNewBaseUntilWorldReady(const std::string& save, const std::string& map = "RandomIsland-1234",
                                  int budget = 900) {
    if (!bootUntilReady("MainMenu") || !applyGeneratedIslandSeed(map)) return false;
    DataSystem::Wrapper_Create(save, map, AIGameMode::OceanSurvival, RaftGameStyle::Sandbox);
    for (int i = 0; i < budget; ++i) {
      frame();
      if (TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready) return true;
    }
    return false;
  }

  testing_support::TempDir dataDir;
  eng::LogCapture log;
  eng::Engine engine;
};

}  // namespace app_test
