// The registry of opened bundles, their digests, deletion and the reading of
// script text out of script bundles. A stored bundle is opened only when the
// MD5 of its file is the checksum the catalogue gives for its name: files in
// the data folder may be stale, cut off or changed, and script bundles carry
// code.
#include "content/bundle_coding.h"
#include "content/bundle_digests.h"
#include "content/bundle_names.h"
#include "content/bundles_manager.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/md5.h"
#include "engine/log.h"
#include "engine/text.h"

#include <algorithm>

namespace {

// The edition name that "$XMLNAME$" stands for in bundle script names.
constexpr std::string_view kEditionName = "Bopbop";
constexpr std::string_view kXmlNameToken = "$XMLNAME$";

// A record's path is already a sanitized name, so it goes straight to the path builder without
// another sanitizing.
std::optional<std::filesystem::path> storedFileOfRecord(const BundleWrapper& record) {
  return bundle_names::constructBundleZipPath(record.path);
}

bool samePath(const std::filesystem::path& a, const std::filesystem::path& b) {
  return a.lexically_normal() == b.lexically_normal();
}

// Script text is read as 7-bit ASCII.
std::string asciiText(const std::vector<std::uint8_t>& bytes) {
  std::string out(bytes.size(), '?');
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] < 128) out[i] = static_cast<char>(bytes[i]);
  return out;
}

}  // namespace

SVM::ScriptTextAsset BundleWrapper::scriptAssetOf(const std::shared_ptr<const eng::TextAsset>& asset) {
  // Ids of bundle text assets stay apart from the ids of scene objects.
  static std::uint64_t next = std::uint64_t{1} << 62;
  std::uint64_t id = 0;
  // The same asset gets the same id each time it is asked for from this bundle. The counter is
  // shared by all bundles, so ids from different bundles do not clash; 0 stands for not found yet.
  for (const auto& [known, knownId] : assetIds_)
    if (known == asset.get()) id = knownId;
  if (!id) {
    id = ++next;
    assetIds_.emplace_back(asset.get(), id);
  }
  return SVM::ScriptTextAsset{SVM::ObjectId{id}, asset->name, asset->text()};
}

// --- the catalogue's checksums --------------------------------------------------------

OptText BundlesManager::catalogueChecksumFor(std::string_view bundleName) const {
  // Both sides are sanitized before comparing, so a full web address in the catalogue matches the
  // short name under which a bundle is registered.
  const std::string wanted = bundle_names::sanitizeBundleName(bundleName);
  if (wanted.empty()) return std::nullopt;
  // The outer optional says that a name matched, the inner one whether that entry has a checksum.
  // The first match settles it: an entry without a checksum gives none, even if a later entry of
  // the same name has one.
  std::optional<OptText> found;
  auto consider = [&](const OptText& name, const OptText& md5) {
    if (!found && name && !name->empty() && bundle_names::sanitizeBundleName(*name) == wanted) found = md5;
  };
  for (const auto& m : allAvailableMaps) {
    consider(m->package_map, m->package_map_md5);
    consider(m->package_lighting, m->package_lighting_md5);
    consider(m->single_class, m->single_class_md5);
  }
  for (const auto& p : allAvailablePacks) {
    consider(p->package, p->package_md5);
    consider(p->single_class, p->single_class_md5);
  }
  if (!found || !*found || (*found)->empty()) return std::nullopt;
  return *found;
}

std::optional<std::vector<std::uint8_t>> BundlesManager::checkFetchedScriptBundle(std::string_view url,
                                                                                  std::vector<std::uint8_t> bytes) const {
  OptText expected;
  auto consider = [&](const PackageBase& entry) {
    // The address must match the catalogue's text exactly, with no sanitizing. An entry without a
    // checksum does not end the search, so a later one with the same address can still supply it.
    if (!expected && entry.single_class && *entry.single_class == url) expected = entry.single_class_md5;
  };
  for (const auto& m : allAvailableMaps) consider(*m);
  for (const auto& p : allAvailablePacks) consider(*p);
  for (const auto& h : allAvailableHandlers) consider(*h);
  // The digest is taken over the bytes as they were sent, still scrambled, since that is what the
  // catalogue's checksum covers. Unscrambling first would make every bundle fail the comparison.
  const std::string actual = eng::md5Hex(bytes.data(), bytes.size());
  if (!expected || !bundle_digests::sameDigest(actual, *expected)) {
    eng::logError("Script bundle {} is refused: its MD5 {} is not the catalogue's checksum {}", eng::escapeForLog(url),
                  actual, expected ? *expected : std::string("(none listed)"));
    // An address that the catalogue does not list, or lists without a checksum, is refused just
    // like one with the wrong digest.
    return std::nullopt;
  }
  BundleCoding::Descrypt(bytes);
  return bytes;
}

// --- presence and digests -----------------------------------------------------------------

std::string BundlesManager::CalculateMD5(const std::filesystem::path& filename) { return bundle_digests::md5Of(filename); }

std::string BundlesManager::calcMD5ForPresentBundle(const OptText& bundleName) const {
  if (!bundleName) return "";
  const auto file = bundle_names::storedFileOf(*bundleName);
  return file ? CalculateMD5(*file) : "";
}

bool BundlesManager::packageExistsAndRequiresUpdate(const OptText& pack, const OptText& md5) const {
  if (!pack) return false;
  const auto file = bundle_names::storedFileOf(*pack);
  if (!file) return false;
  const std::string local = CalculateMD5(*file);
  if (local.empty()) return false;  // not stored
  // A stored file with no checksum to compare against counts as out of date, as does one whose
  // checksum is empty. Only a matching digest keeps it.
  if (md5 && bundle_digests::sameDigest(local, *md5)) return false;
  eng::logInfo("Has to update {} because local md5 is {} and server is {}", *pack, local, md5.value_or(""));
  return true;
}

// --- the registry ----------------------------------------------------------------------------

BundleWrapper* BundlesManager::registerBundle(std::string_view bundleName) {
  const std::string n = bundle_names::sanitizeBundleName(bundleName);
  // A bundle opened before is returned without touching the disk or checking its digest again.
  // After its file is replaced, onBundleFileStored has to drop the record for the new one to be
  // seen.
  for (const auto& record : loaded)
    if (record->path == n) return record.get();
  const auto file = bundle_names::storedFileOf(bundleName);
  if (!file) return nullptr;
  // The stamp is read before the bytes, so a change during the read leaves a digest whose stamp no
  // longer fits, and the next attempt hashes the file anew.
  const std::optional<eng::files::FileStamp> stamp = eng::files::stamp(*file);
  if (!stamp) return nullptr;
  const OptText expected = catalogueChecksumFor(n);
  // A file already found wrong (unchanged since) is refused without being
  // read and hashed again: its refusal was logged when it was hashed.
  if (const std::optional<std::string> kept = bundle_digests::known(*file, *stamp);
      kept && (!expected || !bundle_digests::sameDigest(*kept, *expected)))
    return nullptr;
  std::optional<std::vector<std::uint8_t>> bytes = eng::files::readAll(*file);
  if (!bytes) {
    eng::logError("BundlesManager::registerBundle: cannot read {}", file->string());
    return nullptr;
  }
  const std::string actual = eng::md5Hex(bytes->data(), bytes->size());
  // The digest is kept before it is compared, so that a refused file is recognised by the check
  // above next time. If the catalogue later lists this digest, the same file is read and opened.
  bundle_digests::remember(*file, *stamp, actual);
  if (!expected || !bundle_digests::sameDigest(actual, *expected)) {
    eng::logError("BundlesManager::registerBundle: {} is refused: its MD5 {} is not the catalogue's checksum {}",
                  eng::escapeForLog(n), actual, expected ? *expected : std::string("(none listed)"));
    return nullptr;
  }

  auto record = std::make_shared<BundleWrapper>();
  record->path = n;
  if (bundle_names::isClassFileName(n)) {
    // Unscrambling comes after hashing, because the checksum covers the scrambled file. It works
    // in place, and the archive then takes over the buffer.
    BundleCoding::Descrypt(*bytes);
    record->zf = eng::ZipArchive::openMemory(std::move(*bytes));
    if (!record->zf) {
      eng::logWarning("BundlesManager::registerBundle: script bundle {} is no readable archive", n);
      return nullptr;
    }
  } else {
    std::optional<eng::ZipArchive> archive = eng::ZipArchive::openMemory(std::move(*bytes));
    if (!archive) {
      eng::logWarning("BundlesManager::registerBundle: bundle {} is no readable archive", n);
      return nullptr;
    }
    // The asset bundle lies in the zip under its plain file name, without folders or platform
    // prefix: a record "maps/" + prefix + "desert" is looked up as "desert".
    const std::string entry = bundle_names::getIndependentPath(n);
    // The unpacked size is limited to maxBundleBytes, so an entry that would grow beyond it counts
    // as unreadable.
    std::optional<std::vector<std::uint8_t>> inner = archive->read(entry, maxBundleBytes);
    if (!inner) {
      eng::logWarning("BundlesManager::registerBundle: bundle {} has no readable entry {}", n, entry);
      return nullptr;
    }
    // A bundle the engine refuses stays registered without its asset bundle.
    record->bundle = eng::AssetBundle::loadFromMemory(object()->engine(), std::move(*inner), n);
  }
  // The list keeps the record alive, and callers get a plain pointer. They must not hold it across
  // onBundleFileStored or unloadAllBundles, which drop records.
  loaded.push_back(std::move(record));
  return loaded.back().get();
}

// This only looks among the bundles already open and never opens one. A script bundle, or a bundle
// the engine refused, has a record but still gives null.
std::shared_ptr<eng::AssetBundle> BundlesManager::findLoadedBundle(std::string_view bundleName) const {
  const std::string n = bundle_names::sanitizeBundleName(bundleName);
  for (const auto& record : loaded)
    if (record->path == n) return record->bundle;
  return nullptr;
}

// Bundles are searched in the order they were registered, so the first one holding a texture of
// that name wins.
std::shared_ptr<eng::Texture> BundlesManager::findBundleTexture(std::string_view name) const {
  for (const auto& record : loaded)
    if (record->bundle)
      if (auto texture = record->bundle->findTexture(name)) return texture;
  return nullptr;
}

void BundlesManager::onBundleFileStored(const std::filesystem::path& file) {
  // The digest is dropped even if no open record uses the file, so that the next check hashes the
  // new contents.
  bundle_digests::forget(file);
  std::erase_if(loaded, [&](const std::shared_ptr<BundleWrapper>& record) {
    const auto stored = storedFileOfRecord(*record);
    if (!stored || !samePath(*stored, file)) return false;
    eng::logInfo("BundlesManager: {} was replaced by a download; it is opened again when next needed", record->path);
    // The asset bundle is unloaded explicitly before its record goes, since findLoadedBundle hands
    // out shared pointers that may keep the object itself alive.
    if (record->bundle) record->bundle->unload();
    return true;
  });
}

void BundlesManager::unloadAllBundles() {
  for (const auto& record : loaded)
    if (record->bundle) record->bundle->unload();
  loaded.clear();
}

// --- deletion ----------------------------------------------------------------------------------

void BundlesManager::deleteBundle(const OptText& bundleName) {
  if (!bundleName || bundleName->empty()) {
    eng::logWarning("deleteBundle: empty name given");
    return;
  }
  // A name that leads outside the Bundles folder gives no path, and a file that is not there is
  // passed over without a message.
  const auto file = bundle_names::storedFileOf(*bundleName);
  if (!file || !eng::files::isFile(*file)) return;
  // Only the file and its digest go. A record already open stays in the list and goes on working
  // from the bytes it holds in memory.
  bundle_digests::forget(*file);
  eng::files::remove(*file);
}

void BundlesManager::removeAllPackages() {
  for (const auto& p : allAvailablePacks) {
    // Empty names are skipped here, which keeps deleteBundle's warning out of the log for packs
    // that simply lack one of the two files.
    if (p->package && !p->package->empty()) deleteBundle(p->package);
    if (p->single_class && !p->single_class->empty()) deleteBundle(p->single_class);
  }
}

void BundlesManager::removeAllMaps() {
  for (const auto& m : allAvailableMaps) {
    if (m->package_map && !m->package_map->empty()) deleteBundle(m->package_map);
    if (m->package_lighting && !m->package_lighting->empty()) deleteBundle(m->package_lighting);
  }
}

// --- script text -------------------------------------------------------------------------------

std::string BundlesManager::readAllText(std::string_view fileName, bool bPrintOpenFailed) {
  // The token is replaced before the name is split, because it may stand in the bundle's name as
  // well as in the entry's: "$XMLNAME$.class/a.txt" becomes "Bopbop.class/a.txt".
  const std::string name = eng::replaceAll(fileName, kXmlNameToken, kEditionName);
  // The name is split just after the first ".class", whose six characters stay with the bundle:
  // "scripts.class/main.txt" gives the bundle "scripts.class" and the entry "/main.txt". A name
  // without ".class" gives empty text and no warning, whatever bPrintOpenFailed says.
  const size_t cut = name.find(".class");
  if (cut == std::string::npos) return "";
  const std::string bundleName = name.substr(0, cut + 6);
  const std::string inner = name.substr(cut + 6);
  BundleWrapper* record = registerBundle(bundleName);
  if (!record || !record->zf) {
    if (bPrintOpenFailed)
      eng::logWarning("BundlesManager::readAllText: failed to open {} because there is no bundle {}", name, bundleName);
    return "";
  }
  std::string entry = eng::ZipArchive::normaliseName(inner);
  // A name that ends at the bundle means its first real file: the first in sorted order that is
  // neither a folder nor has ".meta" in its name.
  if (entry.empty()) {
    for (const std::string& candidate : record->zf->sortedNames())
      if (candidate.find(".meta") == std::string::npos && !candidate.ends_with('/')) {
        entry = candidate;
        break;
      }
  }
  std::optional<std::vector<std::uint8_t>> bytes;
  // If the bundle holds no suitable file, entry is still empty and bytes stays unset, so this ends
  // in the same failure as an entry that cannot be read.
  if (!entry.empty()) bytes = record->zf->read(entry);
  if (!bytes) {
    if (bPrintOpenFailed)
      eng::logWarning("BundlesManager::readAllText: failed to open {} from bundle {}", name, record->path);
    return "";
  }
  return asciiText(*bytes);
}
