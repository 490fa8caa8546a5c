// What the server's objects cost a frame on one core: 32 network players
// following their targets (without their own animation) and their ground
// rays, cast together as the frame does after its late updates, 200 eased physics
// objects, both physics blocks of 64 objects, and the one frame of a server
// model's import that does the most work (a 5,000-triangle OBJ).

#include "bench_net_bodies.h"
#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/body/figure.h"
#include "characters/looks/character_animator.h"
#include "engine/engine.h"
#include "engine/io/obj_model.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_data/obj_import.h"
#include "net/binary_utils.h"
#include "net/net_game.h"
#include "net/net_phys_models_manager.h"
#include "net/net_player.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_NetPlayers32Frame(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  std::vector<net::NetPlayer*> players;
  for (int i = 0; i < 32; ++i) players.push_back(net_bench::figureNetPlayer(engine, {i * 3.0f, 0, 0}));
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < players.size(); ++i) {
      net::NetPlayer* np = players[i];
      np->tgPos = {i * 3.0f + (frame % 120 < 60 ? 4.0f : -4.0f), 0, 0};
      np->tgYaw = frame % 90 < 45 ? 170.0f : -170.0f;
      np->step(1.0f / 60.0f);
    }
    net::NetPlayer::castGroundRays(engine);  // as the frame does after the late updates
  }
}
BENCHMARK(BM_NetPlayers32Frame);

void BM_EasedPhysObjects200(benchmark::State& state) {
  eng::Engine engine;
  std::vector<net::NetPhysObj*> objects;
  for (int i = 0; i < 200; ++i) {
    eng::Object* o = engine.createObject("Phys");
    o->setPosition({i * 2.0f, 0, 0});
    o->addComponent<eng::Rigidbody>()->setKinematic(true);
    auto* phys = o->addComponent<net::NetPhysObj>();
    phys->setTargetPos(i * 2.0f, 5, 0);
    phys->setTargetEU(0, 45, 0);
    objects.push_back(phys);
  }
  for (auto _ : state)
    for (net::NetPhysObj* phys : objects) phys->update();
}
BENCHMARK(BM_EasedPhysObjects200);

void BM_PhysBlocks64(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  net::NetPhysModelsManager::createWithStandIns(engine);
  net::NetGame& game = net::NetGame::Singleton();
  net::ByteWriter server;
  server.writeU8(64);
  for (int i = 0; i < 64; ++i) {
    game.netSpawnPhys(i, i % 3, static_cast<float>(i), 0, 0, 0, 0, 0);
    server.writeU16(static_cast<uint16_t>(i));
  }
  server.writeU8(64);
  for (int i = 0; i < 64; ++i) {
    server.writeU16(static_cast<uint16_t>(i));
    for (int v = 0; v < 4; ++v) net::BinaryUtils::writeHalfVec(server, static_cast<float>(i), 1, 2);
  }
  const std::vector<uint8_t> block(server.data(), server.data() + server.position());
  net::ByteWriter out;
  for (auto _ : state) {
    net::ByteReader reader(block);
    game.parsePhysState(reader);
    out.clear();
    game.sendPhysState(out);
    benchmark::DoNotOptimize(out.position());
  }
  net::NetGame::resetForTests();
}
BENCHMARK(BM_PhysBlocks64);

// A grid of 50 × 50 quads: 5,000 triangles.
std::string gridObj() {
  std::string text = "o Grid\n";
  for (int z = 0; z <= 50; ++z)
    for (int x = 0; x <= 50; ++x) text += "v " + std::to_string(x) + " 0 " + std::to_string(z) + "\n";
  for (int z = 0; z < 50; ++z)
    for (int x = 0; x < 50; ++x) {
      const int a = z * 51 + x + 1, b = a + 1, c = a + 51, d = c + 1;
      text += "f " + std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(b) + "\n";
      text += "f " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d) + "\n";
    }
  return text;
}

// The import frame of the loading routine: the OBJ parsed, the template made
// and copied under the model's object.
void BM_ModelImportFrame5000Triangles(benchmark::State& state) {
  eng::Engine engine;
  const std::string obj = gridObj();
  eng::Object* owner = engine.createObject("ModelCache1");
  for (auto _ : state) {
    std::optional<eng::ObjModel> model = eng::parseObjModel(obj, {});
    eng::Object* imported = eng::makeObjTemplate(engine, *model, "Grid", {});
    eng::Object* copy = engine.instantiateInactive(imported, owner);
    engine.destroyImmediate(imported);
    state.PauseTiming();
    engine.destroyImmediate(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ModelImportFrame5000Triangles)->Unit(benchmark::kMillisecond);

}  // namespace
