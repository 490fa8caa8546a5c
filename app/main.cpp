// The game executable: parses the command line and runs the frame loop.
//
//   game [--headless] [--fullscreen] [--frames N] [--screenshot FILE] [--data-dir DIR] [--random-offline]
//        [--map NAME [--mode NAME] [--figures N [--weapon NAME]] [--vehicle NAME] [--bots N] [--same-game]] [--stats N]
//        [--save NAME [--style STYLE]] [--input FILE] [--list-rooms] [--quick-play] [--show-fps]
//   game --script FILE [--call FUNCTION] [--frames N] [--data-dir DIR]
//   game --help   (prints the options and exits 0)
//
// With --script it runs that script file to its end in an empty headless
// scene (at most N frames) and exits 0 when it ended, 1 when it failed or
// still ran.
//
// Otherwise the game starts in the main menu. With a window (the default) it runs at
// the display's rate until the window is closed. With --frames N it runs N
// frames of 1/60 s as fast as it can and exits 0 (the smoke test);
// --screenshot FILE then writes the last frame as a PNG. --headless runs
// without a window; when no window can be opened the game runs headless.
// --random-offline starts a random offline game, as the menu's random-game
// action does, once the menu is ready. --map NAME starts an offline game on
// that map instead ("RandomIsland-1234" is a generated island from the
// preferred seed 1234; a name that is no playable map exits 2 at once with
// the list of maps), in the game mode --mode NAME names (any case; an
// unknown name, or --mode without --map, exits 2); --figures N then puts N built-in figures on the ground
// in the camera's view once the island is ready, and --weapon NAME gives them
// all that weapon, the first firing it at the farthest (a name that names no
// weapon exits 2 at once); --vehicle NAME spawns that vehicle on a generated
// island with the local player at the wheel (headless, a drive plan drives
// it and logs "drive plan NAME: ..."; an unknown name or a map that is no
// generated island exits 2 at once, naming the vehicles);
// --bots N sets both opponent counts of the --map game to N before the match
// set-up places the bots (a one-side mode such as Deathmatch takes only the
// first), and the run ends with "bots: S spawned, A alive, K killed by bots,
// P loot pickups".
// --save NAME plays the survival base NAME of the data folder in the --style
// (Sandbox by default), or creates it on the --map map when it does not exist
// (no --map: exit 2); a base that fails to load ends the run with exit 1.
// --input FILE plays the keys,
// mouse moves and clicks of the file into the game, each before the frame it
// names (ui/input/input_file.h);
// a line that does not parse stops the game before its first frame (exit 2).
// At the end of a --frames run the game logs where the local player stands
// ("Local player: position (X, Y, Z), camera yaw ...", or "Local player: none")
// and, last, "Frame time: mean X ms, p99 Y ms, worst Z ms over N frames (CPU of
// the game loop)".
// --stats N logs the resident memory and the frame loop's CPU time every N
// frames (tests/smoke/soak.sh reads them); --same-game keeps a --map run on
// its map and mode from match to match.
// --list-rooms asks the master server for its rooms once the menu is ready
// and logs them; the run exits 1 when no list came. --quick-play asks the
// master server for a game and plays it (each state of the game client is
// logged as "NetGame state: <name>"). SIGINT and SIGTERM end
// the run between frames, or at once when a frame does not end within a few
// seconds (engine/quit_signals.h).
//
// Settings from the environment: GAME_CONTENT_SERVER ("host:port", default
// localhost:8001) is the content server the main menu fetches the map
// catalogue from; GAME_SPECIAL_KEY shows catalogue entries that name it;
// GAME_SAMPLE_ZIP_URL names an archive the menu unpacks into Resources/testzip.
#include "game_install.h"

#include "content/content_script_source.h"
#include "characters/body/character.h"
#include "characters/body/figure.h"
#include "characters/player/local_player.h"
#include "characters/weapons/weapon_drill.h"
#include "bots/ai_manager.h"
#include "core/core.h"
#include "core/game_scenes.h"
#include "core/scene_play.h"
#include "survival/data_system.h"
#include "content/bundles_manager.h"
#include "content/catalogue_reader.h"
#include "modes/system_maps.h"
#include "survival/item_table.h"
#include "vehicles/drive_plan.h"
#include "world/terrain_generator_state.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/sound_library.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/frame_times.h"
#include "engine/input/input.h"
#include "engine/io/http_service.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/quit_signals.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/ui_source.h"
#include "engine/scene_data/display.h"
#include "engine/window/engine_events.h"
#include "engine/window/input_bridge.h"
#include "engine/window/window.h"
#include "engine/process_stats.h"
#include "net/net_game.h"
#include "net/rooms_list_log.h"
#include "script/script_command.h"
#include "ui/hud/frame_rate_label.h"
#include "ui/input/input_controller.h"
#include "ui/input/input_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

struct Options {
  bool headless = false;
  bool fullscreen = false;
  long frames = -1;
  std::string screenshot;
  std::string dataDir;
  bool randomOffline = false;
  std::string map;
  std::string save;
  RaftGameStyle style = RaftGameStyle::Sandbox;
  std::string mode;
  long figures = 0;
  long bots = -1;  // -1: the new-game default counts
  std::string weapon;
  std::string vehicle;
  bool listRooms = false;
  bool quickPlay = false;
  bool showFps = false;
  std::string script;
  std::string call;
  std::string input;
  long statsEvery = 0;  // 0: no "frame F: resident ..." lines
  bool sameGame = false;
  bool help = false;
  bool ok = true;
};

// Every option, once: its names, what follows it (none for a switch), what
// it does (further lines of help after line feeds), and how it is stored.
// Parsing and --help both read this table.
struct OptionRow {
  const char* name;
  const char* alias;
  const char* value;
  const char* help;
  void (*apply)(Options& o, const char* value);
};

const OptionRow kOptions[] = {
    {"--headless", nullptr, nullptr, "no window (also when none can be opened)",
     [](Options& o, const char*) { o.headless = true; }},
    {"--fullscreen", nullptr, nullptr, "the window covers the screen",  //
     [](Options& o, const char*) { o.fullscreen = true; }},
    {"--frames", nullptr, "N",
     "runs N frames of 1/60 s as fast as it can, logs where the local player stands\n"
     "(\"Local player: ...\") and the CPU time of its frames (\"Frame time: ...\") and exits",
     [](Options& o, const char* v) {
       char* end = nullptr;
       o.frames = std::strtol(v, &end, 10);
       if (!end || *end != '\0' || o.frames < 0) {
         eng::logError("--frames wants a whole number >= 0, not '{}'", v);
         o.ok = false;
       }
     }},
    {"--screenshot", nullptr, "FILE", "writes the last frame as a PNG (1 frame unless --frames)",
     [](Options& o, const char* v) { o.screenshot = v; }},
    {"--data-dir", nullptr, "DIR", "keeps settings and saves in DIR",  //
     [](Options& o, const char* v) { o.dataDir = v; }},
    {"--random-offline", nullptr, nullptr, "starts a random offline game once the menu is ready",
     [](Options& o, const char*) { o.randomOffline = true; }},
    {"--map", nullptr, "NAME",
     "starts an offline game on that map (RandomIsland-1234 ...); an unknown map stops the game\n"
     "(exit 2) with the list of maps",
     [](Options& o, const char* v) { o.map = v; }},
    {"--mode", nullptr, "NAME",
     "with --map: the game mode (Deathmatch, TeamDeathMatch, Arena ..., any case; default Deathmatch,\n"
     "with --save OceanSurvival)",
     [](Options& o, const char* v) { o.mode = v; }},
    {"--save", nullptr, "NAME",
     "plays the survival base NAME (a save in the data folder, named without extension), or creates it on the --map\n"
     "map when there is none; a base that can't be loaded ends the run (exit 1)",
     [](Options& o, const char* v) { o.save = v; }},
    {"--style", nullptr, "STYLE", "with --save: Survival or Sandbox (the default)",
     [](Options& o, const char* v) {
       if (std::string_view(v) == "Survival") o.style = RaftGameStyle::Survival;
       else if (std::string_view(v) == "Sandbox") o.style = RaftGameStyle::Sandbox;
       else {
         eng::logError("--style wants Survival or Sandbox, not '{}'", v);
         o.ok = false;
       }
     }},
    {"--figures", nullptr, "N", "with --map: N built-in figures (0..64) stand in the camera's view once the world is ready",
     [](Options& o, const char* v) {
       char* end = nullptr;
       o.figures = std::strtol(v, &end, 10);
       if (!end || *end != '\0' || o.figures < 0 || o.figures > 64) {
         eng::logError("--figures wants a whole number from 0 to 64, not '{}'", v);
         o.ok = false;
       }
     }},
    {"--vehicle", nullptr, "NAME",
     "with --map on a generated island: spawns that vehicle (Jeep1, Tank) on it once it is ready, the local\n"
     "player at the wheel; headless, a drive plan drives it and logs \"drive plan NAME: ...\"\n"
     "(an armed one then aims its turret aside and fires three shells)",
     [](Options& o, const char* v) { o.vehicle = v; }},
    {"--weapon", nullptr, "NAME",
     "with --figures: every figure holds the weapon (WP_Ak47, WP_Bazooka, Shotgun ...),\n"
     "the first firing it at the farthest",
     [](Options& o, const char* v) { o.weapon = v; }},
    {"--bots", nullptr, "N",
     "with --map: N opponents a side (0..64, default 0) for the match set-up (a one-side\n"
     "mode such as Deathmatch takes N); the run ends with \"bots: S spawned, A alive, ...\"",
     [](Options& o, const char* v) {
       char* end = nullptr;
       o.bots = std::strtol(v, &end, 10);
       if (!end || *end != '\0' || o.bots < 0 || o.bots > 64) {
         eng::logError("--bots wants a whole number from 0 to 64, not '{}'", v);
         o.ok = false;
       }
     }},
    {"--same-game", nullptr, nullptr,
     "with --map: the end of each match starts the same mode on the same map again\n"
     "(not a random next game), so a long run plays one map",
     [](Options& o, const char*) { o.sameGame = true; }},
    {"--stats", nullptr, "N",
     "every N frames logs \"frame F: resident R KiB, frame loop cpu C s\" (the soak test reads it)",
     [](Options& o, const char* v) {
       char* end = nullptr;
       o.statsEvery = std::strtol(v, &end, 10);
       if (!end || *end != '\0' || o.statsEvery < 1) {
         eng::logError("--stats wants a whole number >= 1, not '{}'", v);
         o.ok = false;
       }
     }},
    {"--input", nullptr, "FILE",
     "plays input from FILE, one event a line, frames from 0:\n"
     "  FRAME key NAME down|up       (engine key names: W, Space, Mouse0 ...)\n"
     "  FRAME mouse move DX DY       (pixels, y up)\n"
     "  FRAME mouse BUTTON down|up   (0..6, left, right, middle)\n"
     "  FRAME click NAME             (the centre of the active UI object NAME)\n"
     "  FRAME wheel NOTCHES NAME     (the mouse wheel over NAME; negative: down a list)\n"
     "  FRAME screenshot FILE        (that frame's picture as a PNG, with a window)\n"
     "'#' starts a comment; a bad line stops the game (exit 2)",
     [](Options& o, const char* v) { o.input = v; }},
    {"--list-rooms", nullptr, nullptr, "asks the master server for its rooms once the menu is ready and logs them",
     [](Options& o, const char*) { o.listRooms = true; }},
    {"--quick-play", nullptr, nullptr, "starts quick play once the menu is ready, as the menu's button does",
     [](Options& o, const char*) { o.quickPlay = true; }},
    {"--show-fps", nullptr, nullptr, "shows the frame rate and each frame's CPU time at the bottom of the window",
     [](Options& o, const char*) { o.showFps = true; }},
    {"--script", nullptr, "FILE", "runs a script file headless to its end and prints its log",
     [](Options& o, const char* v) { o.script = v; }},
    {"--call", nullptr, "FUNCTION", "with --script: the function to start (else the file's first)",
     [](Options& o, const char* v) { o.call = v; }},
    {"--help", "-h", nullptr, "prints this text and exits",  //
     [](Options& o, const char*) { o.help = true; }},
};

// The option lines of --help, from the table.
std::string optionHelp() {
  constexpr std::size_t kColumn = 22;
  std::string text;
  for (const OptionRow& row : kOptions) {
    std::string left = std::string("  ") + row.name + (row.value ? std::string(" ") + row.value : "");
    left.resize(std::max(left.size() + 2, kColumn), ' ');
    std::string_view help = row.help;
    for (std::size_t line = 0; !help.empty(); ++line) {
      const std::size_t end = help.find('\n');
      text += (line == 0 ? left : std::string(kColumn, ' ')) + std::string(help.substr(0, end)) + "\n";
      help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
    }
  }
  return text +
         "environment:\n"
         "  GAME_CONTENT_SERVER host:port of the content server the menu fetches the map\n"
         "                      catalogue from (default localhost:8001)\n"
         "  GAME_SPECIAL_KEY    catalogue entries that name this key are always listed\n"
         "  GAME_SAMPLE_ZIP_URL a ZIP archive the menu fetches and unpacks into Resources/testzip\n"
         "                      of the data folder (unset: none)\n";
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto row = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const OptionRow& r) {
      return arg == r.name || (r.alias && arg == r.alias);
    });
    if (row == std::end(kOptions)) {
      eng::logError("unknown option '{}'", arg);
      o.ok = false;
    } else if (!row->value) {
      row->apply(o, nullptr);
    } else if (i + 1 >= argc) {
      eng::logError("option {} needs a value: {}", arg, row->value);
      o.ok = false;
    } else {
      row->apply(o, argv[++i]);
    }
  }
  if (o.ok && !o.weapon.empty() && o.figures < 2) {
    eng::logError("--weapon needs --figures with at least 2 figures");
    o.ok = false;
  }
  // An unknown weapon is refused now, not once the world has loaded (the
  // item catalogue's names are its built-in ones until its service loads).
  if (o.ok && !o.weapon.empty() && builtInItemTypeForName(o.weapon) == ItemType::None &&
      Character::parseWeaponName(o.weapon) == ItemType::None) {
    eng::logError("--weapon: no weapon is called '{}' (WP_Ak47, WP_Bazooka, Shotgun ...)", o.weapon);
    o.ok = false;
  }
  if (o.ok && !o.vehicle.empty()) {
    if (const std::string problem = vehicleOptionProblem(o.vehicle, o.map); o.map.empty() || !problem.empty()) {
      eng::logError("{}", o.map.empty() ? "--vehicle needs --map" : problem);
      o.ok = false;
    }
  }
  if (o.ok && !o.mode.empty()) {
    if (o.map.empty()) {
      eng::logError("--mode needs --map");
      o.ok = false;
    } else if (const auto m = parseGameMode(o.mode); !m || *m == AIGameMode::MaxGameModes) {
      eng::logError("--mode: no game mode is called '{}'", o.mode);
      o.ok = false;
    }
  }
  if (o.ok && !o.screenshot.empty() && o.frames < 0) o.frames = 1;
  if (o.ok && !o.save.empty() && !DataSystem::isBaseName(o.save)) {
    eng::logError("--save: '{}' names no base (a file name without extension: no '.', '/' or '\\')", o.save);
    o.ok = false;
  }
  return o;
}

// The window, its renderer and the events that reach the engine.
struct Display {
  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::FrameRenderer> renderer;
  std::unique_ptr<eng::InputBridge> input;
  std::unique_ptr<eng::EngineWindowEvents> events;
};

Display openDisplay(eng::Engine& engine, const Options& opt) {
  Display d;
  eng::WindowOptions wo;
  wo.fullscreen = opt.fullscreen;
  wo.hidden = !opt.screenshot.empty();  // a picture for a file needs no window on the desktop
  d.window = eng::Window::open(wo);
  if (!d.window) return d;
  d.renderer = std::make_unique<eng::FrameRenderer>(engine);
  if (!d.renderer->ready()) {
    eng::logError("the renderer could not start");
    d.renderer.reset();
    d.window.reset();
    return d;
  }
  // The UI toolkit's canvases are drawn over the scene every frame.
  auto ui = std::make_shared<eng::UiSource>(engine);
  d.renderer->setUiSource([ui](eng::UiDrawList& list) { ui->build(list); });
  d.input = std::make_unique<eng::InputBridge>(engine);
  d.events = std::make_unique<eng::EngineWindowEvents>(engine, d.input.get());
  d.events->screenResized(d.window->width(), d.window->height());
  return d;
}

// The maps a --map run can play: the generated islands, the open sea (empty
// by design), the built-in maps with content and the maps of the cached
// catalogue. Any other name would play an empty world.
std::vector<std::string> playableMapNames(const eng::Engine& engine) {
  std::vector<std::string> names{"RandomIsland-N", "DoubleIsland-N", "Ocean"};
  for (const System_Maps::MapDef& m : System_Maps::maps())
    if (!Scene_Play::isGeneratedIslandName(m.sceneName) && engine.hasScene("Additive_" + m.sceneName) &&
        std::find(names.begin(), names.end(), m.sceneName) == names.end())
      names.push_back(m.sceneName);
  if (const std::string cached = BundlesManager::loadXMLFromCache(); !cached.empty())
    for (const auto& m : parseCatalogue(cached, CatalogueRules{}).maps)
      if (m->sceneName && std::find(names.begin(), names.end(), *m->sceneName) == names.end())
        names.push_back(*m->sceneName);
  return names;
}

bool isPlayableMap(const eng::Engine& engine, const std::string& map) {
  if (Scene_Play::isGeneratedIslandName(map) || map == "Ocean" || engine.hasScene("Additive_" + map)) return true;
  const std::vector<std::string> names = playableMapNames(engine);
  return std::find(names.begin(), names.end(), map) != names.end();
}

}  // namespace

constexpr const char* kUsage =
    "usage: game [--headless] [--fullscreen] [--frames N] [--screenshot FILE] [--data-dir DIR] [--random-offline]\n"
    "            [--map NAME [--mode NAME] [--figures N [--weapon NAME]] [--vehicle NAME] [--bots N] [--same-game]] [--stats N]\n"
    "            [--save NAME [--style STYLE]] [--input FILE] [--list-rooms] [--quick-play] [--show-fps]\n"
    "       game --script FILE [--call FUNCTION] [--frames N] [--data-dir DIR]\n"
    "       game --help";

int main(int argc, char** argv) {
  const Options opt = parse(argc, argv);
  if (opt.help) {
    std::printf("%s\n%s\nDefault controls in a game (keyboard and mouse; action, then its keys):\n%s", kUsage,
                optionHelp().c_str(), System_InputController::DescribeDefaultControls().c_str());
    return 0;
  }
  if (!opt.ok) {
    eng::logError("{}", kUsage);
    return 2;
  }
  std::optional<InputFile> inputFile;
  if (!opt.input.empty()) {
    std::string error;
    inputFile = InputFile::load(opt.input, error);
    if (!inputFile) {
      eng::logError("{}", error);
      return 2;
    }
    eng::logInfo("Input: {} events from {}", inputFile->eventCount(), opt.input);
  }
  eng::quitSignals::install();

  if (!opt.dataDir.empty()) eng::files::setDataFolder(opt.dataDir);
  const auto dataFolder = eng::files::dataFolder();
  if (!eng::files::createDirectories(dataFolder) || !eng::openPrefs(dataFolder))
    eng::logError("cannot use the data folder {}; settings will not be kept", dataFolder.string());

  eng::Engine engine;
  if (!opt.script.empty()) {
    installScriptRunner();
    // #include and bundle scripts read the downloaded bundles of the data folder.
    installContentScriptSourceWithCachedCatalogue();
    const int scriptStatus = SVM::runScriptCommand(engine, {opt.script, opt.call, opt.frames});
    eng::quitSignals::acknowledge();
    return scriptStatus;
  }
  installGame(engine);
  if (!opt.map.empty() && !isPlayableMap(engine, opt.map)) {
    std::string list;
    for (const std::string& name : playableMapNames(engine)) list += (list.empty() ? "" : ", ") + name;
    eng::logError("--map: no map is called '{}'; the maps: {}", opt.map, list);
    return 2;
  }
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  bool randomGamePending = opt.randomOffline;
  // With --save the map names where a new base is made; the base is started instead of a plain game.
  bool baseGamePending = !opt.save.empty();
  bool mapGamePending = !opt.map.empty() && !baseGamePending;
  bool baseLoadWatched = false;
  bool figuresPending = opt.figures > 0 && mapGamePending;
  long drillAtFrame = -1;  // the figures' weapons come once they have started
  bool vehiclePending = !opt.vehicle.empty() && mapGamePending;
  bool roomsListPending = opt.listRooms;
  bool quickPlayPending = opt.quickPlay;
  net::RoomsListLog roomsList;
  Display display;
  if (!opt.headless) {
    display = openDisplay(engine, opt);
    if (!display.window) eng::logWarning("no window: running headless");
  }
  eng::Handle<FrameRateLabel> frameRate;
  if (opt.showFps && display.window) frameRate = eng::Handle<FrameRateLabel>(FrameRateLabel::show(engine));
  // Sound plays through the sound card with a window; a headless run (or a
  // machine without a card) mixes into the null device.
  eng::AudioOutput::of(engine).open(display.window ? eng::AudioDeviceKind::SoundCard : eng::AudioDeviceKind::Null);
  eng::SoundLibrary::of(engine);

  int status = 0;
  constexpr float kStep = 1.0f / 60.0f;
  const bool fixedRun = opt.frames >= 0;
  const int rate = display.window ? display.window->refreshRate() : 60;
  const auto framePeriod = std::chrono::microseconds(1000000 / (rate > 0 ? rate : 60));
  auto last = std::chrono::steady_clock::now();
  eng::FrameTimes frameTimes;
  for (long f = 0; !fixedRun || f < opt.frames; ++f) {
    frameTimes.begin();
    if (display.window) display.window->pumpEvents(*display.events);
    if (eng::quitSignals::requested()) {
      eng::logInfo("quit signal: the game shuts down");
      break;
    }
    if (engine.quitRequested()) break;
    if (randomGamePending && isMainSceneReady("MainMenu")) {
      randomGamePending = false;
      startRandomOfflineGame();
    }
    if (baseGamePending && isMainSceneReady("MainMenu")) {
      baseGamePending = false;
      if (DataSystem::isMapExisting(opt.save)) {
        DataSystem::Wrapper_Load(opt.save, AIGameMode::OceanSurvival, opt.style, false);
        baseLoadWatched = true;
      } else if (opt.map.empty()) {
        eng::logError("--save {}: there is no such base, and no --map to create it on", opt.save);
        status = 2;
        break;
      } else if (!applyGeneratedIslandSeed(opt.map)) {
        status = 1;
        break;
      } else {
        const AIGameMode mode = opt.mode.empty() ? AIGameMode::OceanSurvival : *parseGameMode(opt.mode);
        DataSystem::Wrapper_Create(opt.save, opt.map, mode, opt.style);
      }
    }
    if (baseLoadWatched && DataSystem::bErrorOccured) {
      eng::logError("--save {}: the base could not be loaded: {}", opt.save, DataSystem::lastReadErrorText);
      status = 1;
      break;
    }
    if (mapGamePending && isMainSceneReady("MainMenu")) {
      mapGamePending = false;
      const AIGameMode mode = opt.mode.empty() ? AIGameMode::Deathmatch : *parseGameMode(opt.mode);
      if (!startOfflineGameOnMap(opt.map, mode)) status = 1;
      Scene_Play::bReplaySameGame = opt.sameGame;
      // The set-up reads the counts once the play scene's services are ready.
      // Without --bots the island is the player's own.
      const int opponents = opt.bots >= 0 ? static_cast<int>(opt.bots) : 0;
      Scene_Play::prefs_singleplayer_opponents_team_a = opponents;
      Scene_Play::prefs_singleplayer_opponents_team_b = opponents;
    }
    if (figuresPending && !mapGamePending && TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready) {
      figuresPending = false;
      const int made = CharacterFigure::placeFiguresInView(engine, static_cast<int>(opt.figures));
      eng::logInfo("{} of {} figures stand on the island", made, opt.figures);
      if (!opt.weapon.empty()) drillAtFrame = f + 3;
    }
    if (f == drillAtFrame) {
      const ItemType weapon = Character::parseWeaponName(opt.weapon);
      if (weapon == ItemType::None || !WeaponDrill::start(weapon)) status = 1;
    }
    if (vehiclePending && !mapGamePending && TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready) {
      vehiclePending = false;
      if (!spawnVehicleForOption(engine, opt.vehicle, !display.window)) {
        status = 1;
        break;
      }
    }
    if (roomsListPending && isMainSceneReady("MainMenu")) {
      roomsListPending = false;
      roomsList.request();
    }
    if (quickPlayPending && isMainSceneReady("MainMenu")) {
      quickPlayPending = false;
      net::System_Multiplayer::RequestQuickPlay();
    }
    const auto now = std::chrono::steady_clock::now();
    float dt = kStep;
    if (!fixedRun) {
      dt = std::chrono::duration<float>(now - last).count();
      if (dt > engine.time().maximumDeltaTime) dt = engine.time().maximumDeltaTime;
    }
    last = now;
    if (inputFile) inputFile->inject(engine, f);
    engine.step(dt);
    // Frames of a fixed run take far less than 1/60 s, but the network does
    // not: while downloads run, each frame gives them a moment to move.
    if (fixedRun && eng::http().runningCount() > 0) eng::http().pollAll(2);
    // The same for a match: each frame waits a moment for the game server.
    if (fixedRun && net::NetGame::exists()) net::NetGame::Singleton().waitForServer(2000);
    if (opt.statsEvery > 0 && (f + 1) % opt.statsEvery == 0)
      eng::logInfo("frame {}: resident {} KiB, frame loop cpu {:.3f} s", f + 1, eng::residentBytes() / 1024,
                   eng::threadCpuSeconds());
    if (display.window) display.window->followCursor(eng::Input::of(engine));
    if (display.renderer) {
      display.renderer->renderFrame();
      display.renderer->present(display.window->width(), display.window->height());
      display.window->swap();
    }
    if (inputFile)
      for (const std::string& file : inputFile->takeScreenshots(f))
        if (!eng::saveScreenshot(engine, file)) status = 1;
    frameTimes.end();
    if (FrameRateLabel* label = frameRate.get()) label->report(frameTimes.lastMs());
    // Paced by the swap when the display syncs; otherwise held to its rate.
    if (!fixedRun && !(display.window && display.window->vsync())) std::this_thread::sleep_until(now + framePeriod);
  }
  eng::quitSignals::acknowledge();
  if (fixedRun) {
    eng::logInfo("{}", describeLocalPlayer());
    eng::logInfo("{}", describeLocalPlayerFooting());
  }
  if (AIManager::stats.spawned > 0) eng::logInfo("{}", AIManager::describeRun());
  if (!opt.screenshot.empty() && !eng::saveScreenshot(engine, opt.screenshot)) status = 1;
  if (opt.listRooms && !roomsList.received()) {
    eng::logError("--list-rooms: no rooms list came from the master server");
    status = 1;
  }
  if (fixedRun) eng::logInfo("{}", frameTimes.summary());
  engine.notifyQuit();
  display.renderer.reset();
  return status;
}
