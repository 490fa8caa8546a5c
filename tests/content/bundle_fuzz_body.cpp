#include "content/bundle_fuzz_body.h"

#include "content/bundle_coding.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/engine.h"
#include "engine/io/zip_archive.h"
#include "engine/log.h"

#include <vector>

namespace content_test {

namespace {

// Entries are read with a small cap: the cap, not the entry's claim, bounds the work.
constexpr size_t kEntryCap = 1u << 20;

// Reads every entry (64 at most); gives the first one's bytes.
std::vector<uint8_t> readEntries(const eng::ZipArchive& archive) {
  (void)archive.totalUnpackedSize();
  (void)archive.sortedNames();
  std::vector<uint8_t> first;
  for (size_t i = 0; i < archive.entryNames().size() && i < 64; ++i) {
    (void)archive.contains(archive.entryNames()[i]);
    auto bytes = archive.readIndex(i, kEntryCap);
    if (i == 0 && bytes) first = std::move(*bytes);
  }
  return first;
}

void loadBundle(std::vector<uint8_t> bytes) {
  eng::Engine engine;
  auto bundle = eng::AssetBundle::loadFromMemory(engine, std::move(bytes), "fuzz");
  if (!bundle) return;
  (void)bundle->textAssets();
  (void)bundle->loadAllAssets();
  const std::vector<std::string> scenes = bundle->sceneNames();
  if (!scenes.empty()) {
    engine.loadScene(scenes.front(), eng::LoadMode::Single);
    engine.step(1.0f / 60.0f);
    engine.step(1.0f / 60.0f);
  }
  bundle->unload();
}

}  // namespace

void fuzzBundle(const uint8_t* data, size_t size) {
  eng::LogCapture quiet;
  std::vector<uint8_t> bytes(data, data + size);

  // A script bundle (".class"): scrambled on disk.
  std::vector<uint8_t> unscrambled = bytes;
  BundleCoding::Descrypt(unscrambled);
  if (auto archive = eng::ZipArchive::openMemory(std::move(unscrambled))) readEntries(*archive);

  // An asset bundle's stored archive and the bundle its entry holds; the
  // bytes themselves as a bundle too.
  std::vector<uint8_t> inner;
  if (auto archive = eng::ZipArchive::openMemory(bytes)) inner = readEntries(*archive);
  if (!inner.empty()) loadBundle(std::move(inner));
  loadBundle(std::move(bytes));
}

}  // namespace content_test
