#include "content/bundle_fuzz_body.h"

#include "content/bundle_coding.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/bundle_packer.h"
#include "engine/engine.h"
#include "engine/io/zip_archive.h"
#include "engine/log.h"

#include <algorithm>
#include <string>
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
  // "PK...", plain or scrambled, is taken as archive bytes; anything else as
  // the files of a bundle ("name\0content\0name\0content..."), zipped here
  // so that the manifest and its files are reached past the archive's checksums.
  std::vector<uint8_t> head(data, data + std::min<size_t>(size, 2));
  BundleCoding::Descrypt(head);
  const bool archive = size >= 2 && ((data[0] == 'P' && data[1] == 'K') || (head[0] == 'P' && head[1] == 'K'));
  if (size >= 2 && !archive) {
    eng::bundle::ZipEntries entries;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at < text.size() && entries.size() < 16;) {
      const size_t nameEnd = text.find('\0', at);
      if (nameEnd == std::string::npos) break;
      const size_t end = std::min(text.find('\0', nameEnd + 1), text.size());
      entries.emplace_back(text.substr(at, nameEnd - at),
                           std::vector<uint8_t>(text.begin() + static_cast<long>(nameEnd + 1),
                                                text.begin() + static_cast<long>(end)));
      at = end + 1;
    }
    if (auto zipped = eng::bundle::writeZip(entries)) loadBundle(std::move(*zipped));
    return;
  }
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
