// The server model's loading routine, one step a frame: the cache check by
// MD5, the download with its retry schedule (given up after ten failures),
// the archive's entries and their unpacking below "Maps/<stem>/", the OBJ
// import and one mesh collider per renderer, spread over frames.
#include "net/net_model.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/http_service.h"
#include "engine/io/obj_model.h"
#include "engine/io/url.h"
#include "engine/io/zip_archive.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/obj_import.h"
#include "engine/scene_data/renderer.h"
#include "engine/text.h"
#include "net/net_game.h"

#include <algorithm>
#include <cctype>

namespace net {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 may be as plain char.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The extension of an entry name without its ".", in lower case: ".OBJ" files are OBJ files too.
std::string extensionOf(const std::string& entry) {
  const size_t slash = entry.find_last_of("/\\");
  const size_t dot = entry.find_last_of('.');
  // A dot before the last slash belongs to a folder: "v1.2/readme" has its dot at 2 and its slash
  // at 4, so it has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return lowerCase(entry.substr(dot + 1));
}

}  // namespace

// The name serves twice, as the cache file's name and, by its stem, as the unpack folder's:
// "island.zip" is unpacked into "island". Anything that could lead out of the cache folder gives
// no name.
std::optional<std::string> NetModel::archiveNameOf(const std::string& url) {
  const std::string name = eng::urlLastSegment(url);
  // The explicit length 3 puts the NUL character into the searched set; without it the string
  // would end before the NUL.
  if (name.empty() || name == "." || name.find("..") != std::string::npos ||
      name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    return std::nullopt;
  const std::string stem = std::filesystem::path(name).stem().string();
  if (stem.empty() || stem == ".") return std::nullopt;
  return name;
}

// The count is that of the failures before the latest one, so the first failure passes 0 and takes
// the default branch: 0 % 10 + 1 is 1 second.
float NetModel::retryDelaySeconds(int failureCount) {
  switch (failureCount) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 5;
    case 4: return 10;
    default: return static_cast<float>(failureCount % 10 + 1);
  }
}

// An empty result never equals the registered digest, so a file without a digest is downloaded
// again.
std::optional<eng::Md5Digest> NetModel::CalculateMD5_B(const std::filesystem::path& file) {
  return eng::md5OfFile(file);
}

// The cached object is kept inactive, so each copy has to be switched on. Only the object's life
// is tested here, not bReady; a copy taken earlier may lack colliders.
eng::Object* NetModel::instantiateModel() {
  if (!cachedObject.alive()) return nullptr;
  eng::Object* copy = eng::Engine::current().instantiate(cachedObject.get());
  if (copy) copy->setActive(true);
  return copy;
}

void NetModel::onStart() { startRoutine(loadingRoutine(), "loadingRoutine"); }

void NetModel::onDestroy() {
  if (NetGame::exists()) NetGame::Singleton().onNetModelDestroy(this);
}

// Runs as a coroutine that gives up the frame at each wait, so other objects may change or die in
// between. Every way out sets either bFailed or, at the very end, bReady.
eng::Routine NetModel::loadingRoutine() {
  // 1-2: the archive's name and the cache's places.
  const std::string scheme = eng::urlScheme(path);
  const std::optional<std::string> archive = archiveNameOf(path);
  eng::logInfo("PATH:{},NAME:{}", eng::escapeForLog(path), archive ? *archive : std::string());
  if (scheme != "http" && scheme != "https") {
    eng::logError("NetModel {}: the model URL '{}' is not http or https; the model is refused", id,
                  eng::escapeForLog(path));
    bFailed = true;
    co_return;
  }
  if (!archive) {
    eng::logError("NetModel {}: the archive name of '{}' is no plain file name; the model is refused", id,
                  eng::escapeForLog(path));
    bFailed = true;
    co_return;
  }
  const eng::files::Path folder = eng::files::dataFolder() / "Maps";
  const std::string stem = std::filesystem::path(*archive).stem().string();
  const std::optional<eng::files::Path> cacheFile = eng::files::safeJoin(folder, *archive);
  const std::optional<eng::files::Path> unpackFolder = eng::files::safeJoin(folder, stem);
  if (!eng::files::createDirectories(folder) || !cacheFile || !unpackFolder) {
    eng::logError("NetModel {}: the cache folder {} cannot be used", id, folder.string());
    bFailed = true;
    co_return;
  }
  cachePath = cacheFile->string();
  unpackedPath = unpackFolder->string() + "/";

  // 3: a cached archive with the registered digest is used as it is.
  const bool cached = eng::files::isFile(*cacheFile) && bCanUseCache && CalculateMD5_B(*cacheFile) == md5;
  if (cached) {
    eng::logInfo("NetModel {}: {} is cached with the same MD5", id, *archive);
  } else {
    // 4-6: download until the digest matches, with waits between failures.
    int failures = 0;
    for (;;) {
      std::shared_ptr<eng::HttpRequest> request = eng::http().get(path, eng::HttpOptions{0, maxArchiveBytes, 5});
      while (!request->isDone()) {
        progress = request->progress();
        co_await eng::nextFrame();
      }
      const std::vector<uint8_t>& bytes = request->bytes();
      std::string problem;
      // The digest is checked before the write, so a wrong or cut-off body never replaces the
      // cache file. A failed write counts as a failed download and is retried in the same way.
      if (bytes.empty()) {
        problem = request->error().empty() ? "no bytes" : request->error();
      } else if (eng::md5(bytes.data(), bytes.size()) != md5) {
        problem = "MD5 " + eng::md5Hex(bytes.data(), bytes.size()) + " is not the registered " + eng::toHex(md5);
      } else if (!eng::files::writeAll(*cacheFile, bytes)) {
        problem = "cannot write " + cachePath;
      }
      if (problem.empty()) break;
      // Frees the downloaded body before the wait; the bytes reference is dead from here on, while
      // the problem text is a copy of its own.
      request.reset();
      ++failures;
      if (failures >= kMaxFailures) {
        eng::logError("NetModel {}: the download of {} failed {} times ({}); the model is given up", id,
                      eng::escapeForLog(path), failures, problem);
        bFailed = true;
        co_return;
      }
      eng::logWarning("NetModel {}: the download of {} failed ({}); retry {}", id, eng::escapeForLog(path), problem,
                      failures);
      co_await eng::waitFrames(8);
      // Failures 1 to 9 wait 1, 1, 3, 5, 10, 6, 7, 8 and 9 seconds, 50 in all; the tenth gives up
      // without waiting.
      co_await eng::waitRealSeconds(retryDelaySeconds(failures - 1));
    }
  }

  // 7-8: the archive's entries; the last OBJ entry is the model.
  progress = 1;
  std::string why;  // why nothing can be imported, logged once
  std::optional<eng::ZipArchive> zip = eng::ZipArchive::openFile(*cacheFile);
  if (!zip) {
    eng::logError("Error - zip file loading exception for {}", cachePath);
    // The dash marks an error that is already logged: it blocks the import like any other reason
    // but keeps the final check from logging again.
    why = "-";
  } else if (const std::optional<uint64_t> size = zip->totalUnpackedSize(); !size || *size > maxUnpackedBytes) {
    why = cachePath + " unpacks to more than " + std::to_string(maxUnpackedBytes) + " bytes";
    // Dropping the archive sends the routine past the unpacking, so an oversized one writes no
    // files.
    zip.reset();
  }
  if (zip) {
    const std::vector<std::string> entries = zip->entryNames();
    for (size_t i = 0; i < entries.size(); ++i) {
      eng::logInfo("Zip file {} is {}", i, eng::escapeForLog(entries[i]));
      if (extensionOf(entries[i]) != "obj") continue;
      // This path must be the one extractAll writes the entry to, since the file is looked for
      // there later. An OBJ entry that cannot be joined leaves the earlier choice in place.
      if (const auto target = eng::files::safeJoin(*unpackFolder, eng::ZipArchive::normaliseName(entries[i])))
        objPath = target->string();
    }
    co_await eng::nextFrame();
    // 9: unpacked below the model's own folder only (escaping entries are refused).
    eng::files::createDirectories(*unpackFolder);
    const int written = zip->extractAll(*unpackFolder, maxArchiveBytes);
    eng::logInfo("NetModel {}: {} files unpacked to {}", id, written, unpackedPath);
    zip.reset();
    co_await eng::nextFrame();
    co_await eng::nextFrame();
  } else {
    co_await eng::nextFrame();
  }

  // 10: the OBJ import; materials and textures come from the OBJ's folder.
  eng::Engine& engine = eng::Engine::current();
  std::optional<eng::ObjModel> model;
  // Failed unpacking also ends here: the number of written files is only logged, and a missing OBJ
  // file is what stops the import.
  if (why.empty() && (objPath.empty() || !eng::files::isFile(objPath))) why = cachePath + " holds no OBJ file";
  if (why.empty()) {
    model = eng::loadObjModel(objPath);
    size_t triangles = 0;
    // Three indices make one triangle, so 36 indices count as 12. A model that parses but has no
    // triangles is refused like an unreadable one.
    if (model)
      for (const eng::ObjMesh& mesh : model->meshes)
        for (const eng::ObjSubmesh& part : mesh.submeshes) triangles += part.indices.size() / 3;
    if (!model || triangles == 0) {
      why = objPath + " holds no model";
      model.reset();
    }
  }
  if (model) {
    eng::Object* imported = eng::makeObjTemplate(engine, *model, stem, std::filesystem::path(objPath).parent_path());
    // The kept object is an inactive copy below this one; the imported original is needed only for
    // the copying and goes at once.
    cachedObject = engine.instantiateInactive(imported, object());
    engine.destroyImmediate(imported);
    if (cachedObject.alive()) cachedObject->setName(stem);
  }
  co_await eng::nextFrame();

  // 11-12: one mesh collider a frame, filled on the next.
  if (!cachedObject.alive()) {
    if (why != "-") eng::logError("NetModel {}: {}; the model stays not ready", id, why.empty() ? objPath : why);
    bFailed = true;
    co_return;
  }
  std::vector<eng::MeshRenderer*> renderers;
  cachedObject->getComponentsInChildren<eng::MeshRenderer>(renderers, true);
  // The raw pointers are turned into handles because the loop spans frames, and a renderer
  // destroyed meanwhile would leave a dangling pointer.
  std::vector<eng::Handle<eng::MeshRenderer>> pending(renderers.begin(), renderers.end());
  for (const eng::Handle<eng::MeshRenderer>& renderer : pending) {
    if (!renderer.alive()) continue;
    eng::Handle<eng::MeshCollider> collider = renderer->object()->addComponent<eng::MeshCollider>();
    co_await eng::nextFrame();
    // Both are tested again because the frame in between may have destroyed either. With two waits
    // for each living renderer, three renderers take six frames.
    if (!collider.alive() || !renderer.alive()) continue;
    // A renderer without a shared mesh keeps its collider, with no mesh set.
    if (const auto* filter = renderer->object()->getComponent<eng::MeshFilter>(); filter && filter->sharedMesh())
      collider->setMesh(eng::CollisionMesh::fromMesh(*filter->sharedMesh()));
    co_await eng::nextFrame();
  }
  // The loop passes over dead renderers silently, so the loss of the whole model shows only in
  // this test.
  if (!cachedObject.alive()) {
    eng::logError("NetModel {}: the imported model went before its colliders were made; the model stays not ready", id);
    bFailed = true;
    co_return;
  }
  cachedObject->setActive(false);
  cachedObject->setParent(object(), false);
  // Set last, so whoever sees bReady finds the colliders made and the object inactive and in its
  // place.
  bReady = true;
  eng::logInfo("NetModel {}: {} is ready ({} mesh colliders)", id, stem, pending.size());
}

}  // namespace net
