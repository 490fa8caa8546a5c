// The resource fetch: download, write the temporary archive, extract every
// entry below the name's folder (overwriting what is there), delete the
// temporary archive. An archive that cannot be opened, or an entry that
// cannot be extracted, leaves the temporary archive for a look.
#include "content/resource_manager.h"

#include "core/game_config.h"
#include "engine/files.h"
#include "engine/io/http_service.h"
#include "engine/io/zip_archive.h"
#include "engine/log.h"
#include "engine/text.h"

void ResourceManager::onCreate() { singleton = this; }

// The pointer is cleared only by the manager it names. If a newer one has already registered
// itself in onCreate, destroying the older one leaves the newer reachable.
void ResourceManager::onDestroy() {
  if (singleton == this) singleton = nullptr;
}

void ResourceManager::FetchResource(const std::string& resourceUrl, const std::string& resourceName) {
  if (!singleton) {
    eng::logWarning("ResourceManager: there is no resource manager to fetch {}", eng::escapeForLog(resourceUrl));
    return;
  }
  // The routine runs on the manager, so the caller needs no component of its own. Both strings are
  // copied into the coroutine here, and the caller's may go away as soon as this returns.
  singleton->startRoutine(singleton->FetchResourceCoroutine(resourceUrl, resourceName), "FetchResourceCoroutine");
}

// Takes its strings by value because the body goes on after the caller has returned; references
// could dangle once the wait below suspends it.
eng::Routine ResourceManager::FetchResourceCoroutine(std::string url, std::string name) {
  eng::logInfo("Start fetching resource: {} from URL: {}", name, url);
  const std::shared_ptr<eng::HttpRequest> request = eng::http().get(url);
  eng::logInfo("Progress={}", request->progress());
  auto done = [&] { return request->isDone(); };
  co_await eng::waitUntil(done);
  eng::logInfo("Progress={}", request->progress());
  eng::logInfo("Error: {}", request->error());
  // An empty body counts as a failed download, and nothing has been written to disk by this point.
  if (!request->succeeded() || request->bytes().empty()) co_return;

  const eng::files::Path data = eng::files::dataFolder();
  // Both paths are built and checked before anything is created, so a refused name leaves no
  // folder or file behind.
  const auto archive = eng::files::safeJoin(data / "ResourcesZipTemp", name + ".zip");
  const auto folder = eng::files::safeJoin(data / "Resources", name);
  if (!archive || !folder) {
    eng::logError("ResourceManager: the resource name '{}' is refused", eng::escapeForLog(name));
    co_return;
  }
  if (!eng::files::createDirectories(*folder) || !eng::files::writeAll(*archive, request->bytes())) {
    eng::logError("ResourceManager: cannot write {}", archive->string());
    co_return;
  }
  eng::logInfo("ZIP saved to: {}", archive->string());
  std::optional<eng::ZipArchive> zip = eng::ZipArchive::openFile(*archive);
  if (!zip) {
    eng::logError("ResourceManager: {} is no readable archive; it is kept", archive->string());
    co_return;
  }
  // The size is checked before extraction, so a refusal leaves no entry half unpacked. An archive
  // whose total cannot be told is refused too. With the default limit, exactly 268435456 bytes
  // still pass and one more does not.
  if (const std::optional<uint64_t> size = zip->totalUnpackedSize(); !size || *size > maxUnpackedBytes) {
    eng::logError("ResourceManager: {} would unpack to more than {} bytes; nothing is unpacked and the archive is kept",
                  archive->string(), maxUnpackedBytes);
    co_return;
  }
  int files = 0;
  // Names ending in '/' are folders and are not counted: "a/", "a/b.txt" and "c.txt" give 2, the
  // number extractAll has to match.
  for (const std::string& entry : zip->entryNames()) files += !entry.ends_with('/');
  const int written = zip->extractAll(*folder);
  // Lets go of the archive object before the file it was opened from is removed below.
  zip.reset();
  // Entries already extracted stay in the folder; only the success path goes on to remove the
  // archive.
  if (written != files) {
    eng::logError("ResourceManager: {} of {} entries of {} were unpacked to {}; the archive is kept", written, files,
                  archive->string(), folder->string());
    co_return;
  }
  eng::logInfo("Unpacked to: {}", folder->string());
  eng::files::remove(*archive);
}

void SampleDownloadUnzip::onStart() {
  const std::string url = GameConfig::value(ResourceManager::kSampleUrlSetting);
  if (url.empty()) return;
  if (!ResourceManager::singleton) {
    eng::logWarning("SampleDownloadUnzip: there is no resource manager");
    return;
  }
  ResourceManager::singleton->startRoutine(
      ResourceManager::singleton->FetchResourceCoroutine(url, std::string(ResourceManager::kSampleName)),
      "FetchResourceCoroutine");
}
