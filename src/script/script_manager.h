#pragma once
// The script run time of a scene: a component on its own object
// ("ScriptManager") that keeps the parsed script files by name, the running
// threads, the registered script objects and the script downloads. It is
// made on first use in the scene active at that moment and goes with that
// scene, with everything it holds. Each frame it advances every thread, runs
// the interval timers of every script object and posts the clock events
// "onEverySecond" and "onEveryTenSeconds".

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "script/scene_access.h"
#include "script/script_download.h"
#include "script/script_thread.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SVM {

class ScriptFile;
class ScriptFunction;
class SVMObject;

// A script text that came with a scene or a bundle rather than from a file.
struct ScriptTextAsset {
  ObjectId id;
  std::string name;
  std::string text;
};

class ScriptManager : public eng::Component {
  ENG_TYPE(ScriptManager, eng::Component)

 public:
  static constexpr const char* kObjectName = "ScriptManager";
  // Longest time a download may take, and the most it may bring.
  static constexpr double kDownloadTimeLimitSeconds = 60.0;
  static constexpr std::size_t kDownloadMaxBytes = 16u * 1024u * 1024u;
  // Threads started while the manager runs its threads join the same pass,
  // so a thread that starts another before it waits would keep the frame
  // from ending. At most this many start within one pass; further starts
  // are refused, with one logged error, until the next frame.
  static constexpr int kMaxThreadStartsPerUpdate = 1000;

  ScriptManager();
  ~ScriptManager() override;
  ScriptManager(const ScriptManager&) = delete;
  ScriptManager& operator=(const ScriptManager&) = delete;

  // The manager, made on a new object of the active scene when there is
  // none; null only without an engine.
  static ScriptManager* Singleton();
  // The manager when one exists, without making it.
  static ScriptManager* existing();

  void update() override;
  void onDestroy() override;

  // --- objects -------------------------------------------------------------
  // The object's script object, attached when it has none.
  static SVMObject* getSVMObject(eng::Object* object);
  SVMObject* findFirstObject(std::string_view name) const;
  void registerObject(SVMObject* object);
  void unregisterObject(SVMObject* object);
  const std::vector<eng::Handle<SVMObject>>& objects() const { return gameObjects; }

  // --- files -----------------------------------------------------------------
  std::shared_ptr<ScriptFile> registerFile(const std::string& name);
  std::shared_ptr<ScriptFile> registerFile(const ScriptTextAsset& asset);
  std::shared_ptr<ScriptFile> createFile(std::string text, std::string fakeFileName);
  const std::vector<std::shared_ptr<ScriptFile>>& files() const { return cachedFiles; }

  // --- starting scripts (each gives the new thread, or none) -------------------
  std::shared_ptr<ScriptThread> runScriptFileOn(ObjectId object, std::string_view fullFunctionPath,
                                                std::span<const std::string> arguments = {}, bool bSilentError = false);
  std::shared_ptr<ScriptThread> runScriptFileOn(ObjectId object, const std::string& fileName,
                                                std::string_view fileFunction, std::span<const std::string> arguments,
                                                bool bSilentError);
  std::shared_ptr<ScriptThread> runScriptFileOn(ObjectId object, std::string_view fullFunctionPath,
                                                std::span<const ValueRef> values, int argsOffset);
  std::shared_ptr<ScriptThread> runScriptFileOn(ObjectId object, std::string_view fullFunctionPath,
                                                const ValueRef& first, const ValueRef& second);
  std::shared_ptr<ScriptThread> runScriptFileOn(ObjectId object, const ScriptTextAsset& asset,
                                                std::string_view fileFunction);
  std::shared_ptr<ScriptThread> runScriptFileOn(ObjectId object, const std::shared_ptr<ScriptFile>& file,
                                                std::string_view fileFunction);
  std::shared_ptr<ScriptThread> runScriptFileOn(ObjectId object, const std::shared_ptr<ScriptFile>& file,
                                                ScriptFunction* function, std::span<const std::string> arguments);
  std::shared_ptr<ScriptThread> createThread(ObjectId object, ScriptFunction& function,
                                             std::span<const std::string> arguments);
  std::shared_ptr<ScriptThread> createThread(const ValueRef& self, ScriptFunction& function);
  // True (and logged once a frame) when no further thread may start in
  // this pass over the threads.
  bool refusesThreadStart();
  void callFunctionOnAllCachedFiles(std::string_view name);
  static void callFunctionOnAllCachedFiles_Safe(std::string_view name);
  const std::vector<std::shared_ptr<ScriptThread>>& liveThreads() const { return threads; }

  // The halves of a function path "file::function".
  static std::string getFileName(std::string_view path);
  static std::string getFileFunction(std::string_view path);

  // --- waking threads --------------------------------------------------------
  void broadcastScriptEvent(EventForThreadToWait event, ObjectId source);
  // Only when the object already carries a script object (none is attached).
  void broadcastScriptEvent_ifThisGameObjectIsScriptObject(EventForThreadToWait event, eng::Object* object);
  // Broadcasts the event at the start of the next update, before any thread
  // runs: for work that is done at once, so that a thread which starts it and
  // then waits for it in the next statement still wakes.
  void broadcastScriptEventNextUpdate(EventForThreadToWait event, ObjectId source);

  // --- downloads -------------------------------------------------------------
  std::shared_ptr<ScriptDownload> setupDownloadSprite(const std::string& url);
  std::shared_ptr<ScriptDownload> setupDownloadTexture(const std::string& url);
  std::shared_ptr<ScriptDownload> setupDownloadString(const std::string& url);
  std::shared_ptr<ScriptDownload> setupDownload(const std::string& url, ScriptDownloadType type);
  ScriptDownload* findDownloaded(const std::string& url) const;
  std::string findDownloadedString(const std::string& url) const;
  std::shared_ptr<eng::Texture2D> findDownloadedTexture(const std::string& url) const;
  std::shared_ptr<eng::Sprite> findDownloadedSprite(const std::string& url) const;

  // --- diagnostics -----------------------------------------------------------
  static std::string getCurrentThreadInfoIfPossible();
  static void printLoadedScriptFilesSafe();
  void fPrintFiles() const;
  void fPrintStatics() const;
  void fPrintThreads() const;
  void fPrintGlobals() const {}

  ScriptThread* currentThread = nullptr;
  std::vector<std::shared_ptr<ScriptFile>> cachedFiles;
  std::vector<std::shared_ptr<ScriptThread>> threads;
  std::vector<eng::Handle<SVMObject>> gameObjects;
  float delay_every_second = 0.0f;
  float delay_every_ten_second = 0.0f;
  std::map<std::string, std::shared_ptr<ScriptDownload>, std::less<>> downloads;
  bool printGlobals = false, printFiles = false, printStatics = false, printThreads = false;

 private:
  eng::Routine downloadRoutine(std::shared_ptr<ScriptDownload> download);
  // A thread ready to be appended, or none when the start is refused.
  std::shared_ptr<ScriptThread> newThread();
  bool runningThreads_ = false;
  std::vector<std::pair<EventForThreadToWait, ObjectId>> eventsNextUpdate_;
  int startsThisUpdate_ = 0;
  bool refusedThisUpdate_ = false;
  std::shared_ptr<ScriptFile> findCached(std::string_view name) const;
};

}  // namespace SVM
