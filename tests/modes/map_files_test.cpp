// The built-in map files as the game registers them: every map of the table
// has content, and a file that does not parse, names a class or a field the
// game lacks, or puts a marker beside its ground is refused with one error
// naming its file and line, so its map is neither known nor offered while
// the other files still serve.
#include "modes_fixture.h"

#include "modes/map_files.h"

#include "bots/ai_manager.h"
#include "core/game_scenes.h"
#include "core/maps_queries.h"
#include "vehicles/vehicle_services.h"
#include "world/island_map_scene.h"

#include "engine/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

namespace modes_test {
namespace {

class MapFilesTest : public ModesTest {
 protected:
  MapFilesTest() {
    declareBotServices();
    declareVehicleServices();
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& e : log.entries())
      if (e.level == eng::LogLevel::Error) out.push_back(e.message);
    return out;
  }
};

TEST_F(MapFilesTest, EveryMapOfTheTableHasContent) {
  registerIslandMapScenes(engine);
  const std::vector<std::string> files = map_files::registerAll(engine);
  EXPECT_TRUE(errors().empty()) << errors().front();
  EXPECT_EQ(logLines("built-in maps: " + std::to_string(files.size()) + " map files read from ").size(), 1u);
  std::set<std::string> rows;
  for (const System_Maps::MapDef& row : System_Maps::maps()) rows.insert(row.sceneName);
  for (const std::string& scene : rows) EXPECT_TRUE(System_Maps::isMapKnown(scene)) << scene << " has no content";
  // The stand-ins give way to downloads; the generated islands are the build's own.
  EXPECT_TRUE(engine.isStandInScene("Additive_Vestran"));
  EXPECT_FALSE(engine.isStandInScene("Additive_RandomIsland"));
  // Every mode's list is offered whole.
  for (int m = 0; m < static_cast<int>(AIGameMode::MaxGameModes); ++m) {
    const auto mode = static_cast<AIGameMode>(m);
    EXPECT_EQ(System_Maps::getMapSceneNamesForGameMode(mode), maps_queries::builtInMaps(mode)) << gameModeName(mode);
  }
}

TEST_F(MapFilesTest, ABadFileIsLeftOutWithOneErrorNamingItsLine) {
  const std::string ground =
      "<mesh name=\"Cube\"><part shape=\"Cube\"/></mesh>\n"
      "<object name=\"Ground\" tag=\"Terrain\" position=\"0 -0.5 0\" scale=\"40 1 40\"><BoxCollider/></object>\n";
  struct Case {
    const char* what;
    std::string text;
    const char* error;  // the text the one error holds
  } cases[] = {
      {"not well-formed", "<scene>\n" + ground + "<object name=\"SpawnPoint\">\n</scene>\n",
       "Additive_Maze.xml:5: not a well-formed scene file"},  // where the parser finds the tag unclosed
      {"an unknown class", "<scene>\n" + ground + "<object name=\"SpawnPoint\"><SpawnPiont team=\"None\"/></object>\n</scene>\n",
       "Additive_Maze.xml:4: unknown component class 'SpawnPiont'; the map is left out"},
      {"an unknown field", "<scene>\n" + ground + "<object name=\"SpawnPoint\"><SpawnPoint tema=\"None\"/></object>\n</scene>\n",
       "Additive_Maze.xml:4: SpawnPoint has no field 'tema'; the map is left out"},
      {"a marker beside the ground",
       "<scene>\n" + ground + "<object name=\"Spot\" position=\"10 0 0\"><SpawnPoint/></object>\n"
       "<object name=\"Far\" position=\"25 0 3\"><SpawnPoint team=\"Reds\"/></object>\n</scene>\n",
       "Additive_Maze.xml:5: the SpawnPoint of 'Far' at (25.0, 0.0, 3.0) stands beside the map's ground; the map is left out"},
      {"a zone beside the ground",
       "<scene>\n" + ground + "<object name=\"Zone\" position=\"0 300 -21\" scale=\"4 2 4\">"
       "<MeshFilter mesh=\"Cube\"/><MeshRenderer/><ParachutingSpawnZone/></object>\n</scene>\n",
       "Additive_Maze.xml:4: the ParachutingSpawnZone of 'Zone' at (0.0, 300.0, -21.0) stands beside the map's ground"},
      {"an assets file", "<assets>\n<material name=\"M\"/>\n</assets>\n", "Additive_Maze.xml: a map file must be a <scene>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    ASSERT_TRUE(eng::files::writeText(dir.path() / "Additive_Maze.xml", c.text));
    ASSERT_TRUE(eng::files::writeText(dir.path() / "Additive_Arena.xml",
                                      "<scene>\n" + ground + "<object name=\"Spot\"><SpawnPoint/></object>\n</scene>\n"));
    eng::Engine other;
    log.clear();
    EXPECT_EQ(map_files::registerAll(other, dir.path()), std::vector<std::string>{"Additive_Arena"});
    const std::vector<std::string> errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs.front().find(c.error), std::string::npos) << errs.front();
    EXPECT_FALSE(other.hasScene("Additive_Maze"));
    EXPECT_TRUE(other.isStandInScene("Additive_Arena"));
  }
}

// What the menus and the match start see of a refused map: not known, not
// offered, and the command line's game on it refused.
TEST_F(MapFilesTest, ARefusedMapIsNotOfferedAndStartsNoGame) {
  testing_support::TempDir dir;
  ASSERT_TRUE(eng::files::writeText(dir.path() / "Additive_Maze.xml", "<scene><object name=\"a\"><Nope/></object></scene>"));
  map_files::registerAll(engine, dir.path());
  EXPECT_FALSE(System_Maps::isMapKnown("Maze"));
  EXPECT_TRUE(System_Maps::getMapSceneNamesForGameMode(AIGameMode::MazeGame).empty());
  EXPECT_TRUE(maps_queries::mapSceneNamesForGameMode(AIGameMode::MazeGame).empty());
  EXPECT_FALSE(startOfflineGameOnMap("Maze", AIGameMode::MazeGame));
  EXPECT_EQ(logLines("map 'Maze' has no content here").size(), 1u);
}

// A second installation of the same folder reads nothing and says nothing
// again, but a file changed on disk is read anew.
TEST_F(MapFilesTest, AFolderIsReadAgainOnlyWhereAFileChanged) {
  const std::string good =
      "<scene>\n<mesh name=\"Cube\"><part shape=\"Cube\"/></mesh>\n"
      "<object name=\"Ground\" tag=\"Terrain\" position=\"0 -0.5 0\" scale=\"40 1 40\"><BoxCollider/></object>\n"
      "<object name=\"Spot\"><SpawnPoint/></object>\n</scene>\n";
  testing_support::TempDir dir;
  ASSERT_TRUE(eng::files::writeText(dir.path() / "Additive_Maze.xml", good));
  const std::vector<std::string> maze{"Additive_Maze"};
  EXPECT_EQ(map_files::registerAll(engine, dir.path()), maze);
  log.clear();
  EXPECT_EQ(map_files::registerAll(engine, dir.path()), maze);
  EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;

  ASSERT_TRUE(eng::files::writeText(dir.path() / "Additive_Maze.xml", "<scene><object name=\"a\"><Nope/></object></scene>"));
  eng::Engine other;
  EXPECT_TRUE(map_files::registerAll(other, dir.path()).empty());
  EXPECT_EQ(errors().size(), 1u);
}

}  // namespace
}  // namespace modes_test
