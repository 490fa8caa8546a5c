// Map scripts in a play scene booted by the game's own installers: they read
// and call the vehicle and body classes by name, hear every death through a
// death listener, wake from the aim, message-box and control waits, include
// scripts from downloaded bundles, and the map's start scripts run.
#include "play_game_fixture.h"

#include "content/bundle_fixture.h"
#include "content/bundles_manager.h"
#include "content/catalogue_reader.h"
#include "content/content_script_source.h"
#include "script/script_command.h"

#include "bots/character_ai.h"
#include "characters/body/character.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_audio.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"
#include "characters/service/system_characters.h"
#include "characters/weapons/register_weapon.h"
#include "characters/weapons/turret.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"
#include "script/cinematic_bot_bar.h"
#include "script/hint_arrow.h"
#include "survival/survival_hooks.h"
#include "vehicles/vehicle_hooks.h"
#include "world/water.h"
#include "ui/dialogs/dialog_simply_dialog.h"
#include "vehicles/vehicle.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"
#include "engine/ui/ui.h"
#include "script/global_variables.h"
#include "script_api/handles.h"

#include <fmt/format.h>

#include <fstream>

namespace script_api_test {
namespace {

using L = eng::LogLevel;
using Lines = std::vector<std::string>;

// Boots the whole game for each test and adds helpers for the player and for bots beside them. The
// helpers use the player without a check, so they need a game that has started.
class PlayWiring : public PlayGame {
 protected:
  // googletest's ASSERT macros return from the function and cannot be used in a constructor, so a
  // failed start is only recorded here and the test body still runs. Tests therefore assert on the
  // player or bot they need before using it.
  PlayWiring() { EXPECT_TRUE(startGame()); }
  Character* player() {
    PlayerCharacter* pc = PlayerCharacter::Singleton();
    return pc ? pc->ch.get() : nullptr;
  }
  // A script text of the point a few metres beside the player, a little above the ground.
  std::string besidePlayer(float side) {
    // A positive side is to the player's right and a negative one to the left. The result is
    // script source, pasted straight into a call such as spawnVehicle.
    const glm::vec3 p = player()->object()->position() + player()->object()->right() * side + glm::vec3(0, 1, 0);
    return fmt::format("makeVec3({}, {}, {})", p.x, p.y, p.z);
  }
  // A bot of the Reds beside the player, named for scripts.
  CharacterAI* bot(const std::string& name, float side) {
    // Returns null when there is no manager or the spawn gives nothing, so callers assert on the
    // result. The team is fixed: two bots made here are on the same side, and tests that need one
    // to hurt another apply the damage directly.
    AIManager* manager = System_AI::aiMgr.get();
    if (!manager) return nullptr;
    const glm::vec3 p = player()->object()->position() + player()->object()->right() * side;
    CharacterAI* ai = manager->spawnAI(p, AITeam::Reds, ItemType::WP_Ak47, CharacterType::BopBop, false);
    frames(2);  // its start names it after its team and nick
    if (ai) ai->body()->object()->setName(name);
    return ai;
  }
};

TEST_F(PlayWiring, AMapScriptReadsAVehiclesFieldsAndCallsItsOperationsByName) {
  ASSERT_TRUE(player());
  // The script keeps the vehicle in a session global, which outlives it, so that both the C++
  // checks and the second script below can get hold of the same jeep. The two frames of delay let
  // the new vehicle start before its fields are read.
  const Lines printed =
      run("v = spawnVehicle(\"Jeep1\", " + besidePlayer(6) + "); setSessionGlobal(\"jeep\", v); printf(isNULL(v)); "
          "delay_frames(2); printf(getFieldValue(v, \"Vehicle\", \"startHealth\")); printf(getFieldValue(v, \"Handling\", \"handlingName\")); "
          "callStrings(v, \"Vehicle\", \"setYaw\", \"90\"); callStrings(v, \"VehiclePhysics\", \"UpdateValues\"); "
          "sendMessage(v, \"repairTank\"); printf(getFieldValue(getLocalPlayer(), \"Character\", \"health\") > 0);");
  EXPECT_EQ(printed, (Lines{"0", "250", "Jeep1", "1"}));
  eng::Object* jeep = SVM::sceneObjectOf(SVM::SessionGlobalVariables::Singleton().getVariable("jeep"));
  ASSERT_TRUE(jeep && jeep->getComponent<Vehicle>()) << "spawnVehicle hands the vehicle to the script";
  // deltaAngle compares around the circle, so an angle that differs by full turns still counts as
  // 90. The string "90" was converted to a number for setYaw on the way.
  EXPECT_NEAR(eng::deltaAngle(jeep->eulerAngles().y, 90), 0, 0.5f) << "callStrings turned it";
  // A failed sendMessage or callStrings shows up in the log and not in the printed lines, so its
  // absence there has to be checked separately.
  EXPECT_FALSE(log.contains(L::Error, "has no receiver")) << "sendMessage reached the vehicle";
  EXPECT_FALSE(log.contains(L::Error, "Function_callStrings has failed"));

  // Members that are not script-visible, and public fields, which scripts only read.
  Vehicle* v = jeep->getComponent<Vehicle>();
  // Kept so that the refused write of 1 below can be seen to leave the field alone.
  const float health = v->curHealth;
  // run clears the log before it starts, so the messages checked next belong to this script and
  // not to the one above.
  run("v = getSessionGlobal(\"jeep\"); printf(isNULL(getFieldValue(v, \"Vehicle\", \"started_\"))); "
      "setFieldValue(v, \"Vehicle\", \"curHealth\", 1); callStrings(v, \"Vehicle\", \"removeDriver\");");
  EXPECT_TRUE(log.contains(L::Error, "Type Vehicle dont have field started_."));
  EXPECT_TRUE(log.contains(L::Error, "Type Vehicle dont have field curHealth."));
  EXPECT_TRUE(log.contains(L::Warning, "There is no method called removeDriver"));
  EXPECT_FLOAT_EQ(v->curHealth, health);
}

// One script function listens to both the player and the bot. Its argument is the killer, so each
// printed line tells which death it was.
TEST_F(PlayWiring, TheDeathListenerHearsEveryDeathWithItsCause) {
  CharacterAI* a = bot("Bot1", 4);
  ASSERT_TRUE(a);
  Character* b = a->body();
  ASSERT_TRUE(startTest("setOnDeath(findGameObjectByName(\"Bot1\"), \"Died\"); setOnDeath(getLocalPlayer(), \"Died\");",
                        "void Died(var killer) { printf(\"died, killed by \" + killer.name); }", "t.txt"));
  // Gives the script time to register its listeners before anyone is hurt; the log is then cleared
  // so that it holds only the deaths.
  frames(2);
  log.clear();
  // A freshly spawned character is immune for a while, and damage dealt in that time would not
  // count. Both are set because both are about to be hit.
  b->spawnImmunityTimeLeft = player()->spawnImmunityTimeLeft = 0;
  // Rockets (the difficulty may let a bullet miss the player, never a blast);
  // one hit never kills a player above 80 health.
  for (int i = 0; i < 5 && player()->isAlive(); ++i) player()->applyDamage_offline(b, 10000, ItemType::WP_Bazooka);
  b->applyDamage_offline(player(), 10000, ItemType::WP_Ak47);
  frames(2);
  // The order follows the order of the kills, the player first and then the bot. Comparing the
  // full list also catches a listener that is called twice for one death, or for a hit that did
  // not kill.
  EXPECT_EQ(printedIn(log), (Lines{"died, killed by Bot1", "died, killed by " + player()->object()->name()}));
}

// One script passes through three waits and prints after each, so the log shows how far it has
// come and which wait still holds it.
TEST_F(PlayWiring, TheAimMessageBoxAndControlWaitsWake) {
  // The player is out of the bot's sight, so the bot keeps to its scripted aim.
  player()->enableInvisibleMode(100);
  CharacterAI* a = bot("Bot1", 4);
  ASSERT_TRUE(a);
  // The mark is placed relative to the bot, 1 up and 8 along the world's z axis, so the aim does
  // not depend on where the map put the player.
  engine.createObject("Mark")->setPosition(a->body()->object()->position() + glm::vec3(0, 1, 8));
  ASSERT_TRUE(startTest("b = findGameObjectByName(\"Bot1\"); aimAndFireAt(b, findGameObjectByName(\"Mark\")); "
                        "waitForAimDone(b); printf(\"aimed\"); showInfoBox(\"Title\", \"Text\"); waitForMessageBoxClose(); "
                        "printf(\"closed\"); p = getLocalPlayer(); startControl(p, \"walk\"); waitForControlDone(p); "
                        "printf(\"control done\");",
                        "", "t.txt"));
  // Turning takes a varying number of frames, so this steps until the line appears, for at most
  // 600 frames or 10 seconds.
  const bool aimed = stepUntil([&] { return log.contains("[SVM]: aimed"); }, 600);
  ASSERT_TRUE(aimed) << "the bot's aim came on its mark";
  // Half a second with the box left open shows that the script is really held, and not merely slow
  // to print.
  frames(30);
  EXPECT_FALSE(log.contains("[SVM]: closed")) << "the box is still open";
  ASSERT_TRUE(Dialog_SimplyDialog::singleton);
  EXPECT_TRUE(Dialog_SimplyDialog::singleton->IsVisibile());
  // Closing the dialog releases the script. The control that follows ends without further help
  // from the test, so three frames are enough for both remaining lines.
  Dialog_SimplyDialog::singleton->HIDE_WINDOW();
  frames(3);
  EXPECT_TRUE(log.contains("[SVM]: closed"));
  EXPECT_TRUE(log.contains("[SVM]: control done"));
}

TEST_F(PlayWiring, TheCinematicBarAndTheHintArrowAreInThePlayScene) {
  using Bar = SVM::UICanvasCinematicBotBar;
  using Arrow = SVM::UICanvasHintArrow;
  ASSERT_TRUE(Bar::Singleton());
  ASSERT_TRUE(Arrow::Singleton());
  // The camera starts disabled so that it does not compete with the player's until the script
  // activates it.
  engine.createObject("CineCam")->addComponent<eng::Camera>()->setEnabled(false);
  // A delay of 0 makes the skip button appear at once. The script then stops at
  // waitForCinematicSkip, which holds the cinematic open while the test inspects the bar, the HUD
  // and the arrow.
  ASSERT_TRUE(startTest("activateCinematicCamera(findGameObjectByName(\"CineCam\")); setCinematicText(\"Long ago\"); "
                        "setCinematicSkipButtonDelay(0); setUIHintArrowText(\"Tap here\"); setUIHintArrowVisible(1); "
                        "waitForCinematicSkip(); disableCinematic(); printf(\"skipped\");",
                        "", "t.txt"));
  frames(3);
  Bar* bar = Bar::Singleton();
  EXPECT_TRUE(bar->object()->activeInHierarchy()) << "the bar shows during the cinematic";
  EXPECT_EQ(bar->txt->text(), "Long ago");
  ASSERT_TRUE(bar->btnNext);
  EXPECT_TRUE(bar->btnNext->object()->activeInHierarchy()) << "the skip button shows";
  // The pointer is kept so that the same object can be checked again after the skip. activeSelf
  // reads the object's own flag, which is what hiding the HUD changes.
  eng::Object* hud = bar->hider_hud.get();
  ASSERT_TRUE(hud);
  EXPECT_FALSE(hud->activeSelf()) << "the HUD hides under the bar";
  Arrow* arrow = Arrow::Singleton();
  EXPECT_TRUE(arrow->canvas->object()->activeSelf());
  EXPECT_EQ(arrow->hintText->text(), "Tap here");
  EXPECT_FALSE(log.contains("[SVM]: skipped"));
  // The press wakes the script, which then calls disableCinematic. That call hides the bar and
  // brings the HUD back, so both are checked only after the frames below.
  bar->btnNext->press();
  frames(3);
  EXPECT_TRUE(log.contains("[SVM]: skipped")) << "the skip button wakes the script";
  EXPECT_FALSE(bar->object()->activeInHierarchy());
  EXPECT_TRUE(hud->activeSelf());
}

// The camera is measured twice in the player's own space, with addon 0 and with addon 1 in the
// first category. Local coordinates cancel out where the player stands and faces, leaving the
// effect of the hat.
TEST_F(PlayWiring, TheCameraMakesRoomForABigHat) {
  Character* body = player();
  ASSERT_TRUE(body);
  auto* addons = body->getComponent<CharacterAddons>();
  ASSERT_TRUE(addons);
  ASSERT_FALSE(addons->cats.empty());
  // The hook is a callable that stays empty until an installer fills it. Calling it while empty
  // would throw, hence the assert first.
  ASSERT_TRUE(PlayerLooksHooks::currentAddon);
  const eng::Camera* camera = eng::Camera::main(engine);
  ASSERT_TRUE(camera);
  addons->cats[0].current = 0;
  // The camera follows over frames, so each measurement waits for it to react to the addon just
  // chosen.
  frames(3);
  const glm::vec3 bare = body->object()->inverseTransformPoint(camera->object()->position());
  addons->cats[0].current = 1;  // the cap counts as a big hat
  EXPECT_EQ(PlayerLooksHooks::currentAddon(*body, 0), 1);
  frames(3);
  const glm::vec3 capped = body->object()->inverseTransformPoint(camera->object()->position());
  EXPECT_GT(capped.y, bare.y + 0.1f) << "the camera's focus rises over the hat";
}

TEST_F(PlayWiring, AFollowersHealthLineShowsItsWounds) {
  CharacterAI* a = bot("Friend", 3);
  ASSERT_TRUE(a);
  CharacterAI* foe = bot("Foe", -3);
  ASSERT_TRUE(foe);
  // Having the player as leader is what puts this bot in the label. The foe gets no leader, and
  // the expected text accordingly has a single line.
  a->setLeader(player());
  // Without this the spawn immunity would swallow the hit. A hit of 40 then leaves 60, which is
  // both the health checked and the number in the label.
  a->body()->spawnImmunityTimeLeft = 0;
  a->body()->applyDamage_offline(foe->body(), 40, ItemType::WP_Ak47);
  frames(2);
  const eng::Object* labels = engine.find("LeftScreenLabels");
  ASSERT_TRUE(labels);
  EXPECT_FLOAT_EQ(a->body()->health, 60);
  EXPECT_EQ(labels->getComponent<eng::ui::Text>()->text(), "SUPPORT: 60HP \n") << "the line shows the health after the hit";
}

// The survival code reaches the player's sound through a hook, so this checks that the installers
// connected the two. The source is silent beforehand, which ties the playing state afterwards to
// the hook call.
TEST_F(PlayWiring, PlacingABuildingPieceSoundsThePlayersHammer) {
  ASSERT_TRUE(survivalHooks().playHammerHit);
  // The character holds its audio through a more general type, so the cast is needed to reach the
  // sound source. It gives null if another kind was installed.
  auto* audio = dynamic_cast<CharacterAudio*>(player()->chrAudio.get());
  ASSERT_TRUE(audio);
  ASSERT_TRUE(audio->audioFX);
  EXPECT_FALSE(audio->audioFX->isPlaying());
  survivalHooks().playHammerHit();
  EXPECT_TRUE(audio->audioFX->isPlaying());
}

TEST_F(PlayWiring, TheSeaIsASurfaceOnTheWaterLayerThatStopsNothing) {
  const float level = System_Water::getWaterLevel();
  const glm::vec3 p = player()->object()->position();
  eng::RaycastHit hit;
  // The mask 1u << 4 lets the ray hit layer 4 only, so ground or objects above the sea cannot
  // answer in its place. The ray starts 20 above the water and is 100 long, which leaves ample
  // reach.
  ASSERT_TRUE(eng::physics(engine).raycast({p.x + 40, level + 20, p.z}, {0, -1, 0}, &hit, 100, 1u << 4))
      << "the water probe's rays find the sea";
  EXPECT_NEAR(hit.point.y, level, 0.05f);
  EXPECT_EQ(hit.object()->layer(), 4);
  // A body dropped on the sea sinks through it.
  eng::Object* ball = engine.createObject("Ball");
  // Dropped from 2 above the level for 60 frames, or one second. At a gravity of 9.81 free fall
  // covers about 4.9 in that time, well past the limit of 0.5 below the surface, whereas a solid
  // sea would hold the ball about its radius above it.
  ball->setPosition({p.x + 40, level + 2, p.z});
  ball->addComponent<eng::SphereCollider>()->setRadius(0.3f);
  ball->addComponent<eng::Rigidbody>();
  frames(60);
  EXPECT_LT(ball->position().y, level - 0.5f);
}

// The object needs both a Weapon and the registering component, whose index names its slot in the
// table. A template with neither is refused with false.
TEST_F(PlayWiring, AVehiclePackagesWeaponJoinsTheWeaponTable) {
  ASSERT_TRUE(VehicleContentHooks::registerWeapon);
  eng::Object* gun = engine.createTemplate("PackageGun");
  gun->addComponent<Weapon>()->itemType = ItemType::WP_Ak47;
  gun->addComponent<RegisterWeaponOnWeaponsManager>()->forceNetworkedIndex = 40;
  EXPECT_TRUE(VehicleContentHooks::registerWeapon(gun));
  WeaponManager* table = WeaponManager::Singleton.get();
  ASSERT_TRUE(table);
  // Slot 40 exists only if there are at least 41 entries, so the size is asserted before the index
  // is used. The entry is the template's own Weapon and not a copy.
  ASSERT_GT(table->weapons.size(), 40u);
  EXPECT_EQ(table->weapons[40].get(), gun->getComponent<Weapon>());
  EXPECT_FALSE(VehicleContentHooks::registerWeapon(engine.createTemplate("JustAModel")));
}

TEST_F(PlayWiring, MountingAGunPutsThePlayersItemAway) {
  Turret* turret = WeaponManager::instantiateTurret(ItemType::WP_Turret1);
  ASSERT_TRUE(turret);
  // Starts with item 0 selected, so that the change to -1, meaning no item, is caused by mounting.
  System_Characters::activeItem = 0;
  player()->mountToGun(turret);
  EXPECT_EQ(System_Characters::activeItem, -1);
  EXPECT_EQ(System_Characters::activeItemType, ItemType::None);
}

// The play scene's start scripts of a downloaded map, and #include of a
// script inside a downloaded bundle, with the game's content layer.
class PlayWithBundles : public PlayGame {
 protected:
  // Only the downloads are prepared here. The tests call startGame themselves, so the bundles are
  // in place before the map loads and looks for them.
  PlayWithBundles() {
    content_test::store("http://cdn/m/island.zip", {1});
    // Kept as a member because onMenuReady must state the checksum of exactly these bytes.
    // start.txt defines a function to be called by name, while lib.txt is a bare statement, since
    // an include is placed inside a function body.
    scripts_ = content_test::servedScriptBundle(
        {{"start.txt", "void Begin() { printf(\"start script of \" + \"the island\"); }"},
         {"lib.txt", "printf(\"included from the bundle\");"}});
    content_test::store("http://cdn/s/start.class", scripts_);
  }
  // The catalogue as the menu would have fetched it: the island with its
  // start script, and the script bundle with its checksum.
  void onMenuReady() override {
    CatalogueRules rules;
    rules.applicationIdentifier = "com.example.islandsandbox";
    // The scene name must equal the fixture's default map, or the start script would belong to a
    // map that is not played. The script entry reads as bundle, file and function: start.class,
    // then start.txt, then Begin.
    CatalogueParse parsed = parseCatalogue(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalogue>\n<map><sceneName>RandomIsland-1234</sceneName>"
        "<package_map>http://cdn/m/island.zip</package_map>"
        "<runScriptOnSceneStart>s/start.class/start.txt::Begin</runScriptOnSceneStart></map>\n"
        "<package><alias>scripts</alias><class>http://cdn/s/start.class</class><class_checksum>" +
            content_test::md5Of(scripts_) + "</class_checksum></package>\n</catalogue>\n",
        rules);
    BundlesManager::Singleton()->allAvailableMaps = std::move(parsed.maps);
    BundlesManager::Singleton()->allAvailablePacks = std::move(parsed.packs);
    // Drops what the menu logged, so the lines printed later come from loading the map.
    log.clear();
  }
  content_test::Bytes scripts_;
};

// The test runs no script of its own; the one expected line comes from starting the scene, and a
// second run of the start script would fail the comparison.
TEST_F(PlayWithBundles, TheMapsStartScriptsRunWhenThePlaySceneStarts) {
  ASSERT_TRUE(startGame());
  EXPECT_EQ(printedIn(log), (Lines{"start script of the island"}));
}

TEST_F(PlayWithBundles, IncludeReadsAScriptInsideADownloadedBundle) {
  ASSERT_TRUE(startGame());
  // The leading line break puts #include at the start of its own line within the test function.
  // The order of the output shows that the included text runs where it stands, before the rest of
  // the body. The start script's line is absent because run clears the log.
  EXPECT_EQ(run("\n#include s/start.class/lib.txt\nprintf(\"after\");"), (Lines{"included from the bundle", "after"}));
  EXPECT_FALSE(log.contains(L::Error, "Failed to open include file"));
}

// ./play --script: the content layer's source with the catalogue the data
// folder cached, so an included script of a downloaded bundle is read, and
// one the catalogue does not vouch for is not.
class ScriptCommandBundles : public BuiltinTest {
 protected:
  ScriptCommandBundles() { eng::files::setDataFolder(dataDir.path()); }
  // The script source is removed before the content layer it reads from, and the data folder is
  // released last. The temporary folder itself goes after this body, when the members are
  // destroyed.
  ~ScriptCommandBundles() override {
    uninstallContentScriptSource();
    uninstallContent();
    eng::files::setDataFolder({});
  }
  testing_support::TempDir dataDir;
};

TEST_F(ScriptCommandBundles, IncludeReadsABundleTheCachedCatalogueVouchesFor) {
  const content_test::Bytes lib = content_test::servedScriptBundle({{"helpers.txt", "printf(\"helper\");"}});
  content_test::store("http://cdn/s/lib.class", lib);
  // This bundle is stored like the first but left out of the catalogue, so being downloaded is not
  // enough for an include to read it.
  content_test::store("http://cdn/s/stray.class", content_test::servedScriptBundle({{"helpers.txt", "printf(\"stray\");"}}));
  ASSERT_TRUE(BundlesManager::writeXMLToCache(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalogue>\n<map><sceneName>Cove</sceneName></map>\n"
      "<package><alias>lib</alias><class>http://cdn/s/lib.class</class><class_checksum>" +
      content_test::md5Of(lib) + "</class_checksum></package>\n</catalogue>\n"));
  // Comes after the catalogue is written, because installing is the step that takes up the cached
  // copy.
  installContentScriptSourceWithCachedCatalogue();
  const auto path = dataDir.path() / "map.txt";
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // on disk before the command opens it.
  std::ofstream(path) << "void Main() {\n#include s/lib.class/helpers.txt\n#include s/stray.class/helpers.txt\nprintf(\"after\");\n}\n";
  // The include that fails is logged as an error, yet the run goes on to the last line and still
  // ends with status 0.
  EXPECT_EQ(SVM::runScriptCommand(engine, {path.string(), "", 100}), 0);
  EXPECT_EQ(printed(), (Lines{"helper", "after"}));
  EXPECT_TRUE(log.contains(L::Error, "Failed to open include file s/stray.class/helpers.txt!"));
}

}  // namespace
}  // namespace script_api_test
