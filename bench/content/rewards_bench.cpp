// The ads glue's aims on one core: 30 pickups' hover, spin and billboard
// turn within 30 µs a frame, the picture-name hash at 200 MB/s or more, and
// a showcase entry's per-frame texts within 5 µs (BM_ShowcaseCountRead: the
// store read it makes every half second).

#include "content/ad_pickups.h"
#include "content/bases_showcase.h"
#include "content/text_hash.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/ui.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void BM_ThirtyPickupsMotion(benchmark::State& state) {
  eng::LogCapture quiet;
  eng::Engine engine;
  std::vector<AdPickup*> pickups;
  const std::vector<AdPickup*> templates = adPickupTemplates(engine);
  for (int i = 0; i < 30; ++i) {
    eng::Object* o = engine.instantiate(templates[static_cast<size_t>(i) % templates.size()]->object());
    o->setPosition({static_cast<float>(i) * 3.0f, 0.4f, 5});
    auto* p = o->getComponent<AdPickup>();
    p->startPos = p->obj->position();
    pickups.push_back(p);
  }
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 60.0;
    for (AdPickup* p : pickups) p->step(t, 1.0f / 60.0f, {0, 1.7f, -10});
    benchmark::ClobberMemory();
  }
  state.SetLabel("30 pickups, one frame");
}
BENCHMARK(BM_ThirtyPickupsMotion);

void BM_PictureTextHash(benchmark::State& state) {
  std::string text;
  while (text.size() < 4096) text += "http://images.example.com/banners/summer-island-promo-";
  text.resize(4096);
  for (auto _ : state) benchmark::DoNotOptimize(pictureTextHash(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PictureTextHash);

// The count is read from a preference store on disk, as in the game.
void BM_ShowcaseEntryFrame(benchmark::State& state) {
  eng::LogCapture quiet;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("rewards-bench-" + std::to_string(::getpid()));
  eng::openPrefs(folder);
  eng::Engine engine;
  eng::Object* o = engine.createObject("Entry");
  auto* entry = o->addComponent<UIBaseShowcase>();
  entry->info = engine.createObject("Info", o)->addComponent<eng::ui::Text>();
  entry->buttonTxt = engine.createObject("Button", o)->addComponent<eng::ui::Text>();
  entry->savFile = "Small_Base";
  entry->adsPrice = 6;
  eng::prefs().setInt(entry->getBasePrefsName(), 2);
  // The engine's clock stands still here, so this is the frame between two reads.
  for (auto _ : state) entry->update();
  eng::prefs().close();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_ShowcaseEntryFrame);

void BM_ShowcaseCountRead(benchmark::State& state) {
  eng::LogCapture quiet;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("rewards-bench-read-" + std::to_string(::getpid()));
  eng::openPrefs(folder);
  eng::Engine engine;
  auto* entry = engine.createObject("Entry")->addComponent<UIBaseShowcase>();
  entry->savFile = "Small_Base";
  eng::prefs().setInt(entry->getBasePrefsName(), 2);
  for (auto _ : state) benchmark::DoNotOptimize(entry->watchedCount());
  eng::prefs().close();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_ShowcaseCountRead);

}  // namespace
