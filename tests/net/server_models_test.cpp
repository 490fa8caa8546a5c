// The server's models against a loopback HTTP server and a real data folder:
// a served archive becomes ready, shows on its element and has colliders; a
// cache with the same MD5 makes no request and a stale one is fetched again;
// a wrong digest is retried and given up; unsafe names and archives write
// nothing outside "Maps"; the download label follows the mean progress.
#include "net/model_archives.h"

#include "net/game_server_messages.h"
#include "net/net_phys_models_manager.h"
#include "net/network_settings.h"
#include "net/server_info.h"
#include <thread>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/fake_http_server.h"
#include "engine/io/http_service.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/renderer.h"
#include "modes/modes_hooks.h"
#include "modes/net_element.h"
#include "net/download_loading_ui.h"
#include "net/game_client_install.h"
#include "net/master_replies.h"
#include "net/net_element_model_setter.h"
#include "net/net_game.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using net::NetGame;
using net::NetModel;
using testing_support::FakeRoute;
namespace fs = std::filesystem;

// Each test gets its own data folder, loopback server and engine, but the game client is a
// singleton, so it is reset both before and after a test. The members exist before the constructor
// body runs and outlive the destructor body, which is why the folder's path can be used here and
// why the reset still finds a living engine.
class ServerModels : public ::testing::Test {
 protected:
  ServerModels() {
    net_test::resetNetworkClient();
    net::installGameClient();
    eng::files::setDataFolder(dataDir.path());
  }
  ~ServerModels() override {
    // This cap is static and one test lowers it to 100 bytes. Without putting back 256 MiB, tests
    // that run later in the same process would see their archives refused.
    NetModel::maxUnpackedBytes = 256u * 1024u * 1024u;
    net_test::resetNetworkClient();
    ModesNetHooks::reset();
    eng::files::setDataFolder({});
  }

  NetGame& game() { return NetGame::Singleton(); }
  void frame(float dt = 1.0f / 60.0f) { engine.step(dt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Frames (letting the loopback server answer between them) until done.
  template <class F>
  bool runUntil(F done, int maxFrames, float dt = 1.0f / 60.0f) {
    // The condition is checked before each frame, so one that already holds costs no frame, and
    // once more after the loop, so that a change made by the last frame still counts. Running out
    // of frames returns false instead of hanging the test.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      eng::http().pollAll(1);
      frame(dt);
    }
    return done();
  }
  // Registers a model and runs its routine to its end (ready or given up).
  NetModel& load(int id, const std::string& url, const eng::Md5Digest& md5, float dt = 1.0f / 60.0f) {
    // Giving up ends the wait as well, so a caller has to check isReady() or bFailed itself. The
    // limit is in frames, so dt decides how much game time it covers: 3000 frames are 50 s at 1/60
    // and 300 s at 0.1.
    NetModel* m = game().registerModel(id, url, md5);
    EXPECT_NE(m, nullptr);
    EXPECT_TRUE(runUntil([&] { return m->bReady || m->bFailed; }, 3000, dt)) << url;
    return *m;
  }
  // Returns the very bytes that are served, so the caller can take the digest from them. Entries
  // that cannot be packed give an empty archive and an empty body.
  std::vector<uint8_t> serve(const std::string& path, const net_test::Entries& entries) {
    std::vector<uint8_t> zip = net_test::zipOf(entries);
    server.route(path, FakeRoute{.body = std::string(zip.begin(), zip.end())});
    return zip;
  }
  fs::path maps() const { return dataDir.path() / "Maps"; }
  // Every file under the data folder, relative to it.
  std::vector<std::string> filesOnDisk() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dataDir.path()))
      if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dataDir.path()).string());
    // Directory iteration has no fixed order, so the list is sorted to be comparable with a
    // literal one. The order is by byte: "Maps/box7.zip" comes before "Maps/box7/box.mtl" because
    // '.' is less than '/', and "BOX.OBJ" comes before "box.mtl".
    std::sort(out.begin(), out.end());
    return out;
  }

  // Members are destroyed in reverse order: the engine goes first, while the log, the server and
  // the folder still exist.
  testing_support::TempDir dataDir;
  testing_support::FakeHttpServer server;
  eng::LogCapture log;
  eng::Engine engine;
};

TEST_F(ServerModels, AServedArchiveBecomesReadyShowsOnItsElementAndGetsColliders) {
  const auto zip = serve("/models/box7.zip", net_test::boxEntries());
  NetElement* element = NetElement::registerNetElementByID(engine, 5);
  element->setElementPosition(4, 0, 2);
  // The element asks for model 3 before any model has been registered. The setter component must
  // stay on the element over the frames that follow and do its work once the model is there.
  element->setElementModel(3);
  frames(3);
  EXPECT_NE(element->object()->getComponent<net::NetElementModelSetter>(), nullptr) << "waits for model 3";

  NetModel& model = load(3, server.url("/models/box7.zip"), net_test::digestOf(zip));
  ASSERT_TRUE(model.isReady());
  EXPECT_EQ(model.object()->name(), "ModelCache3");
  EXPECT_TRUE(log.contains("PATH:" + server.url("/models/box7.zip") + ",NAME:box7.zip"));
  EXPECT_TRUE(log.contains("Zip file 0 is box.mtl"));
  EXPECT_TRUE(log.contains("Zip file 1 is box.obj"));
  EXPECT_EQ(filesOnDisk(), (std::vector<std::string>{"Maps/box7.zip", "Maps/box7/box.mtl", "Maps/box7/box.obj"}));
  EXPECT_EQ(eng::files::readAll(maps() / "box7.zip"), zip);
  EXPECT_EQ(model.unpackedPath, (maps() / "box7").string() + "/");

  // The template: inactive under the model, a mesh collider on each renderer.
  ASSERT_TRUE(model.cachedObject.alive());
  EXPECT_FALSE(model.cachedObject->activeSelf());
  EXPECT_EQ(model.cachedObject->parent(), model.object());
  std::vector<eng::MeshCollider*> colliders;
  // The template is inactive, so the search has to be told to include inactive objects. The search
  // for renderers further down does without the flag, because the copy on the element is active.
  model.cachedObject->getComponentsInChildren<eng::MeshCollider>(colliders, true);
  ASSERT_EQ(colliders.size(), 1u);
  ASSERT_NE(colliders[0]->mesh(), nullptr);
  // The box has 12 triangles of 3 indices each, which makes 36.
  EXPECT_EQ(colliders[0]->mesh()->indices.size(), 36u);

  // The element wears a copy with an identity local pose; its setter is gone.
  frames(2);
  EXPECT_EQ(element->object()->getComponent<net::NetElementModelSetter>(), nullptr);
  ASSERT_EQ(element->object()->childCount(), 1);
  eng::Object* shown = element->object()->child(0);
  EXPECT_TRUE(shown->activeInHierarchy());
  EXPECT_EQ(shown->localPosition(), glm::vec3(0.0f));
  // With a local position of zero, the copy stands exactly where the element was put.
  EXPECT_EQ(shown->position(), glm::vec3(4, 0, 2));
  std::vector<eng::MeshRenderer*> renderers;
  shown->getComponentsInChildren<eng::MeshRenderer>(renderers);
  EXPECT_EQ(renderers.size(), 1u);
  EXPECT_FLOAT_EQ(game().estimateDownloadProgress(), 1.0f);
}

TEST_F(ServerModels, ACacheWithTheSameDigestIsUsedAndAStaleOneIsFetchedAgain) {
  const auto zip = serve("/m/tree7.zip", net_test::boxEntries());
  struct Case {
    const char* name;
    std::optional<std::vector<uint8_t>> cached;  // the archive already in "Maps"
    int requests;
  };
  const std::vector<Case> cases = {
      {"nothing cached", std::nullopt, 1},
      {"the same archive cached", zip, 0},
      {"a stale archive cached", net_test::zipOf({{"box.obj", net_test::bytesOfText("o Old\n")}}), 1},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, so that the cache holds just what this case puts there.
    fs::remove_all(maps());
    if (c.cached) {
      ASSERT_TRUE(eng::files::createDirectories(maps()));
      ASSERT_TRUE(eng::files::writeAll(maps() / "tree7.zip", *c.cached));
    }
    // The server's hit count runs on through all the cases, so each one compares the difference. A
    // new id per case makes sure that the result belongs to a model registered here.
    const int before = server.hits("/m/tree7.zip");
    NetModel& model = load(++id, server.url("/m/tree7.zip"), net_test::digestOf(zip));
    EXPECT_TRUE(model.isReady());
    EXPECT_EQ(server.hits("/m/tree7.zip") - before, c.requests);
    // Whichever way the model became ready, the served archive is what must be in "Maps" at the
    // end; in the stale case this proves that the old file was replaced.
    EXPECT_EQ(eng::files::readAll(maps() / "tree7.zip"), zip);
  }
}

TEST_F(ServerModels, AWrongDigestIsRetriedOnTheScheduleAndGivenUpAfterTenFailures) {
  struct Wait {
    int failures;
    float seconds;
  };
  // The delays do not simply grow: four failures wait 10 s, five wait 6 s. They are whole seconds,
  // which a float holds exactly, so comparing with EXPECT_EQ is fine.
  for (const Wait& w : {Wait{0, 1}, Wait{1, 1}, Wait{2, 3}, Wait{3, 5}, Wait{4, 10}, Wait{5, 6}, Wait{9, 10},
                        Wait{10, 1}, Wait{11, 2}})
    EXPECT_EQ(NetModel::retryDelaySeconds(w.failures), w.seconds) << w.failures << " failures";

  const auto zip = serve("/m/box.zip", net_test::boxEntries());
  eng::Md5Digest wrong = net_test::digestOf(zip);
  // Flips all the bits of one byte, so the digest is certain to differ from that of the served
  // archive, however often it is fetched.
  wrong[0] ^= 0xff;
  // The longer step keeps the retries within the frame limit of load(). The waits after one to
  // five failures alone add up to 1 + 3 + 5 + 10 + 6 = 25 s, which is 250 frames at 0.1 s but 1500
  // at 1/60.
  NetModel& model = load(1, server.url("/m/box.zip"), wrong, 0.1f);
  EXPECT_TRUE(model.bFailed);
  EXPECT_FALSE(model.isReady());
  // Each failure costs one request, so the hits equal the number of failures allowed.
  EXPECT_EQ(server.hits("/m/box.zip"), NetModel::kMaxFailures);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "failed 10 times"));
  EXPECT_FALSE(eng::files::exists(maps() / "box.zip")) << "a download with the wrong digest is never written";
  EXPECT_FLOAT_EQ(game().estimateDownloadProgress(), 1.0f) << "a model given up is waited for no longer";
}

TEST_F(ServerModels, UnsafeNamesAndBadArchivesAreRefusedAndWriteNothingOutsideTheirFolder) {
  const std::string obj = net_test::boxObj();
  struct Case {
    const char* name;
    std::string path;  // served here; the URL is the server's for it unless `url` is set
    std::string url;
    net_test::Entries entries;
    bool ready;
    std::vector<std::string> files;  // every file of the data folder afterwards
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"an entry that climbs out is refused, the rest unpacks", "/a.zip", "",
       {{"../../evil.obj", net_test::bytesOfText(obj)}, {"box.mtl", net_test::bytesOfText(net_test::kBoxMtl)},
        {"box.obj", net_test::bytesOfText(obj)}},
       true, {"Maps/a.zip", "Maps/a/box.mtl", "Maps/a/box.obj"}, "Zip file 0 is ../../evil.obj"},
      {"an upper-case .OBJ is the model", "/up.zip", "", net_test::boxEntries("BOX.OBJ"), true,
       {"Maps/up.zip", "Maps/up/BOX.OBJ", "Maps/up/box.mtl"}, "Zip file 1 is BOX.OBJ"},
      {"an archive name with a path is refused", "", "http://127.0.0.1:1/m/..%2F..%2Fevil.zip", {}, false, {},
       "is no plain file name"},
      {"a URL that is not http is refused", "", "file:///etc/box.zip", {}, false, {}, "is not http or https"},
      {"an OBJ that holds no model", "/junk.zip", "", {{"junk.obj", net_test::bytesOfText("this is no model\n")}},
       false, {"Maps/junk.zip", "Maps/junk/junk.obj"}, "holds no model"},
      {"an archive without an OBJ", "/plain.zip", "", {{"readme.txt", net_test::bytesOfText("hi")}}, false,
       {"Maps/plain.zip", "Maps/plain/readme.txt"}, "holds no OBJ file"},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(maps());
    eng::Md5Digest digest{};
    // Cases without a path have nothing to serve; their URL is refused before any file is written,
    // as their empty file lists show.
    if (!c.path.empty()) digest = net_test::digestOf(serve(c.path, c.entries));
    // A capture of its own for each case, so that the message looked for and the count of errors
    // do not pick up lines from earlier cases.
    eng::LogCapture caseLog;
    NetModel& model = load(++id, c.url.empty() ? server.url(c.path) : c.url, digest);
    EXPECT_EQ(model.isReady(), c.ready);
    EXPECT_EQ(model.bFailed, !c.ready);
    // The whole data folder is compared, not just the unpack folder, because that is where a
    // climbing entry would show: "../../evil.obj" taken from "Maps/a/" would land as "evil.obj"
    // beside "Maps".
    EXPECT_EQ(filesOnDisk(), c.files);
    EXPECT_TRUE(caseLog.contains(c.logged)) << c.logged;
    EXPECT_LE(caseLog.count(eng::LogLevel::Error), 1) << "one error line at most";
  }

  // An archive that is no ZIP, and one that unpacks to more than the cap.
  const std::string text = "not an archive";
  server.route("/broken.zip", FakeRoute{.body = text});
  const std::vector<uint8_t> textBytes(text.begin(), text.end());
  // The digest matches the served text, so the download itself is accepted and the failure comes
  // from reading it as a ZIP.
  EXPECT_FALSE(load(++id, server.url("/broken.zip"), net_test::digestOf(textBytes)).isReady());
  EXPECT_TRUE(log.contains("Error - zip file loading exception for " + (maps() / "broken.zip").string()));
  // The OBJ text of the box alone is longer than 100 bytes, so an otherwise good archive goes over
  // the cap, and no unpack folder may be left behind. The destructor restores the cap.
  NetModel::maxUnpackedBytes = 100;
  const auto big = serve("/big.zip", net_test::boxEntries());
  EXPECT_FALSE(load(++id, server.url("/big.zip"), net_test::digestOf(big)).isReady());
  EXPECT_TRUE(log.contains("unpacks to more than 100 bytes"));
  EXPECT_FALSE(fs::exists(maps() / "big"));
}

TEST_F(ServerModels, TheDownloadLabelShowsTheMeanProgressAndFadesWhenAllAreReady) {
  // The percentage is cut, not rounded: 45.6 shows as 45, and 99.9 as 99, so the label does not
  // claim 100% early.
  EXPECT_EQ(net::UIMyDownloadLoading::labelFor(0.456f), "DOWNLOADING: 45%");
  EXPECT_EQ(net::UIMyDownloadLoading::labelFor(0.999f), "DOWNLOADING: 99%");
  EXPECT_FLOAT_EQ(game().estimateDownloadProgress(), 1.0f) << "nothing pending";
  // Models whose routine ends at once (no URL: refused), their state then set
  // by hand: two still loading, one ready.
  std::vector<NetModel*> m;
  for (int i = 0; i < 3; ++i) m.push_back(game().registerModel(i, "", {}));
  net::UIMyDownloadLoading* label = net::UIMyDownloadLoading::create(engine);
  frame();
  EXPECT_FLOAT_EQ(game().estimateDownloadProgress(), 1.0f) << "refused models hold nothing back";
  // Models given up are left out of the mean, so clearing the flag makes them count as loading
  // again. Their routines have already ended, so nothing overwrites the values set here.
  for (NetModel* model : m) model->bFailed = false;
  m[0]->progress = 0.2f;
  m[1]->progress = 0.6f;
  m[2]->bReady = true;
  // The mean covers the two pending models, (0.2 + 0.6) / 2 = 0.4. Counting the ready one as 1
  // would give 0.6.
  EXPECT_NEAR(game().estimateDownloadProgress(), 0.4f, 1e-6);
  frame();
  EXPECT_TRUE(label->container->activeSelf());
  EXPECT_EQ(label->txt->text(), "DOWNLOADING: 40%");
  EXPECT_EQ(label->txt->color().a, 1.0f);

  m[0]->bReady = m[1]->bReady = true;
  // 120 frames of 1/60 s are 2 s, half of a 4 s fade. The 125 frames after that bring it to 245,
  // five more than the 240 the fade needs, which leaves room for rounding.
  frames(120);
  EXPECT_NEAR(label->txt->color().a, 0.5f, 0.02f) << "half faded after 2 s";
  EXPECT_TRUE(label->container->activeSelf());
  frames(125);
  EXPECT_FALSE(label->container->activeSelf()) << "hidden once faded out";

  engine.destroyImmediate(m[0]->object());
  EXPECT_EQ(game().models.size(), 2u) << "a destroyed model leaves the list";
}

// The whole way from the game server: its events register the model (67),
// dress element 5 with it (69), place the element (68) and spawn a physics
// object (48); the player-state packets acknowledge them.
TEST_F(ServerModels, TheGameServersEventsRegisterShowAndPlaceAModelOnAnElement) {
  net_test::FakeGameServer udp("127.0.0.1");
  ASSERT_TRUE(udp.open());
  // Set before BeginConnect, since the room is given a port but no address.
  net::NetworkSettings::MASTER_IP = "127.0.0.1";
  auto room = std::make_shared<net::ServerInfo>();
  room->port = udp.port();
  room->map = "RandomIsland-5";
  room->netGameType = MultiGameType::ENDLESS_DM;
  auto update = [&](bool expectDatagram) {
    // A datagram sent over loopback may not be readable at once, so this yields until the socket
    // has data. The limit on tries lets a lost datagram fail in a later check instead of blocking
    // here.
    for (int i = 0; expectDatagram && i < 10000 && game().link.socket().available() < 1; ++i) std::this_thread::yield();
    game().updateNetGame(0.05f);
  };
  game().BeginConnect(room);
  update(false);
  ASSERT_TRUE(udp.receive().has_value());
  ASSERT_TRUE(udp.send(net_test::connectedMessage("RandomIsland-5", 7)));
  update(true);
  update(false);
  ASSERT_EQ(NetGame::state(), net::NetGameState::Playing);
  // Must come before the events: the spawn event (48) names template 1, and without a manager
  // there is no template to copy.
  net::NetPhysModelsManager::createWithStandIns(engine);

  const auto zip = serve("/maps/crate5.zip", net_test::boxEntries());
  // The registration carries the model id, the URL and then the digest, byte by byte. It comes
  // first in the block, ahead of the event that puts model 3 on element 5.
  net_test::Ev registration(67);
  registration.u16(3).str(server.url("/maps/crate5.zip"));
  for (uint8_t b : net_test::digestOf(zip)) registration.u8(b);
  const net_test::Events events{1,
                                {registration, net_test::Ev(69).u16(5).u16(3), net_test::Ev(68).u16(5).vec(7, 1, -2),
                                 net_test::Ev(48).u16(11).u8(1).half(0).half(3).half(0)}};
  ASSERT_TRUE(udp.send(net_test::stateMessage(net_test::stateBody(0, {}, events))));
  update(true);
  // The block starts at event number 1 and holds four events, so the last one is 1 + 4 - 1 = 4.
  EXPECT_EQ(game().lastAckedServerEvent, 4);
  EXPECT_TRUE(log.contains("PHYS SPAWN RECEIVED"));
  ASSERT_NE(game().findNetPhysObj(11), nullptr);

  // The test never creates element 5 itself; the events have to register it.
  NetElement* element = NetElement::getNetElementByID(5);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->object()->name(), "Element5");
  EXPECT_EQ(element->object()->position(), glm::vec3(7, 1, -2));
  NetModel* model = game().findModelForID(3);
  ASSERT_NE(model, nullptr);
  // The archive still has to be fetched and unpacked after the events are read, so the copy
  // appears on the element some frames later.
  ASSERT_TRUE(runUntil([&] { return element->object()->childCount() == 1; }, 600));
  EXPECT_TRUE(model->isReady());
  EXPECT_EQ(element->object()->child(0)->position(), glm::vec3(7, 1, -2));
  EXPECT_EQ(server.hits("/maps/crate5.zip"), 1);

  // The next player-state packet acknowledges the four events.
  udp.drain();
  game().timeSinceNextPacket = 0;
  update(false);
  const auto packets = udp.drain();
  ASSERT_FALSE(packets.empty());
  const std::vector<uint8_t>& p = packets.back();
  // The packet ends with the acknowledged event number, 16 bits with the low byte first, and then
  // the count of simulated physics objects. For event 4 and no objects the last three bytes are 4,
  // 0, 0.
  EXPECT_EQ(p[p.size() - 3] | p[p.size() - 2] << 8, 4);
  EXPECT_EQ(p.back(), 0) << "this client simulates no physics object";
}

}  // namespace
