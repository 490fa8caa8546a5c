/*
 * Keeps the parsed files, threads, script objects and downloads of a scene and drives them frame
 * by frame. A start goes from a path or asset through registerFile, which parses or reuses a file,
 * to createThread, which queues a thread; update() then delivers postponed events, runs the
 * threads, the objects' intervals and the timed events. Downloads run beside this as routines and
 * are found again by their address. The manager itself is reached through one global pointer, made
 * on demand by Singleton and cleared on destruction.
 */
#include "script/script_manager.h"

#include "engine/engine.h"
#include "engine/io/http_service.h"
#include "engine/log.h"
#include "engine/scene_data/texture.h"
#include "script/array_cycles.h"
#include "script/engine_binding.h"
#include "script/generic_events.h"
#include "script/preprocessor_tool.h"
#include "script/script_file.h"
#include "script/script_parser.h"
#include "script/svm_object.h"

#include <algorithm>
#include <utility>

namespace SVM {

namespace {
// The current manager, not owned here: the component belongs to its host object. Null before the
// first Singleton() call and again after the manager is destroyed.
ScriptManager* g_manager = nullptr;

// Replaces every token in the name. The search resumes behind the inserted text, so an xmlName
// that itself holds the token cannot loop forever. With xmlName "map1", "$XMLNAME$_a.txt" becomes
// "map1_a.txt".
std::string replaceXmlName(std::string name) {
  static constexpr std::string_view kToken = "$XMLNAME$";
  for (std::size_t at = name.find(kToken); at != std::string::npos; at = name.find(kToken, at)) {
    name.replace(at, kToken.size(), ScriptParserPreprocessorTool::xmlName);
    at += ScriptParserPreprocessorTool::xmlName.size();
  }
  return name;
}
}  // namespace

std::shared_ptr<eng::Sprite> ScriptDownload::getOrAllocSprite() {
  if (!texture) return nullptr;
  // Replaces the sprite kept from an earlier call; whoever still holds that one keeps it alive
  // through its own shared_ptr.
  sprite = eng::Sprite::create(texture);
  return sprite;
}

ScriptManager::ScriptManager() = default;

ScriptManager::~ScriptManager() {
  // The test matters when another manager has become the current one: its pointer must survive the
  // end of this one.
  if (g_manager == this) g_manager = nullptr;
}

// Creates the manager on a new host object when there is none yet. Without an engine it logs an
// error and returns null, so callers have to test the result.
ScriptManager* ScriptManager::Singleton() {
  if (g_manager) return g_manager;
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) {
    eng::logError("ScriptManager: there is no engine to run scripts in");
    return nullptr;
  }
  bindCurrentEngine();
  eng::Object* host = engine->createObject(kObjectName);
  g_manager = host->addComponent<ScriptManager>();
  return g_manager;
}

// Unlike Singleton this creates nothing, so it suits code that must not bring a manager back, such
// as a loop that checks whether one is left.
ScriptManager* ScriptManager::existing() { return g_manager; }

void ScriptManager::onDestroy() {
  // Cleared before the threads are stopped, so existing() no longer hands out a manager that is
  // being taken down.
  if (g_manager == this) g_manager = nullptr;
  for (const auto& thread : threads) thread->forceStop();
  // The manager's references to threads, downloads and files go before the array collection below,
  // so that they no longer keep script values in use when it runs.
  threads.clear();
  downloads.clear();
  cachedFiles.clear();
  gameObjects.clear();
  // Arrays of the scene's scripts that only held one another go with it.
  arrayCycles::collect();
}

// --- objects ---------------------------------------------------------------------

SVMObject* ScriptManager::getSVMObject(eng::Object* object) {
  if (!object) return nullptr;
  if (SVMObject* existingObject = object->getComponent<SVMObject>()) return existingObject;
  return object->addComponent<SVMObject>();
}

SVMObject* ScriptManager::findFirstObject(std::string_view name) const {
  for (const auto& handle : gameObjects) {
    // The handle gives null once its object is destroyed, and such entries may still be in the
    // list. Among objects of the same name the one registered first wins.
    SVMObject* object = handle.get();
    if (object && object->object() && object->object()->name() == name) return object;
  }
  return nullptr;
}

// Registering twice has no effect, which keeps runIntervals to one call per object and frame.
void ScriptManager::registerObject(SVMObject* object) {
  if (std::find(gameObjects.begin(), gameObjects.end(), object) == gameObjects.end()) gameObjects.emplace_back(object);
}

void ScriptManager::unregisterObject(SVMObject* object) {
  // Also sweeps out handles whose object is already gone, so dead entries do not pile up.
  std::erase_if(gameObjects, [&](const eng::Handle<SVMObject>& h) { return h == object || !h; });
}

// --- files -----------------------------------------------------------------------

std::shared_ptr<ScriptFile> ScriptManager::findCached(std::string_view name) const {
  for (const auto& file : cachedFiles) {
    if (file->fileName == name) return file;
  }
  return nullptr;
}

// The token is replaced before the cache is searched, so names that expand to the same text share
// one file and with it one set of static variables. A failed parse is not cached, and the next
// call parses again.
std::shared_ptr<ScriptFile> ScriptManager::registerFile(const std::string& rawName) {
  const std::string name = replaceXmlName(rawName);
  if (auto cached = findCached(name)) return cached;
  ScriptParser parser;
  std::shared_ptr<ScriptFile> file = parser.parseFile(name);
  if (file) cachedFiles.push_back(file);
  return file;
}

std::shared_ptr<ScriptFile> ScriptManager::registerFile(const ScriptTextAsset& asset) {
  for (const auto& file : cachedFiles) {
    // Files loaded by name have an empty textAsset. Without the test of asset.id, an asset that
    // has no id would match the first of them and run the wrong script.
    if (asset.id && file->textAsset == asset.id) return file;
  }
  ScriptParser parser;
  std::shared_ptr<ScriptFile> file = parser.parseText(asset.text, asset.name);
  if (!file) return nullptr;
  file->textAsset = asset.id;
  cachedFiles.push_back(file);
  return file;
}

// Does not look in the cache first, so two calls with one name give two files; findCached returns
// the earliest in the list.
std::shared_ptr<ScriptFile> ScriptManager::createFile(std::string text, std::string fakeFileName) {
  ScriptParser parser;
  std::shared_ptr<ScriptFile> file = parser.parseText(std::move(text), std::move(fakeFileName));
  if (file) cachedFiles.push_back(file);
  return file;
}

// --- starting scripts ------------------------------------------------------------------

std::string ScriptManager::getFileName(std::string_view path) { return std::string(path.substr(0, path.find(':'))); }

// Takes what follows the last colon, so "a.txt::main" gives "main". A path without a colon comes
// back whole.
std::string ScriptManager::getFileFunction(std::string_view path) {
  const std::size_t at = path.rfind(':');
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::shared_ptr<ScriptThread> ScriptManager::runScriptFileOn(ObjectId object, std::string_view path,
                                                             std::span<const std::string> arguments,
                                                             bool bSilentError) {
  if (path.empty()) return nullptr;
  // Splits at the first "::": "maps/a.txt::main" gives the file "maps/a.txt" and the function
  // "main". For "a.txt" or "a.txt::" the function stays empty, which the next overload takes as
  // the file's first one.
  const std::size_t split = path.find("::");
  const std::string fileName(path.substr(0, split));
  const std::string_view function = split == std::string_view::npos ? std::string_view() : path.substr(split + 2);
  return runScriptFileOn(object, fileName, function, arguments, bSilentError);
}

std::shared_ptr<ScriptThread> ScriptManager::runScriptFileOn(ObjectId object, const std::string& fileName,
                                                             std::string_view fileFunction,
                                                             std::span<const std::string> arguments,
                                                             bool bSilentError) {
  const std::shared_ptr<ScriptFile> file = registerFile(fileName);
  if (!file) {
    eng::logWarning("Failed to parse file {}", fileName);
    return nullptr;
  }
  if (file->blocks.empty()) {
    eng::logWarning("No functions at all in file {}", file->fileName);
    return nullptr;
  }
  // A file may have blocks but no functions; getFunction(0) is then null and ends in the check
  // below. bSilentError quiets that message alone, not the two above.
  ScriptFunction* function = fileFunction.empty() ? file->getFunction(0) : file->findFunction(fileFunction);
  if (!function) {
    if (!bSilentError) eng::logWarning("No function '{}' in file {}", fileFunction, file->fileName);
    return nullptr;
  }
  return createThread(object, *function, arguments);
}

std::shared_ptr<ScriptThread> ScriptManager::runScriptFileOn(ObjectId object, std::string_view path,
                                                             std::span<const ValueRef> values, int argsOffset) {
  if (path.empty()) return nullptr;
  // The typed empty span picks the overload that takes text arguments; the values of this call are
  // set afterwards.
  std::shared_ptr<ScriptThread> thread = runScriptFileOn(object, path, std::span<const std::string>(), false);
  if (!thread) {
    eng::logWarning("runScriptFileOn: failed to run {}", path);
    return nullptr;
  }
  // createThread only queues the thread, so the values are in place before update() first runs it.
  thread->setArguments(values, argsOffset);
  return thread;
}

std::shared_ptr<ScriptThread> ScriptManager::runScriptFileOn(ObjectId object, std::string_view path,
                                                             const ValueRef& first, const ValueRef& second) {
  if (path.empty()) return nullptr;
  std::shared_ptr<ScriptThread> thread = runScriptFileOn(object, path, std::span<const std::string>(), false);
  if (!thread) {
    eng::logWarning("runScriptFileOn: failed to run {}", path);
    return nullptr;
  }
  const ScriptThreadCall* top = thread->getTopCall();
  // The top call is the function just started. Values beyond its declared parameters are dropped:
  // a function with one parameter receives first and not second.
  const std::size_t params = (top && top->function) ? top->function->args.size() : 0;
  if (params > 0) thread->setArgument(0, first);
  if (params > 1) thread->setArgument(1, second);
  return thread;
}

std::shared_ptr<ScriptThread> ScriptManager::runScriptFileOn(ObjectId object, const ScriptTextAsset& asset,
                                                             std::string_view fileFunction) {
  const std::shared_ptr<ScriptFile> file = registerFile(asset);
  if (!file) {
    eng::logWarning("Failed to parse file for TextAsset named {}", asset.name);
    return nullptr;
  }
  return runScriptFileOn(object, file, fileFunction);
}

std::shared_ptr<ScriptThread> ScriptManager::runScriptFileOn(ObjectId object, const std::shared_ptr<ScriptFile>& file,
                                                             std::string_view fileFunction) {
  if (!file) {
    eng::logWarning("You've given null file ");
    return nullptr;
  }
  if (file->funcs.empty()) {
    eng::logWarning("Script file has no functions, check {}", file->fileName);
    return nullptr;
  }
  // The first function is the default; a name that is given but not found is an error and does not
  // fall back to it.
  ScriptFunction* function = file->getFunction(0);
  if (!fileFunction.empty()) {
    function = file->findFunction(fileFunction);
    if (!function) {
      eng::logWarning("No function '{}' in file {}", fileFunction, file->fileName);
      return nullptr;
    }
  }
  return createThread(object, *function, {});
}

std::shared_ptr<ScriptThread> ScriptManager::runScriptFileOn(ObjectId object, const std::shared_ptr<ScriptFile>& file,
                                                             ScriptFunction* function,
                                                             std::span<const std::string> arguments) {
  if (!file) {
    eng::logWarning("You've given null file ");
    return nullptr;
  }
  if (!function) {
    eng::logWarning("You've given null ScriptFunction ");
    return nullptr;
  }
  return createThread(object, *function, arguments);
}

// Guards against a frame that never ends: threads started inside update() join the list it is
// walking and run in the same pass, so one that starts itself before waiting would make the list
// grow without end. Starts from outside that loop are neither counted nor refused.
bool ScriptManager::refusesThreadStart() {
  if (!runningThreads_ || startsThisUpdate_ < kMaxThreadStartsPerUpdate) return false;
  // Later refusals in the same update stay silent, so a runaway script leaves one error per frame
  // and not thousands.
  if (!refusedThisUpdate_) {
    refusedThisUpdate_ = true;
    eng::logError("ScriptManager: {} threads were started in one frame; no further thread starts before the next "
                  "frame (does a thread start itself before it waits?) {}",
                  kMaxThreadStartsPerUpdate, getCurrentThreadInfoIfPossible());
  }
  return true;
}

// Common entry of both createThread methods, so the limit covers them alike. The test comes before
// the count, which lets exactly kMaxThreadStartsPerUpdate starts through; after that the result is
// null and callers must pass it on.
std::shared_ptr<ScriptThread> ScriptManager::newThread() {
  if (refusesThreadStart()) return nullptr;
  if (runningThreads_) ++startsThisUpdate_;
  return std::make_shared<ScriptThread>();
}

std::shared_ptr<ScriptThread> ScriptManager::createThread(ObjectId object, ScriptFunction& function,
                                                          std::span<const std::string> arguments) {
  auto thread = newThread();
  if (!thread) return nullptr;
  // The call comes first, so that the thread already has its function when self and the arguments
  // are set.
  thread->addFunctionCall(function, {});
  thread->setSelf(object);
  for (std::size_t i = 0; i < arguments.size(); ++i) thread->setArgument(static_cast<int>(i), arguments[i]);
  // May append while update() walks this vector and so can move its storage; iterators or
  // references into it must not be held across a script's run.
  threads.push_back(thread);
  return thread;
}

// For a self that is already a script value; it takes no arguments, and the caller sets them on
// the returned thread.
std::shared_ptr<ScriptThread> ScriptManager::createThread(const ValueRef& self, ScriptFunction& function) {
  auto thread = newThread();
  if (!thread) return nullptr;
  thread->addFunctionCall(function, {});
  thread->setSelf(self);
  threads.push_back(thread);
  return thread;
}

void ScriptManager::callFunctionOnAllCachedFiles(std::string_view name) {
  const auto files = cachedFiles;  // a started thread may not add files, but be safe
  for (const auto& file : files) {
    if (ScriptFunction* function = file->findFunction(name)) createThread(ObjectId{}, *function, {});
  }
}

void ScriptManager::callFunctionOnAllCachedFiles_Safe(std::string_view name) {
  // May create the manager, which then has no cached files yet, so the call starts nothing.
  if (ScriptManager* manager = Singleton()) manager->callFunctionOnAllCachedFiles(name);
}

// --- frame -------------------------------------------------------------------------

void ScriptManager::update() {
  const float dt = eng::Engine::current().time().deltaTime;
  // The queue is taken out before it is walked, so an event postponed during a broadcast lands in
  // the fresh queue and waits for the next update.
  const auto events = std::exchange(eventsNextUpdate_, {});
  for (const auto& [event, source] : events) broadcastScriptEvent(event, source);
  // From here until the flag is cleared, newThread counts starts against the limit; both counters
  // begin anew for this frame.
  runningThreads_ = true;
  startsThisUpdate_ = 0;
  refusedThisUpdate_ = false;
  // Goes by index and reads the size anew on each turn, because a thread can append others, which
  // then run in this same frame. After an erase the index stays: if B of A, B, C ends at index 1,
  // C moves to 1 and is run next.
  for (std::size_t i = 0; i < threads.size();) {
    // A copy, not a reference: it keeps the thread alive when its own work clears the list or
    // makes the vector reallocate.
    const std::shared_ptr<ScriptThread> thread = threads[i];
    currentThread = thread.get();
    thread->updateThread(dt);
    if (thread->isFinished()) {
      // The list may have grown or been cleared by the thread's own work.
      if (i < threads.size() && threads[i] == thread) threads.erase(threads.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  // Cleared before the intervals run, so threads they start are not held to the limit.
  runningThreads_ = false;
  currentThread = nullptr;

  // Walks a copy, since an interval may register or unregister objects; the handle tells whether
  // an object still exists by the time its turn comes.
  const auto objects = gameObjects;
  for (const auto& handle : objects) {
    if (SVMObject* object = handle.get()) object->runIntervals(dt);
  }

  delay_every_second += dt;
  if (delay_every_second > 1.0f) {
    // The excess is dropped, so events come more than a second apart: with frames of 0.25 s the
    // sum is 1.0 after four, which is not above 1, and the event goes out on the fifth at 1.25.
    delay_every_second = 0.0f;
    GenericEvents::postGenericEventSafe("onEverySecond", ObjectId{}, 0, false);
  }
  delay_every_ten_second += dt;
  if (delay_every_ten_second > 10.0f) {
    delay_every_ten_second = 0.0f;
    GenericEvents::postGenericEventSafe("onEveryTenSeconds", ObjectId{}, 0, false);
  }
  arrayCycles::collectIfDue();
}

// --- waking --------------------------------------------------------------------------

void ScriptManager::broadcastScriptEvent(EventForThreadToWait event, ObjectId source) {
  // The index and the size read on each turn allow the list to grow while a thread handles the
  // event; threads appended meanwhile get it too.
  for (std::size_t i = 0; i < threads.size(); ++i) threads[i]->processScriptEvent(event, source);
}

void ScriptManager::broadcastScriptEvent_ifThisGameObjectIsScriptObject(EventForThreadToWait event,
                                                                        eng::Object* object) {
  if (!object) return;
  // Looks for the component without adding one, so an event on a plain object does not turn it
  // into a script object. The source is the id of the component, not of the engine object.
  if (SVMObject* svmObject = object->getComponent<SVMObject>()) broadcastScriptEvent(event, idOf(svmObject));
}

void ScriptManager::broadcastScriptEventNextUpdate(EventForThreadToWait event, ObjectId source) {
  // update() delivers these before it runs the threads, so a thread woken by one can go on in that
  // same frame.
  eventsNextUpdate_.emplace_back(event, source);
}

// --- downloads -----------------------------------------------------------------------

std::shared_ptr<ScriptDownload> ScriptManager::setupDownloadSprite(const std::string& url) {
  return setupDownload(url, ScriptDownloadType::Sprite);
}

std::shared_ptr<ScriptDownload> ScriptManager::setupDownloadTexture(const std::string& url) {
  return setupDownload(url, ScriptDownloadType::Texture);
}

std::shared_ptr<ScriptDownload> ScriptManager::setupDownloadString(const std::string& url) {
  return setupDownload(url, ScriptDownloadType::String);
}

std::shared_ptr<ScriptDownload> ScriptManager::setupDownload(const std::string& url, ScriptDownloadType type) {
  // One download per address: a pending or finished one of the same kind is
  // shared; a failed one, or one of another kind, is fetched again.
  const auto it = downloads.find(url);
  if (it != downloads.end() && it->second->type == type && it->second->state != ScriptDownloadState::Failed) {
    return it->second;
  }
  auto download = std::make_shared<ScriptDownload>();
  download->url = url;
  download->type = type;
  // Takes the place of a failed download or one of another kind. Holders of the old one keep it,
  // and a routine still running for it writes there and not into the new one.
  downloads[url] = download;
  startRoutine(downloadRoutine(download), "scriptDownload");
  return download;
}

// Takes the pointer by value on purpose: the coroutine keeps its own copy while it waits, so the
// download outlives a cleared or replaced map entry. A reference could dangle after the first
// wait.
eng::Routine ScriptManager::downloadRoutine(std::shared_ptr<ScriptDownload> download) {
  eng::HttpOptions options;
  options.timeoutSeconds = kDownloadTimeLimitSeconds;
  options.maxBytes = kDownloadMaxBytes;
  const std::shared_ptr<eng::HttpRequest> request = eng::http().get(download->url, options);
  co_await eng::waitUntil([&] { return request->isDone(); });
  // The message falls back to the status code, such as 404, when the request carries no error
  // text.
  if (request->isNetworkError() || request->isHttpError()) {
    eng::logWarning("Script download of {} failed: {}", download->url,
                    request->error().empty() ? std::to_string(request->statusCode()) : request->error());
    download->state = ScriptDownloadState::Failed;
    co_return;
  }
  if (download->type == ScriptDownloadType::String) {
    download->textString = request->text();
  } else if (download->type == ScriptDownloadType::Sprite || download->type == ScriptDownloadType::Texture) {
    auto texture = std::make_shared<eng::Texture2D>(2, 2);
    if (!texture->loadImage(request->bytes())) {
      // A body that is no picture is a failed download, not an empty success.
      eng::logWarning("Script download of {} is not a PNG or JPEG picture", download->url);
      download->state = ScriptDownloadState::Failed;
      co_return;
    }
    download->texture = texture;
    // The sprite is made from the texture stored in the line before; in the other order there
    // would be none.
    if (download->type == ScriptDownloadType::Sprite) download->getOrAllocSprite();
  }
  // Set last, after the text or picture is stored, because findDownloaded hands out a download as
  // soon as it reads Success.
  download->state = ScriptDownloadState::Success;
}

// Returns finished downloads only. A missing, failed or pending one gives null, with a log line
// that tells which, so a caller that just needs a value can treat the three alike.
ScriptDownload* ScriptManager::findDownloaded(const std::string& url) const {
  const auto it = downloads.find(url);
  if (it == downloads.end()) {
    eng::logInfo("findDownloaded: no such download {}!", url);
    return nullptr;
  }
  switch (it->second->state) {
    case ScriptDownloadState::Success: return it->second.get();
    case ScriptDownloadState::Failed: eng::logInfo("findDownloaded: this download has failed {}!", url); break;
    case ScriptDownloadState::Pending: eng::logInfo("findDownloaded: this download is pending {}!", url); break;
  }
  return nullptr;
}

std::string ScriptManager::findDownloadedString(const std::string& url) const {
  const ScriptDownload* download = findDownloaded(url);
  // An empty text can mean that nothing was found, that the body was empty or that the download
  // was a picture.
  return download ? download->textString : std::string();
}

std::shared_ptr<eng::Texture2D> ScriptManager::findDownloadedTexture(const std::string& url) const {
  const ScriptDownload* download = findDownloaded(url);
  // Null for a text download as well, since its texture is not set.
  return download ? download->texture : nullptr;
}

std::shared_ptr<eng::Sprite> ScriptManager::findDownloadedSprite(const std::string& url) const {
  ScriptDownload* download = findDownloaded(url);
  // Makes a new sprite on each call and works for a download of kind Texture too, as it needs just
  // the texture.
  return download ? download->getOrAllocSprite() : nullptr;
}

// --- diagnostics -----------------------------------------------------------------------

std::string ScriptManager::getCurrentThreadInfoIfPossible() {
  // update() sets currentThread before it runs a thread and clears it after the loop. With no
  // manager, no current thread or no call on it, the answer is "[ERROR]", so log messages can use
  // this at any time.
  const ScriptThread* thread = g_manager ? g_manager->currentThread : nullptr;
  const ScriptThreadCall* top = thread ? thread->getTopCall() : nullptr;
  if (!top) return "[ERROR]";
  return "[" + top->getFileName() + "::" + top->getFuncName() + "]";
}

void ScriptManager::printLoadedScriptFilesSafe() {
  // Asks the pointer and not Singleton(), so that printing does not create a manager.
  if (!g_manager) return;
  const std::size_t count = g_manager->cachedFiles.size();
  eng::logInfo("There are{} script files.", count);
  for (std::size_t i = 0; i < count; ++i) {
    eng::logInfo("Script file {}/{} is {}", i, count, g_manager->cachedFiles[i]->fileName);
  }
}

void ScriptManager::fPrintFiles() const {
  for (std::size_t i = 0; i < cachedFiles.size(); ++i) eng::logInfo("File {} is {}", i, cachedFiles[i]->fileName);
}

void ScriptManager::fPrintStatics() const {
  for (const auto& file : cachedFiles) file->printStaticVariablesList();
}

void ScriptManager::fPrintThreads() const {
  // The numbers are positions in the list, which is also the order update() runs the threads in;
  // they shift when an earlier thread ends.
  for (std::size_t i = 0; i < threads.size(); ++i) {
    eng::logInfo("Thread {} is {}", i, threads[i]->getFullThreadDesc());
    eng::logInfo("{}", threads[i]->getStaticVarsString());
  }
}

}  // namespace SVM
