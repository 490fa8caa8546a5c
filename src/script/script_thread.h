#pragma once
// A script thread: one started script function and everything it calls, run
// cooperatively on the main thread. It is a stack of call frames, each
// walking its function's linked block list one block at a time. The script
// manager advances it once per frame; within one update it runs blocks until
// it ends, starts to wait, or has used its budget of blocks.
//
// Script functions called inside an expression do not return into it: the
// call pushes a frame that runs after the statement. The value reaches the
// caller only when the call is the whole statement (dropped) or the whole
// right side of "=" (the assigned variable receives it when the call ends).

#include "script/ast_input.h"
#include "script/frame_scope.h"
#include "script/record_pool.h"
#include "script/scene_access.h"
#include "script/script_value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SVM {

class ScriptFile;
class ScriptFunction;
class ScriptBlock;
class ScriptAST;
struct ASTNode;
struct AssignedCallForm;
struct ScriptDownload;

// What a thread can wait for. The numbers are stable.
enum class EventForThreadToWait : std::int32_t {
  None = 0,
  WaitForGameReady = 1,
  WaitForCinematicSkip = 2,
  WaitForAimDone = 3,
  WaitForMoveDone = 4,
  WaitForBehaviourDone = 5,
  WaitForMessageBoxClose = 6,
  WaitForRotationDone = 7,
  WaitForControlDone = 8,
};

enum class TestResult : std::int32_t { Ok = 0, Error = 1 };

// Whether a key went down in this frame. The input layer installs it; until
// then no key ever goes down, so a key wait simply keeps waiting.
using KeyDownQuery = std::function<bool(int key)>;
void setKeyDownQuery(KeyDownQuery query);

// One call frame.
class ScriptThreadCall {
 public:
  static void* operator new(std::size_t size) { return RecordPool<ScriptThreadCall>::allocate(size); }
  static void operator delete(void* p, std::size_t size) { RecordPool<ScriptThreadCall>::release(p, size); }

  ScriptThreadCall(ScriptFunction* function, std::shared_ptr<ScriptFile> file);

  std::string getFuncName() const;
  std::string getFileName() const;
  ScriptFile* getFile() const;
  std::string getFQFN() const;
  // The path + "(line " + (current block's line - lineDelta) + ")".
  std::string getFQFN_WithLineNumber(int lineDelta) const;
  int getSourceFileUniqueID() const;
  std::string ToString() const { return "Call of " + getFQFN(); }
  // The line of the current block, 0 past the end.
  int currentLine() const;
  int blockCount() const;

  ScriptFunction* function = nullptr;
  int curBlock = 0;
  // Which call of its thread the frame is running (frames are used again).
  std::uint32_t activation = 0;
  // The locals (vars) and the file's statics.
  FrameScope scope;
  // A Variable value naming the variable of the calling frame that receives
  // this frame's return value; none when the call was not the whole right
  // side of an assignment.
  ValueRef returnTarget;
  // The same given by a plain name of the caller's tree, when returnTarget
  // is none; `returnOwner` is the tree's function (its slots are the
  // caller's when the caller runs that function; else the name is used).
  const ASTNode* returnNode = nullptr;
  const ScriptFunction* returnOwner = nullptr;
  // The caller's local that returnNode names, when it is known to be one:
  // the caller runs the tree's function (its slots stay where they are
  // while the caller waits for this frame).
  LocalSlot* returnSlot = nullptr;

  // The file the frame keeps alive; none when the frame below it runs the
  // same file and keeps it alive.
  const std::shared_ptr<ScriptFile>& fileRef() const { return file_; }

  // A frame kept for a later call: its locals, return target and hold on
  // the file are dropped; start() makes it a fresh frame of a function.
  void recycle() {
    // Values are released now; the slots wait for the next call.
    scope.clearLocals();
    if (returnTarget) returnTarget = nullptr;
    returnNode = nullptr;
    returnOwner = nullptr;
    returnSlot = nullptr;
    if (file_) file_.reset();
    function = nullptr;
    curBlock = 0;
  }
  void start(ScriptFunction* fn, std::shared_ptr<ScriptFile>&& file);
  // The same for a kept frame, which holds no file, when the frame below
  // keeps the file alive.
  void startWithoutHold(ScriptFunction* fn) {
    function = fn;
    blockData = fn ? fn->blocks.data() : nullptr;
    blockTotal = fn ? static_cast<int>(fn->blocks.size()) : 0;
    scope.setFunction(fn);
  }
  // The function's blocks and their count (blockCount()), kept for the
  // block loop while the frame runs.
  ScriptBlock* const* blockData = nullptr;
  int blockTotal = 0;

 private:
  std::shared_ptr<ScriptFile> file_;  // keeps the blocks alive while the frame runs
};

// The call frames of a thread, outermost first. Frames that end are kept
// above the live ones (up to kSpareFrames) for the next calls, so calls
// stop allocating; a kept frame holds no values and no file.
class FrameStack {
 public:
  static constexpr std::size_t kSpareFrames = 64;

  FrameStack() = default;
  FrameStack(const FrameStack&) = delete;
  FrameStack& operator=(const FrameStack&) = delete;
  // Innermost first: the frames below hold the files of the frames above.
  ~FrameStack() {
    while (size_ > 0) frames_[--size_].reset();
  }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const std::unique_ptr<ScriptThreadCall>& back() const { return frames_[size_ - 1]; }
  const std::unique_ptr<ScriptThreadCall>& operator[](std::size_t i) const { return frames_[i]; }

  // A kept frame on top, none when there is none.
  ScriptThreadCall* pushKept() { return size_ < frames_.size() ? frames_[size_++].get() : nullptr; }
  ScriptThreadCall* push(std::unique_ptr<ScriptThreadCall> frame) {
    if (size_ == frames_.size()) {
      frames_.push_back(std::move(frame));
    } else {
      // Kept frames sit above the live ones: the new one goes below them.
      frames_.insert(frames_.begin() + static_cast<std::ptrdiff_t>(size_), std::move(frame));
    }
    return frames_[size_++].get();
  }
  // The innermost frame ends: kept for a later call (its values and its
  // hold on the file dropped now).
  void pop() {
    ScriptThreadCall& done = *frames_[--size_];
    if (frames_.size() - size_ > kSpareFrames) frames_.pop_back();
    done.recycle();
  }

 private:
  std::vector<std::unique_ptr<ScriptThreadCall>> frames_;
  std::size_t size_ = 0;
};

class ScriptThread : public ASTInput, public std::enable_shared_from_this<ScriptThread> {
 public:
  // A thread runs at most this many blocks per update.
  static constexpr int kBlocksPerUpdate = 1501;
  // Script calls nest at most this deep: a call beyond it (a function that
  // calls itself without end) logs an error and stops the thread.
  static constexpr std::size_t kMaxCallDepth = 4000;

  ScriptThread();
  ~ScriptThread() override;

  // --- evaluation context ----------------------------------------------
  ValueRef runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                           SVMFunctionCallType& callType) override;
  ValueRef runSiteCall(std::string_view name, CallSiteCache& site, std::span<const ValueRef> values,
                       SVMFunctionCallType& callType) override;
  void setVariable(std::string_view name, const ValueRef& value) override;
  ValueRef getVariable(std::string_view name) override;
  ValueRef resolveVariable(const ValueRef& value) override;
  ValueRef resolveName(std::string_view name) override { return getVariable(name); }
  FrameScope* directScope() override {
    ScriptThreadCall* top = scopeFrame();
    return top ? &top->scope : nullptr;
  }
  void setDelayedReturnTarget(const ValueRef& value) override;
  void setDelayedReturnNode(const ASTNode& node, const ScriptFunction* owner) override;
  void processASTError() override;

  // --- frames and arguments ----------------------------------------------
  ScriptThreadCall& addFunctionCall(ScriptFunction& function, std::span<const ValueRef> values);
  void setArgument(int index, std::string_view text);
  void setArgument(int index, const ValueRef& value);
  void setArguments(std::span<const ValueRef> values, int offset);
  // "self" in the innermost frame: an object value for the object's script
  // object (attached when missing), or the value itself.
  void setSelf(ObjectId object);
  void setSelf(const ValueRef& value);
  ScriptThreadCall* getTopCall() const { return stack.empty() ? nullptr : stack.back().get(); }
  ScriptThreadCall* getPrevCall() const { return stack.size() < 2 ? nullptr : stack[stack.size() - 2].get(); }
  bool isFinished() const { return stack.empty(); }
  const ValueRef& getLastReturnValue() const {
    if (lastReturnIsNumber_) {
      lastReturnValue = ScriptValue::makeFloat(lastReturnNumber_);
      lastReturnIsNumber_ = false;
    }
    return lastReturnValue;
  }
  void finishCurrentCall(const ValueRef& value);

  // One update: the waits first, then blocks up to the budget.
  void updateThread(float seconds);
  void forceStop();
  // Clears the event wait when it is this event from this source.
  void processScriptEvent(EventForThreadToWait event, ObjectId source);

  // --- waits (set by built-ins) ------------------------------------------
  // A count of 0 or below does not wait.
  void delayFrames(int frames);
  // Adds to the seconds still to wait.
  void delaySeconds(float seconds);
  void waitForKeyDown(int key) { waitingForKeyDown = key; }
  void waitForEvent(EventForThreadToWait event, ObjectId source);
  void setupDownloadSprite(const std::string& url);
  void setupDownloadTexture(const std::string& url);
  void setupDownloadString(const std::string& url);
  bool isBlockedByCurrentDownload() const;
  bool isWaiting() const {
    return curDelayFrames > 0 || curDelaySeconds > 0.0f || waitingForKeyDown != 0 ||
           waitingFor != EventForThreadToWait::None || (currentDownload && isBlockedByCurrentDownload());
  }

  // --- descriptions ------------------------------------------------------
  // Innermost first: "file::f(line 3)<-file::g(line 13)".
  std::string getCallStack() const;
  std::string getFullThreadDesc() const;
  std::string getCurrentThreadUniqueIDsString() const;
  std::string getStaticVarsString() const;
  TestResult assertVariableValue(std::string_view name, std::string_view expected);
  TestResult assertVariableValue(std::string_view name, float expected);

  static inline std::int32_t uniqueIndexer = 0;
  std::int32_t uniqueThreadID = 0;
  std::int32_t curDelayFrames = 0;
  float curDelaySeconds = 0.0f;
  int waitingForKeyDown = 0;
  FrameStack stack;
  // The value of the last call that ended (made on demand when it was a
  // plain number).
  mutable ValueRef lastReturnValue;
  std::shared_ptr<ScriptDownload> currentDownload;
  EventForThreadToWait waitingFor = EventForThreadToWait::None;
  ObjectId waitingForSource;

 private:
  // finishCurrentCall with a plain number, which reaches a local of the
  // caller without a record.
  void finishCallWithNumber(float number);
  mutable float lastReturnNumber_ = 0.0f;
  mutable bool lastReturnIsNumber_ = false;
  // Runs one block of the innermost frame. True when the block called
  // nothing (it only read and wrote variables and moved on), so the stack
  // and the waits are as they were.
  bool runBlock(ScriptThreadCall& frame, ScriptBlock* const* blocks);
  // A condition of an if, while or for header: none, a Variable that reads
  // none, and false values are false. A Variable that holds a value is true
  // for an if (`ifRule`: the name is set, whatever its value), and is read
  // and tested by its value for a loop. `quiet` is set when the condition
  // called nothing.
  bool testCondition(ScriptThreadCall& frame, const ScriptAST* ast, bool& quiet, bool ifRule);
  // A call that would nest deeper than kMaxCallDepth: logged once, and the
  // thread stops after the block that made it.
  ValueRef refuseDeepCall(std::string_view name, SVMFunctionCallType& callType);
  // Runs an if, else-if or while header by its condition; true when the
  // condition called nothing.
  bool runConditionHeader(ScriptThreadCall& frame, const ScriptBlock& block, bool ifRule);
  // Moves past a condition header by its truth.
  void jumpByCondition(ScriptThreadCall& frame, const ScriptBlock& header, bool truth);
  // A statement's value is not used (`statement`: none is given back).
  ValueRef evaluate(ScriptThreadCall& frame, const ScriptAST* ast, bool statement = false);
  // A statement `name = f(...)` calling a script function of the frame's
  // file with numbers and plain names for arguments: the callee's frame is
  // pushed straight away, as evaluating the statement would. False (and
  // nothing changed) for any other statement.
  bool startAssignedCall(ScriptThreadCall& frame, const ScriptAST& ast);
  // The same for a statement whose arguments are all compiled number forms
  // (the frame runs the statement's function).
  bool startFormedCall(ScriptThreadCall& frame, const AssignedCallForm& form);
  // A statement `name op= f(...)` or `name = f(...)` of the frame's function
  // calling a built-in with numbers and plain names for arguments, run as
  // evaluating the statement would run it; the frame moves on to its next
  // block first. False (and nothing changed) when the call is not a
  // built-in's or an argument is not a number.
  bool runBuiltinStatement(ScriptThreadCall& frame, const ScriptBlock& block);
  void jumpWithoutTarget(ScriptThreadCall& frame, const ScriptBlock& block);
  void returnOfScriptCall(ScriptThreadCall& frame, const ScriptBlock& block);
  // Frames are recycled: a popped frame keeps its locals' records for the
  // next call, so calls stop allocating.
  ScriptThreadCall& pushFrame(ScriptFunction* function, std::shared_ptr<ScriptFile>&& file);
  // A frame for a call of the function from the innermost frame, holding
  // the function's file unless the caller runs the same file.
  ScriptThreadCall& pushCallFrame(ScriptFunction& function);
  // The same for a function of the innermost frame's own file.
  ScriptThreadCall& pushSameFileFrame(ScriptFunction& function);
  void popFrame();
  std::uint32_t activations_ = 0;
  bool stopRequested_ = false;
  // The frame whose statement is being evaluated, else the innermost.
  ScriptThreadCall* scopeFrame() const;
  ScriptThreadCall* evalFrame_ = nullptr;
  // A built-in of that name, or "Function <name> not found!".
  ValueRef runBuiltInCall(std::string_view name, std::span<const ValueRef> values, SVMFunctionCallType& callType);
};

// A thread with one frame without a function: a plain evaluation context
// whose variables are that frame's locals; calls reach only built-ins.
class ASTInput_Basic : public ScriptThread {
 public:
  ASTInput_Basic();
};

const char* eventForThreadToWaitName(EventForThreadToWait event);

}  // namespace SVM
