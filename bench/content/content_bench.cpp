// The content layer's aims on one core: a 500-map catalogue parsed in 5 ms
// within 2 MB, a 100-step condition script in 0.5 ms, the scrambler at 1 GB/s
// or more, and a query over 500 maps in 2 µs. The parse's memory is the peak
// of heap bytes held during one parse, its result included, counted at
// malloc below.

#include "content/bundle_coding.h"
#include "content/bundles_manager.h"
#include "content/catalogue_lists.h"
#include "content/catalogue_reader.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "script/builtins.h"
#include "script/script_thread.h"
#include "script/script_value.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <string>

namespace {

// Live and peak heap bytes while counting is on. Every allocation of the
// process goes through malloc (operator new and the XML parser's own), so
// malloc itself is counted.
std::atomic<bool> g_counting{false};
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void added(void* p) {
  if (!p || !g_counting.load(std::memory_order_relaxed)) return;
  const long long size = static_cast<long long>(malloc_usable_size(p));
  const long long live = g_live.fetch_add(size) + size;
  long long peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
}

void removed(void* p) {
  if (p && g_counting.load(std::memory_order_relaxed)) g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}

}  // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  added(p);
  return p;
}
void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  added(p);
  return p;
}
void* realloc(void* old, size_t size) {
  removed(old);
  void* p = __libc_realloc(old, size);
  added(p ? p : (size == 0 ? nullptr : old));
  return p;
}
void free(void* p) {
  removed(p);
  __libc_free(p);
}
}

namespace {

// 500 maps as the content server lists them: names, bundles with their
// digests, a mode, team sizes, an image and a few flags each.
std::string catalogueOf500Maps() {
  std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalogue>\n";
  for (int i = 0; i < 500; ++i) {
    const std::string n = std::to_string(i);
    s += "  <map>\n    <sceneName>Map" + n + "</sceneName>\n    <displayName>Map number " + n + "</displayName>\n";
    s += "    <package_map>http://content.example:8001/maps/map" + n + ".zip</package_map>\n";
    s += "    <package_map_checksum_android>0123456789abcdef0123456789abcdef</package_map_checksum_android>\n";
    s += "    <package_lighting>http://content.example:8001/maps/map" + n + "_l.zip</package_lighting>\n";
    s += "    <package_lighting_checksum_android>fedcba9876543210fedcba9876543210</package_lighting_checksum_android>\n";
    s += "    <image>http://content.example:8001/img/map" + n + ".png</image>\n";
    s += "    <defaultGameMode>tdm</defaultGameMode><teamCountA>8</teamCountA><teamCountB>8</teamCountB>\n";
    s += "    <bAutoDownloadOnStart>0</bAutoDownloadOnStart><enabled>1</enabled><requireVersion>11</requireVersion>\n";
    s += "  </map>\n";
  }
  return s + "</catalogue>\n";
}

void BM_Parse500MapCatalogue(benchmark::State& state) {
  const std::string text = catalogueOf500Maps();
  CatalogueRules rules;
  long long peak = 0, kept = 0;
  for (auto _ : state) {
    g_live = 0;
    g_peak = 0;
    g_counting = true;
    {
      CatalogueParse parse = parseCatalogue(text, rules);
      benchmark::DoNotOptimize(parse.maps.data());
      if (parse.maps.size() != 500) state.SkipWithError("the catalogue did not give 500 maps");
      kept = g_live.load();
      g_counting = false;  // the result is freed outside the count
    }
    peak = std::max(peak, g_peak.load());
  }
  // The peak includes the 500 entries the parse gives back (kept).
  state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["kept_MB"] = static_cast<double>(kept) / (1024.0 * 1024.0);
  state.counters["document_KB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_Parse500MapCatalogue)->Unit(benchmark::kMillisecond);

void BM_ConditionScriptOf100Steps(benchmark::State& state) {
  eng::LogCapture quiet;
  eng::Engine engine;
  SVM::FunctionAccessors::api().registerFunction("wait", [](SVM::ScriptThread* t, std::span<const SVM::ValueRef> a) {
    if (t && !a.empty() && a[0]) t->delaySeconds(a[0]->getFloatValue());
    return SVM::ValueRef();
  });
  MapWrapper entry;
  entry.alias = "bench";
  // One step runs at once, 99 more follow, each ending at its wait.
  entry.skipIfScriptTrue = "void C() { n = 0; while(n < 99) { n += 1; wait(0.01); } return 1; }";
  std::string error;
  for (auto _ : state) {
    const std::optional<bool> skip = entry.checkSkipIfScriptTrue(&error);
    if (!skip || !*skip) state.SkipWithError("the condition did not come out true");
  }
  SVM::FunctionAccessors::api().unregisterFunction("wait");
}
BENCHMARK(BM_ConditionScriptOf100Steps)->Unit(benchmark::kMicrosecond);

void BM_Descrypt(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)), 0x5a);
  for (auto _ : state) {
    BundleCoding::Descrypt(bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Descrypt)->Arg(1 << 20)->Arg(300 * 1024 + 77);

CatalogueLists listsOf500Maps() {
  CatalogueLists lists;
  lists.allAvailableMaps = parseCatalogue(catalogueOf500Maps(), CatalogueRules{}).maps;
  return lists;
}

// Every map is looked at: the last match wins.
void BM_TeamSizesOver500Maps(benchmark::State& state) {
  const CatalogueLists lists = listsOf500Maps();
  for (auto _ : state) {
    int a = 20, b = 20;
    lists.tryToGetMaxEnemiesCount("Additive_Map499", a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_TeamSizesOver500Maps)->Unit(benchmark::kMicrosecond);

void BM_MissingMapOver500Maps(benchmark::State& state) {
  const CatalogueLists lists = listsOf500Maps();
  for (auto _ : state) benchmark::DoNotOptimize(lists.findMap_any("Additive_Unknown"));
}
BENCHMARK(BM_MissingMapOver500Maps)->Unit(benchmark::kMicrosecond);

}  // namespace
