// The catalogue cache "maps.md5" in the data folder: the document's UTF-8
// bytes scrambled by BundleCoding, written in one atomic step so that a
// crash leaves the old cache or the new one. It is written only for a
// document the parse accepted; one that does not read back as a well-formed
// document counts as no cache.
#include "content/bundle_coding.h"
#include "content/bundles_manager.h"

#include "engine/files.h"
#include "engine/io/xml_reader.h"
#include "engine/log.h"

std::filesystem::path BundlesManager::getMapsXMLCachePath() { return eng::files::dataFolder() / "maps.md5"; }

bool BundlesManager::isXMLWellFormed(std::string_view s) {
  const std::string text = fixXMLString(s);
  std::string error;
  if (eng::isXmlWellFormed(text, &error)) return true;
  eng::logWarning("isXMLWellFormed has failed with error {} for buffer with len {}!!", error, text.size());
  return false;
}

std::string BundlesManager::loadXMLFromCache() {
  const std::filesystem::path path = getMapsXMLCachePath();
  if (!eng::files::isFile(path)) return "";
  std::optional<std::vector<std::uint8_t>> bytes = eng::files::readAll(path);
  if (!bytes || bytes->size() > maxCatalogueBytes) {
    eng::logWarning("[BundlesManager] the catalogue cache {} cannot be read; going on without it", path.string());
    return "";
  }
  BundleCoding::Descrypt(*bytes);
  std::string text = fixXMLString(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  std::string error;
  if (!eng::isXmlWellFormed(text, &error)) {
    eng::logWarning("[BundlesManager] the catalogue cache {} is damaged ({}); going on without it", path.string(), error);
    return "";
  }
  return text;
}

bool BundlesManager::writeXMLToCache(std::string_view xmlText) {
  std::vector<std::uint8_t> bytes(xmlText.begin(), xmlText.end());
  BundleCoding::Descrypt(bytes);
  if (eng::files::writeAll(getMapsXMLCachePath(), bytes)) return true;
  eng::logError("[BundlesManager] could not write the catalogue cache {}", getMapsXMLCachePath().string());
  return false;
}
