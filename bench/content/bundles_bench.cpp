// The bundle files' aims on one core: MD5 at 400 MB/s or more, the fast
// update check of 200 stored entries with kept digests within 1 ms, reading
// a 100 KB script out of a script bundle within 0.5 ms, and an event walked
// past 50 catalogue handlers of other events within 5 µs.

#include "content/bundle_coding.h"
#include "content/bundle_digests.h"
#include "content/bundle_names.h"
#include "content/bundles_manager.h"
#include "engine/bundle/bundle_packer.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/md5.h"
#include "engine/log.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A data folder of its own for the run, removed afterwards.
struct BenchData {
  BenchData() : folder(std::filesystem::temp_directory_path() / ("content-bench-" + std::to_string(::getpid()))) {
    eng::files::setDataFolder(folder);
  }
  ~BenchData() {
    eng::files::setDataFolder({});
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder;
};

// A content manager in an engine of its own, over that data folder, with the log kept quiet.
struct BenchManager {
  eng::LogCapture quiet;
  BenchData data;
  eng::Engine engine;
  BundlesManager& manager = *BundlesManager::Singleton();
};

Bytes randomBytes(std::size_t n) {
  std::mt19937 random(7);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

std::string md5Of(const Bytes& b) { return eng::md5Hex(b.data(), b.size()); }

void BM_Md5(benchmark::State& state) {
  const Bytes bytes = randomBytes(16u << 20);
  for (auto _ : state) benchmark::DoNotOptimize(eng::md5Hex(bytes.data(), bytes.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);

// A stored file hashed afresh each time (its kept digest forgotten).
void BM_Md5OfStoredFile(benchmark::State& state) {
  BenchData data;
  const std::filesystem::path file = data.folder / "Bundles/big.zip";
  const Bytes bytes = randomBytes(16u << 20);
  eng::files::writeAll(file, bytes);
  for (auto _ : state) {
    bundle_digests::forget(file);
    benchmark::DoNotOptimize(BundlesManager::CalculateMD5(file));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Md5OfStoredFile)->Unit(benchmark::kMillisecond);

void BM_FastUpdateCheckOf200Entries(benchmark::State& state) {
  BenchManager bench;
  BundlesManager& manager = bench.manager;
  std::string doc = "<catalogue>";
  for (int i = 0; i < 200; ++i) {
    const std::string name = "http://content.example:8001/maps/map" + std::to_string(i) + ".zip";
    const Bytes bytes = randomBytes(4096 + static_cast<std::size_t>(i));
    eng::files::writeAll(*bundle_names::constructBundleZipPath(bundle_names::sanitizeBundleName(name)), bytes);
    doc += "<map><sceneName>Map" + std::to_string(i) + "</sceneName><package_map>" + name +
           "</package_map><package_map_checksum_android>" + md5Of(bytes) + "</package_map_checksum_android></map>";
  }
  manager.allAvailableMaps = parseCatalogue(doc + "</catalogue>", CatalogueRules{}).maps;
  auto check = [&] {
    const eng::RoutineHandle h = manager.startRoutine(manager.checkForRequiredUpdatesAndRefreshDataFromNet_coro(true));
    return h;
  };
  check();  // the digests are kept from here on
  bench.engine.step(1.0f / 60);
  for (auto _ : state) {
    const eng::RoutineHandle h = check();  // the whole check runs inside the call
    state.PauseTiming();
    bench.engine.step(1.0f / 60);  // its closing frame and log line
    if (h.running()) state.SkipWithError("the fast check did not end in its frame");
    bench.quiet.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FastUpdateCheckOf200Entries)->Unit(benchmark::kMicrosecond);

void BM_ReadAllText100KB(benchmark::State& state) {
  BenchManager bench;
  BundlesManager& manager = bench.manager;
  std::string script;
  while (script.size() < 100 * 1024) script += "void F" + std::to_string(script.size()) + "() { x = x + 1; }\n";
  auto zip = eng::bundle::writeZip({{"big.txt", Bytes(script.begin(), script.end())}, {"small.txt", Bytes(10, 'a')}});
  BundleCoding::Descrypt(*zip);
  const std::string name = "http://content.example:8001/s/big.class";
  eng::files::writeAll(*bundle_names::constructBundleZipPath(bundle_names::sanitizeBundleName(name)), *zip);
  manager.allAvailablePacks = parseCatalogue("<c><package><class>" + name + "</class><class_checksum>" + md5Of(*zip) +
                                                 "</class_checksum></package></c>",
                                             CatalogueRules{})
                                  .packs;
  if (manager.readAllText("s/big.class/big.txt", true).size() != script.size()) state.SkipWithError("no script read");
  for (auto _ : state) benchmark::DoNotOptimize(manager.readAllText("s/big.class/big.txt", true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}
BENCHMARK(BM_ReadAllText100KB)->Unit(benchmark::kMicrosecond);

void BM_PostGenericEventPast50Handlers(benchmark::State& state) {
  BenchManager bench;
  BundlesManager& manager = bench.manager;
  std::string doc = "<c>";
  for (int i = 0; i < 50; ++i)
    doc += "<eventHandler><handlerBody/><eventName>onOtherEvent" + std::to_string(i) +
           "</eventName><script>void H() { }</script></eventHandler>";
  manager.allAvailableHandlers = parseCatalogue(doc + "</c>", CatalogueRules{}).handlers;
  if (manager.allAvailableHandlers.size() != 50) state.SkipWithError("not 50 handlers");
  for (auto _ : state) manager.postGenericEvent("onPlayerKilled", {}, {}, 0);
}
BENCHMARK(BM_PostGenericEventPast50Handlers)->Unit(benchmark::kMicrosecond);

}  // namespace
