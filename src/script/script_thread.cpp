/*
 * Runs a script thread as a stack of call frames, block by block, until the stack is empty, a wait
 * begins or the update's block budget is spent. updateThread deals with stops and waits, then
 * tries fast paths that work on local slots; when one declines, runBlock runs the same block by
 * the general rules. A call of a script function just pushes a frame, and its result reaches the
 * caller when finishCurrentCall or finishCallWithNumber ends that frame. A fast path therefore has
 * to decline before it changes script state, and after a block that may call, the innermost frame
 * has to be checked again.
 */
#include "script/script_thread.h"

#include "engine/log.h"
#include "script/builtins.h"
#include "script/call_arguments.h"
#include "script/script_download.h"
#include "script/script_file.h"
#include "script/script_manager.h"
#include "script/script_text.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace SVM {

namespace {

// A function-local static exists on first use, so a query can be installed even during static
// initialisation.
KeyDownQuery& keyDownQuery() {
  static KeyDownQuery query;
  return query;
}

// Without an installed query no key counts as pressed, and a thread that waits for a key goes on
// waiting.
bool keyWentDown(int key) {
  const KeyDownQuery& query = keyDownQuery();
  return query && query(key);
}

// The built-in of a call site's name, looked up again when the built-ins changed.
const BuiltinFunction* siteBuiltin(CallSiteCache& site, std::string_view name) {
  const FunctionAccessorManager& builtins = FunctionAccessors::api();
  // A failed search is cached as null too, so an unknown name is not searched for again until the
  // generation changes.
  if (site.builtinGeneration != builtins.generation()) {
    site.builtin = builtins.find(name);
    site.builtinGeneration = builtins.generation();
  }
  return site.builtin;
}

}  // namespace

void setKeyDownQuery(KeyDownQuery query) { keyDownQuery() = std::move(query); }

const char* eventForThreadToWaitName(EventForThreadToWait event) {
  switch (event) {
    case EventForThreadToWait::None: return "None";
    case EventForThreadToWait::WaitForGameReady: return "WaitForGameReady";
    case EventForThreadToWait::WaitForCinematicSkip: return "WaitForCinematicSkip";
    case EventForThreadToWait::WaitForAimDone: return "WaitForAimDone";
    case EventForThreadToWait::WaitForMoveDone: return "WaitForMoveDone";
    case EventForThreadToWait::WaitForBehaviourDone: return "WaitForBehaviourDone";
    case EventForThreadToWait::WaitForMessageBoxClose: return "WaitForMessageBoxClose";
    case EventForThreadToWait::WaitForRotationDone: return "WaitForRotationDone";
    case EventForThreadToWait::WaitForControlDone: return "WaitForControlDone";
  }
  // Reached by a value outside the enumeration, such as one cast from a number.
  return "None";
}

// --- frames -----------------------------------------------------------------

ScriptThreadCall::ScriptThreadCall(ScriptFunction* fn, std::shared_ptr<ScriptFile> file)
    : function(fn),
      scope(fn),
      blockData(fn ? fn->blocks.data() : nullptr),
      blockTotal(fn ? static_cast<int>(fn->blocks.size()) : 0),
      file_(std::move(file)) {}

void ScriptThreadCall::start(ScriptFunction* fn, std::shared_ptr<ScriptFile>&& file) {
  startWithoutHold(fn);
  file_ = std::move(file);
}

std::string ScriptThreadCall::getFuncName() const { return function ? function->name : std::string(); }

std::string ScriptThreadCall::getFileName() const {
  return (function && function->ownerFile) ? function->ownerFile->fileName : std::string();
}

ScriptFile* ScriptThreadCall::getFile() const { return function ? function->ownerFile : nullptr; }

std::string ScriptThreadCall::getFQFN() const { return getFileName() + "::" + getFuncName(); }

// The update loop reads the frame's own blockTotal and blockData instead of the function, so a
// function's block list must not change while a frame runs it.
int ScriptThreadCall::blockCount() const { return function ? static_cast<int>(function->blocks.size()) : 0; }

int ScriptThreadCall::currentLine() const {
  // A frame that is ending has curBlock equal to the block count, which is no valid index; its
  // line is reported as 0.
  if (!function || curBlock < 0 || curBlock >= blockCount()) return 0;
  return function->blocks[static_cast<std::size_t>(curBlock)]->line;
}

std::string ScriptThreadCall::getFQFN_WithLineNumber(int lineDelta) const {
  return getFQFN() + "(line " + std::to_string(currentLine() - lineDelta) + ")";
}

int ScriptThreadCall::getSourceFileUniqueID() const {
  const ScriptFile* file = getFile();
  return file ? file->uniqueFileID : 0;
}

// --- thread -----------------------------------------------------------------

ScriptThread::ScriptThread() : uniqueThreadID(++uniqueIndexer) {}

ScriptThread::~ScriptThread() = default;

// A frame without a function gives expressions that run outside any script function a scope for
// their variables.
ASTInput_Basic::ASTInput_Basic() { stack.push(std::make_unique<ScriptThreadCall>(nullptr, nullptr)); }

// During an evaluation names belong to the frame that runs the statement, even after a call in it
// has pushed another frame on top. Outside an evaluation the innermost frame is meant.
ScriptThreadCall* ScriptThread::scopeFrame() const { return evalFrame_ ? evalFrame_ : getTopCall(); }

// A function of the running file hides a built-in of the same name. For a script function the null
// result means "not yet": the frame has been pushed, callType says ScriptThread, and the value
// follows when that frame ends.
ValueRef ScriptThread::runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                                       SVMFunctionCallType& callType) {
  ScriptThreadCall* top = scopeFrame();
  if (top && top->function && top->function->ownerFile) {
    if (ScriptFunction* function = top->function->ownerFile->findFunction(name)) {
      if (stack.size() >= kMaxCallDepth) return refuseDeepCall(name, callType);
      addFunctionCall(*function, values);
      callType = SVMFunctionCallType::ScriptThread;
      return nullptr;
    }
  }
  return runBuiltInCall(name, values, callType);
}

// Follows the rules of runFunctionCall, but keeps both lookups at the call site. The cached
// function belongs to one file id, so a site that runs under another file searches again.
ValueRef ScriptThread::runSiteCall(std::string_view name, CallSiteCache& site, std::span<const ValueRef> values,
                                   SVMFunctionCallType& callType) {
  ScriptThreadCall* top = scopeFrame();
  if (top && top->function && top->function->ownerFile) {
    ScriptFile& file = *top->function->ownerFile;
    // Null is cached as well, so the name of a built-in costs one search of the file and not one
    // per call.
    if (site.fileId != file.uniqueFileID) {
      site.function = file.findFunction(name);
      site.fileId = file.uniqueFileID;
    }
    if (site.function) {
      if (stack.size() >= kMaxCallDepth) return refuseDeepCall(name, callType);
      addFunctionCall(*site.function, values);
      callType = SVMFunctionCallType::ScriptThread;
      return nullptr;
    }
  }
  // An unknown name takes the uncached route, which logs the error and sets callType to Failed.
  if (!siteBuiltin(site, name)) return runBuiltInCall(name, values, callType);
  callType = SVMFunctionCallType::BuiltInFunction;
  return (*site.builtin)(this, values);
}

// The flag stays set until the thread is stopped, so further refused calls of the same statement
// log nothing more. updateThread sees the flag after the block and calls forceStop.
ValueRef ScriptThread::refuseDeepCall(std::string_view name, SVMFunctionCallType& callType) {
  if (!stopRequested_) {
    eng::logError("ScriptThread: calls of {} nest deeper than {} frames in {}; the thread is stopped", name,
                  kMaxCallDepth, getFullThreadDesc());
    stopRequested_ = true;
  }
  callType = SVMFunctionCallType::Failed;
  return nullptr;
}

ValueRef ScriptThread::runBuiltInCall(std::string_view name, std::span<const ValueRef> values,
                                      SVMFunctionCallType& callType) {
  // A built-in may itself return null, so found, not the result, tells whether the name exists.
  bool found = false;
  ValueRef result = FunctionAccessors::api().callFunction(this, name, values, found);
  if (found) {
    callType = SVMFunctionCallType::BuiltInFunction;
    return result;
  }
  eng::logError("Function {} not found!", name);
  callType = SVMFunctionCallType::Failed;
  return nullptr;
}

void ScriptThread::setVariable(std::string_view name, const ValueRef& value) {
  if (ScriptThreadCall* top = scopeFrame()) top->scope.setVariableInternal(name, value);
}

ValueRef ScriptThread::getVariable(std::string_view name) {
  ScriptThreadCall* top = scopeFrame();
  return top ? top->scope.getVariableInternal(name) : nullptr;
}

// Follows one step only: what the name holds is returned as it is.
ValueRef ScriptThread::resolveVariable(const ValueRef& value) {
  return (value && value->type == ValueType::Variable) ? getVariable(value->valueString) : value;
}

// Call it while the callee's frame is the innermost one, because the target is stored in the frame
// whose end delivers the value. A frame uses one kind of target, so the others are cleared.
void ScriptThread::setDelayedReturnTarget(const ValueRef& value) {
  if (ScriptThreadCall* top = getTopCall()) {
    top->returnTarget = value;
    top->returnNode = nullptr;
    top->returnOwner = nullptr;
    top->returnSlot = nullptr;
  }
}

// The owner is kept so that the frame's end can tell whether the node's slot number fits the
// caller's scope.
void ScriptThread::setDelayedReturnNode(const ASTNode& node, const ScriptFunction* owner) {
  if (ScriptThreadCall* top = getTopCall()) {
    top->returnTarget = nullptr;
    top->returnNode = &node;
    top->returnOwner = owner;
    top->returnSlot = nullptr;
  }
}

// Reports the error and nothing more; the thread is not stopped here.
void ScriptThread::processASTError() {
  const ScriptThreadCall* top = getTopCall();
  eng::logError("ScriptThread: AST Error caught, please check file {} and function {}, line number {}!",
                top ? top->getFileName() : std::string(), top ? top->getFuncName() : std::string(),
                top ? top->currentLine() : 0);
}

namespace {

// Parameter i of the function receives the value (copied or moved in).
template <class V>
void bindArgument(ScriptThreadCall& frame, const ScriptFunction& function, std::size_t i, V&& value) {
  const ScriptFunctionArgument& arg = function.args[i];
  if (arg.slot != kNoSlot) {
    frame.scope.slot(arg.slot).set(std::forward<V>(value));
  } else {
    // A static of the file, "$x" or a member: by its name.
    frame.scope.setVariableInternal(arg.name, value);
  }
}

// Whether a tree of `owner` names the slots of the frame's scope.
bool runsFunction(const ScriptThreadCall& frame, const ScriptFunction* owner) {
  // Slot numbers count the locals of one function. In the scope of another function the same
  // number would mean a different variable, so a mismatch has to be resolved by name.
  return owner && frame.scope.function() == owner;
}

}  // namespace

ScriptThreadCall& ScriptThread::addFunctionCall(ScriptFunction& function, std::span<const ValueRef> values) {
  ScriptThreadCall& frame = pushCallFrame(function);
  // Calls need not match the parameter list: with two parameters and three values the third value
  // is dropped, and with one value the second parameter is not set.
  const std::size_t count = std::min(function.args.size(), values.size());
  for (std::size_t i = 0; i < count; ++i) bindArgument(frame, function, i, values[i]);
  return frame;
}

inline ScriptThreadCall& ScriptThread::pushCallFrame(ScriptFunction& function) {
  // A call into the caller's own file needs no hold of its own: the caller's
  // frame, further down the stack, ends after it and keeps the file alive.
  const ScriptThreadCall* caller = getTopCall();
  // A call into another file has no such caller below it, so its frame takes a shared hold of its
  // own, found through the file's weak pointer.
  if (function.ownerFile && !(caller && caller->function && caller->function->ownerFile == function.ownerFile)) {
    return pushFrame(&function, function.ownerFile->weak_from_this().lock());
  }
  return pushSameFileFrame(function);
}

inline ScriptThreadCall& ScriptThread::pushSameFileFrame(ScriptFunction& function) {
  // Null means that no kept frame is left to reuse; pushFrame then makes a new one.
  if (ScriptThreadCall* frame = stack.pushKept()) {
    // The usual call: a kept frame, without a hold on the file (a kept
    // frame holds none).
    frame->startWithoutHold(&function);
    // A popped frame object may come back for another call, so its address does not identify a
    // call. The activation number does, and updateThread compares both to notice that the call it
    // was running has ended.
    frame->activation = ++activations_;
    return *frame;
  }
  return pushFrame(&function, nullptr);
}

ScriptThreadCall& ScriptThread::pushFrame(ScriptFunction* function, std::shared_ptr<ScriptFile>&& file) {
  ScriptThreadCall* frame = stack.pushKept();
  if (frame) {
    frame->start(function, std::move(file));
  } else {
    frame = stack.push(std::make_unique<ScriptThreadCall>(function, std::move(file)));
  }
  frame->activation = ++activations_;
  return *frame;
}

void ScriptThread::popFrame() { stack.pop(); }

void ScriptThread::setArgument(int index, std::string_view text) {
  setArgument(index, ScriptValue::makeString(std::string(text)));
}

// Writes into the innermost frame, so the function's frame must have been pushed before, and its
// blocks must not yet have read the parameter.
void ScriptThread::setArgument(int index, const ValueRef& value) {
  ScriptThreadCall* top = getTopCall();
  if (!top || !top->function) return;
  const ScriptFunction& function = *top->function;
  if (function.args.empty()) {
    eng::logError("ScriptThread::setArgument: this function/thread has no arguments, but you tried to set one - check {}",
                  function.getFQFN());
    return;
  }
  if (index < 0 || index >= static_cast<int>(function.args.size())) {
    eng::logError("ScriptThread::setArgument: index {} out of range <0,{}) for {}", index, function.args.size(),
                  function.getFQFN());
    return;
  }
  top->scope.setVariableInternal(function.args[static_cast<std::size_t>(index)].name, value);
}

// The offset skips leading values: with four values and an offset of 1 the first parameter gets
// the second value, and at most three parameters are set. An offset outside the values sets
// nothing.
void ScriptThread::setArguments(std::span<const ValueRef> values, int offset) {
  ScriptThreadCall* top = getTopCall();
  if (!top || !top->function || offset < 0 || offset >= static_cast<int>(values.size())) return;
  const auto& args = top->function->args;
  const std::size_t available = values.size() - static_cast<std::size_t>(offset);
  for (std::size_t i = 0; i < args.size() && i < available; ++i) {
    top->scope.setVariableInternal(args[i].name, values[static_cast<std::size_t>(offset) + i]);
  }
}

// An id that tests false still leaves self with a value, a script object built from an empty
// argument.
void ScriptThread::setSelf(ObjectId object) {
  setSelf(object ? ScriptValue::makeEngineObject(object) : ScriptValue::makeScriptObject({}));
}

void ScriptThread::setSelf(const ValueRef& value) {
  if (ScriptThreadCall* top = getTopCall()) top->scope.setLocal("self", value);
}

// Ends the innermost frame and hands the value to the frame below. A null value leaves the
// caller's variable as it was, and without a target the value is kept in lastReturnValue alone.
void ScriptThread::finishCurrentCall(const ValueRef& value) {
  lastReturnValue = value;
  lastReturnIsNumber_ = false;
  if (stack.empty()) return;
  ScriptThreadCall& done = *stack.back();
  if (const ASTNode* node = done.returnNode) {
    // The caller receives the value before the finished frame is dropped.
    if (stack.size() >= 2 && value) {
      ScriptThreadCall& caller = *stack[stack.size() - 2];
      caller.scope.writeName(*node, runsFunction(caller, done.returnOwner), value);
    }
    popFrame();
    return;
  }
  // Taken out before the pop, because afterwards the frame no longer belongs to this call.
  const ValueRef target = std::move(done.returnTarget);
  popFrame();
  if (stack.empty() || !value || !target) return;
  if (target->type != ValueType::Variable) {
    eng::logWarning("Return target should be of type Variable! You can only set Variable to given value!");
    stack.back()->scope.setVariableInternal("", value);
    return;
  }
  stack.back()->scope.setVariableInternal(target->valueString, value);
}

// The counterpart of finishCurrentCall for plain numbers: a local of the caller is set without
// making a ScriptValue. There must be a frame on the stack, which is not tested here. A
// returnTarget needs a value object, so that case goes to finishCurrentCall.
void ScriptThread::finishCallWithNumber(float number) {
  ScriptThreadCall& done = *stack.back();
  if (done.returnTarget) {
    finishCurrentCall(ScriptValue::makeFloat(number));
    return;
  }
  // The result is now held as a number, and lastReturnIsNumber_ says so; an older value object
  // must not linger beside it.
  if (lastReturnValue) lastReturnValue = nullptr;
  lastReturnNumber_ = number;
  lastReturnIsNumber_ = true;
  // The slot lies in the caller's scope. The caller stays on the stack below this frame until the
  // pop, so the pointer still holds here.
  if (LocalSlot* slot = done.returnSlot) {
    slot->setNumber(number);
  } else if (const ASTNode* node = done.returnNode; node && stack.size() >= 2) {
    ScriptThreadCall& caller = *stack[stack.size() - 2];
    const bool linked = runsFunction(caller, done.returnOwner);
    // A static variable has no slot in the scope, and a foreign scope numbers its slots
    // differently; both cases go through writeName.
    if (linked && !node->staticVar) {
      caller.scope.slot(node->slot).setNumber(number);
    } else {
      caller.scope.writeName(*node, linked, ScriptValue::makeFloat(number));
    }
  }
  stack.pop();
}

// Leaves an empty stack, so updateThread has nothing to run until a new frame is pushed. Dropping
// the download also lifts the block that a pending one puts on updates.
void ScriptThread::forceStop() {
  while (!stack.empty()) popFrame();
  stopRequested_ = false;
  waitingForKeyDown = 0;
  waitingFor = EventForThreadToWait::None;
  waitingForSource = {};
  currentDownload.reset();
}

void ScriptThread::processScriptEvent(EventForThreadToWait event, ObjectId source) {
  // The same event from another object leaves the thread waiting. An event that comes before the
  // wait begins is not remembered.
  if (event == waitingFor && source == waitingForSource) {
    waitingFor = EventForThreadToWait::None;
    waitingForSource = {};
  }
}

// Frame delays replace each other while second delays add up: two calls with 5 frames wait 5, two
// calls with 0.5 seconds wait 1 second. Zero and negative amounts are ignored.
void ScriptThread::delayFrames(int frames) {
  if (frames > 0) curDelayFrames = frames;
}

void ScriptThread::delaySeconds(float seconds) {
  if (seconds > 0.0f) curDelaySeconds += seconds;
}

void ScriptThread::waitForEvent(EventForThreadToWait event, ObjectId source) {
  waitingFor = event;
  waitingForSource = source;
}

// Without a ScriptManager currentDownload keeps its old value, so no new wait starts. The same
// holds for the texture and string variants.
void ScriptThread::setupDownloadSprite(const std::string& url) {
  if (ScriptManager* manager = ScriptManager::Singleton()) currentDownload = manager->setupDownloadSprite(url);
}

void ScriptThread::setupDownloadTexture(const std::string& url) {
  if (ScriptManager* manager = ScriptManager::Singleton()) currentDownload = manager->setupDownloadTexture(url);
}

void ScriptThread::setupDownloadString(const std::string& url) {
  if (ScriptManager* manager = ScriptManager::Singleton()) currentDownload = manager->setupDownloadString(url);
}

// Any state other than Pending lets the thread go on, so a script also continues after a download
// that did not succeed.
bool ScriptThread::isBlockedByCurrentDownload() const {
  return currentDownload && currentDownload->state == ScriptDownloadState::Pending;
}

ValueRef ScriptThread::evaluate(ScriptThreadCall& frame, const ScriptAST* ast, bool statement) {
  if (!ast) return nullptr;
  // The whole statement reads and writes the frame that runs it, also after
  // a call in it has pushed the callee's frame.
  ScriptThreadCall* const previous = evalFrame_;
  evalFrame_ = &frame;
  ValueRef result = statement ? (ast->evaluateStatement(*this), nullptr) : ast->evaluateAST(*this);
  // The former frame is put back instead of null, so an evaluation started inside another one does
  // not take the outer one's scope away.
  evalFrame_ = previous;
  return result;
}

// Runs `name = f(...)` for a function of the same file when the arguments can be read as numbers.
// False means that no frame was pushed and no variable written, just the call site's cache may
// have changed, so the caller can still evaluate the whole tree.
bool ScriptThread::startAssignedCall(ScriptThreadCall& frame, const ScriptAST& ast) {
  const ASTNode* target = nullptr;
  const ASTNode* call = ast.assignedCall(target);
  if (!call || !frame.function || !frame.function->ownerFile) return false;
  const ScriptFile& file = *frame.function->ownerFile;
  CallSiteCache& site = call->callSite;
  if (site.fileId != file.uniqueFileID) {
    site.function = file.findFunction(call->stringValue);
    site.fileId = file.uniqueFileID;
  }
  // The arrays below have room for kMaxNumericArguments entries, so a longer call is left to the
  // tree. A call at the depth limit is left to it as well, because the general route reports that
  // error and stops the thread.
  if (!site.function || call->childCount > ScriptAST::kMaxNumericArguments || stack.size() >= kMaxCallDepth) {
    return false;
  }
  // Every argument is read before any parameter is set.
  float numbers[ScriptAST::kMaxNumericArguments];
  const ASTNode* names[ScriptAST::kMaxNumericArguments];
  if (!ast.readNumericArguments(*call, frame.scope, numbers, names)) return false;
  ScriptFunction& function = *site.function;
  const std::size_t count = std::min(function.args.size(), static_cast<std::size_t>(call->childCount));
  // A name passes its variable's own, shared value.
  const bool linked = runsFunction(frame, ast.owner());
  ValueRef shared[ScriptAST::kMaxNumericArguments];
  for (std::size_t i = 0; i < count; ++i) {
    if (names[i]) shared[i] = frame.scope.readName(*names[i], linked);
  }
  ScriptThreadCall& callee = pushCallFrame(function);
  for (std::size_t i = 0; i < count; ++i) {
    const ScriptFunctionArgument& arg = function.args[i];
    if (names[i]) {
      bindArgument(callee, function, i, std::move(shared[i]));
    } else if (arg.slot != kNoSlot) {
      callee.scope.slot(arg.slot).setNumber(numbers[i]);
    } else {
      bindArgument(callee, function, i, ScriptValue::makeFloat(numbers[i]));
    }
  }
  // Nothing has been assigned yet: the name on the left receives its value when the callee's frame
  // ends.
  callee.returnNode = target;
  callee.returnOwner = ast.owner();
  return true;
}

// Inlined into the block loop, its one caller.
[[gnu::always_inline]] inline bool ScriptThread::startFormedCall(ScriptThreadCall& frame,
                                                                 const AssignedCallForm& form) {
  CallSiteCache& site = form.call->callSite;
  // The frame's function is linked, so its file id is its file's.
  if (site.fileId != frame.function->fileId) {
    if (!frame.function->ownerFile) return false;
    const ScriptFile& file = *frame.function->ownerFile;
    site.function = file.findFunction(form.call->stringValue);
    site.fileId = file.uniqueFileID;
  }
  ScriptFunction* function = site.function;
  if (!function || stack.size() >= kMaxCallDepth) return false;
  // Every argument is read before any parameter is set.
  float numbers[ScriptAST::kMaxNumericArguments];
  const LocalSlot* slots = frame.scope.slotData();
  for (std::uint32_t i = 0; i < form.count; ++i) {
    // One argument that is not a number declines the whole call. No frame has been pushed at this
    // point, so there is nothing to undo.
    if (!form.args[i]->evaluate(slots, numbers[i])) return false;
  }
  // The callee is in the caller's file.
  ScriptThreadCall& callee = pushSameFileFrame(*function);
  // Parameters in slots of their own position first.
  const std::uint32_t inOrder = std::min(function->slotsInOrder, form.count);
  LocalSlot* params = callee.scope.slotData();
  // These parameters need no look at their descriptions. With slotsInOrder at 2 and three
  // arguments, numbers 0 and 1 go straight into slots 0 and 1, and the third is placed below by
  // its own slot or name.
  for (std::uint32_t i = 0; i < inOrder; ++i) params[i].setNumber(numbers[i]);
  if (inOrder < form.count) {
    // Arguments beyond the parameter list were evaluated but are dropped, as in addFunctionCall.
    const std::size_t count = std::min(function->args.size(), static_cast<std::size_t>(form.count));
    for (std::size_t i = inOrder; i < count; ++i) {
      const std::uint32_t slot = function->args[i].slot;
      if (slot != kNoSlot) {
        callee.scope.slot(slot).setNumber(numbers[i]);
      } else {
        bindArgument(callee, *function, i, ScriptValue::makeFloat(numbers[i]));
      }
    }
  }
  callee.returnNode = form.target;
  // frame is still valid after the push, because the stack holds its frames by pointer and a push
  // does not move the frame objects.
  callee.returnOwner = frame.function;
  // A number result goes through this pointer without looking at the node. A static target has no
  // slot, and a result that is not a number uses returnNode in finishCurrentCall.
  if (!form.target->staticVar) callee.returnSlot = &frame.scope.slot(form.target->slot);
  return true;
}

// Runs an assignment whose right side is a built-in call, without walking the tree. It returns
// false before curBlock moves or a variable changes, so the block can still run by the general
// rules.
bool ScriptThread::runBuiltinStatement(ScriptThreadCall& frame, const ScriptBlock& block) {
  const CallStatementForm& form = *block.builtinForm;
  if (!frame.function->ownerFile) return false;
  const ScriptFile& file = *frame.function->ownerFile;
  CallSiteCache& site = form.call->callSite;
  if (site.fileId != file.uniqueFileID) {
    site.function = file.findFunction(form.call->stringValue);
    site.fileId = file.uniqueFileID;
  }
  // A function of the file hides the built-in and needs a frame, so this path declines then.
  if (site.function || !siteBuiltin(site, form.call->stringValue)) return false;
  // The numbers first: nothing has changed when one is not a number.
  float numbers[CallStatementForm::kMaxArguments];
  const LocalSlot* slots = frame.scope.slotData();
  for (std::uint32_t i = 0; i < form.count; ++i) {
    if (form.numbers[i] && !form.numbers[i]->evaluate(slots, numbers[i])) return false;
  }
  // Moved on before the call: if the built-in starts a wait, the thread later resumes behind this
  // statement instead of running it again.
  ++frame.curBlock;
  // The statement reads and writes the frame that runs it, as evaluate() has it.
  ScriptThreadCall* const previous = evalFrame_;
  evalFrame_ = &frame;
  ValueRef right;
  {
    // The values, made in place and dropped when the call ends (or throws),
    // before the result is stored, as the tree drops its arguments.
    struct Arguments {
      // Raw storage, so that just the values really passed are constructed and no empty ones are
      // made for the rest.
      alignas(ValueRef) unsigned char storage[CallStatementForm::kMaxArguments * sizeof(ValueRef)];
      std::uint32_t count = 0;
      ValueRef* values() { return reinterpret_cast<ValueRef*>(storage); }
      ~Arguments() { std::destroy_n(values(), count); }
    } args;
    // The count rises after each value has been built. Should building the next one throw, the
    // destructor destroys exactly those that exist.
    for (std::uint32_t i = 0; i < form.count; ++i, ++args.count) {
      if (form.numbers[i]) {
        new (&args.values()[i]) ValueRef(ScriptValue::makeFloat(numbers[i]));
      } else {
        // A name passes its variable's own, shared value.
        const ASTNode& name = *form.names[i];
        new (&args.values()[i]) ValueRef(name.staticVar ? name.staticVar->value : frame.scope.slot(name.slot).shared());
      }
    }
    right = (*site.builtin)(this, {args.values(), args.count});
  }
  // Done while evalFrame_ still names this frame, so a name returned by the built-in is looked up
  // in the scope of the statement.
  right = ScriptThread::resolveVariable(right);
  const ASTNode& target = *form.target;
  if (form.op != LexemType::Operation_Set && !target.staticVar && right && right->type == ValueType::Float) {
    // `local op= number` on a local holding a number: a new plain number,
    // as the tree's compound assignment stores it.
    LocalSlot& slot = frame.scope.slot(target.slot);
    float current = 0.0f;
    // A local that holds neither a number nor a value is left to storeCallResult below.
    if ((slot.holdsNumber || slot.value) && slot.readNumber(current)) {
      // For `x += f()` with x at 2 and a result of 3, x becomes the plain number 5.
      slot.setNumber(applyNumberOperator(form.op, current, right->valueFloat));
      evalFrame_ = previous;
      return true;
    }
  }
  block.ast->storeCallResult(*this, frame.scope, std::move(right));
  evalFrame_ = previous;
  return true;
}

// quiet reports that no tree had to be evaluated, so nothing can have been called and no wait
// begun; runBlock passes that on to updateThread. A missing condition and a null result both count
// as false.
bool ScriptThread::testCondition(ScriptThreadCall& frame, const ScriptAST* ast, bool& quiet, bool ifRule) {
  quiet = true;
  if (!ast) return false;
  float number = 0.0f;
  if (ast->tryEvaluateNumber(frame.scope, number)) return !ScriptValue::isFalseNumber(number);
  quiet = false;
  ValueRef result = evaluate(frame, ast);
  if (!result) return false;
  if (result->type == ValueType::Variable) {
    // Read through the frame that owns the condition, not a frame the
    // condition may have started.
    ValueRef held = frame.scope.getVariableInternal(result->valueString);
    if (!held) return false;
    // An if asks whether the name holds a value: "if (x)" is taken for x = 0 too.
    if (ifRule) return !result->isFalse();
    result = std::move(held);
  }
  return !result->isFalse();
}

void ScriptThread::jumpWithoutTarget(ScriptThreadCall& frame, const ScriptBlock& block) {
  // Staying on the block would repeat it forever: the function ends instead.
  eng::logError("ScriptThread: {} without a target in {}; the function ends here", blockTypeName(block.type),
                frame.getFQFN_WithLineNumber(0));
  // An index equal to the block count marks a finished frame, which updateThread then ends without
  // a value.
  frame.curBlock = frame.blockCount();
}

void ScriptThread::returnOfScriptCall(ScriptThreadCall& frame, const ScriptBlock&) {
  // "return f()" of a script function: the call pushed the callee's frame,
  // which cannot hand its value to a frame that is already returning. The
  // callee is dropped and the function returns nothing, instead of calling
  // again and again.
  const std::string callee = getTopCall()->getFQFN();
  eng::logError("ScriptThread: return of the script function {} in {} is not supported; assign it to a variable "
                "first. The function returns nothing",
                callee, frame.getFQFN_WithLineNumber(0));
  while (!stack.empty() && stack.back().get() != &frame) popFrame();
}

inline void ScriptThread::jumpByCondition(ScriptThreadCall& frame, const ScriptBlock& header, bool truth) {
  // curBlock need not stand on the header: for a for loop it stands on the "{", so a step of one
  // enters the body.
  if (truth) {
    ++frame.curBlock;
  } else if (header.jumpIfFalse) {
    // Execution goes on one behind the target: with jumpIfFalse at index 9 the next block is 10.
    frame.curBlock = header.jumpIfFalse->indexInFunction + 1;
  } else {
    jumpWithoutTarget(frame, header);
  }
}

[[gnu::always_inline]] inline bool ScriptThread::runConditionHeader(ScriptThreadCall& frame, const ScriptBlock& block,
                                                                   bool ifRule) {
  float number = 0.0f;
  if (block.ast && block.ast->tryEvaluateNumber(frame.scope, number)) {
    jumpByCondition(frame, block, !ScriptValue::isFalseNumber(number));
    return true;
  }
  // The second way evaluates the tree and may push a frame. The jump below still moves the frame
  // that owns the condition, so it is already past the header when the callee ends.
  bool quiet = true;
  const bool truth = testCondition(frame, block.ast.get(), quiet, ifRule);
  jumpByCondition(frame, block, truth);
  return quiet;
}

// Inlined into the update loop: most blocks are a few instructions.
[[gnu::always_inline]] inline bool ScriptThread::runBlock(ScriptThreadCall& frame, ScriptBlock* const* blocks) {
  // Runs one block by the general rules; curBlock must be a valid index. True promises that
  // nothing was called and no wait has started, so updateThread goes straight on. False makes it
  // look again at the stop flag, the innermost frame and the waits.
  const ScriptBlock& block = *blocks[frame.curBlock];
  const int next = frame.curBlock + 1;
  auto after = [](const ScriptBlock* b) { return b->indexInFunction + 1; };

  switch (block.type) {
    case BlockType::Operand_If:
    case BlockType::Operand_ElseIf:
      if (block.ast && block.ast->isName()) {
        // "if (name)": taken whenever the name holds a value, 0 and "" too.
        jumpByCondition(frame, block, block.ast->nameHoldsValue(frame.scope));
        return true;
      }
      return runConditionHeader(frame, block, true);
    case BlockType::Operand_While:
      return runConditionHeader(frame, block, false);
    case BlockType::Bracket_Curly_Open: {
      // The "{" of a for loop tests the loop's condition.
      if (frame.curBlock == 0 || blocks[frame.curBlock - 1]->type != BlockType::Operand_For) {
        frame.curBlock = next;
        return true;
      }
      const ScriptBlock& header = *blocks[frame.curBlock - 1];
      bool quiet = true;
      const bool truth = testCondition(frame, header.ast.get(), quiet, false);
      jumpByCondition(frame, header, truth);
      return quiet;
    }
    // The start operand runs once, here. With the header at index 3 the "{" at 4 tests the
    // condition, and the closing brace returns to 4, not to 3, so the start operand is not
    // repeated.
    case BlockType::Operand_For:
      evaluate(frame, block.ast_for_startOperand.get(), true);
      frame.curBlock = next;
      return false;
    case BlockType::Bracket_Curly_Close: {
      const ScriptBlock* target = block.alwaysJumpTowards;
      if (!target) {
        frame.curBlock = next;
      } else if (target->type == BlockType::Operand_For) {
        // Set before the step runs, so that a step which calls a function still continues at the
        // condition when the call is over.
        frame.curBlock = after(target);
        const ScriptAST* post = target->ast_for_postOperation.get();
        if (post && post->tryRunNumberStatement(frame.scope)) return true;
        evaluate(frame, post, true);
        return false;
      } else {
        // Other targets are run themselves: jumping to a while header tests its condition again.
        frame.curBlock = target->indexInFunction;
      }
      return true;
    }
    case BlockType::Operand_Generic:
      // Advanced first, because a call in the statement pushes a frame on top of this one, and
      // this frame must then continue behind the statement.
      frame.curBlock = next;
      if (block.ast) {
        if (block.ast->tryRunNumberStatement(frame.scope)) return true;
        if (block.ast->assignsCall() && startAssignedCall(frame, *block.ast)) return false;
      }
      evaluate(frame, block.ast.get(), true);
      return false;
    case BlockType::Operand_Return: {
      ValueRef result;
      if (block.ast) {
        // A name or a number: nothing to call, nothing left to read.
        float number = 0.0f;
        switch (block.ast->tryEvaluateReturn(frame.scope, number, result)) {
          case ScriptAST::Direct::Number:
            frame.curBlock = frame.blockCount();
            finishCallWithNumber(number);
            return false;
          case ScriptAST::Direct::Value:
            frame.curBlock = frame.blockCount();
            finishCurrentCall(result);
            return false;
          case ScriptAST::Direct::No: break;
        }
      }
      // A deeper stack after the evaluation means that a script function was called. Its value
      // does not exist yet, so it cannot be returned from here.
      const std::size_t depth = stack.size();
      result = evaluate(frame, block.ast.get());
      if (stack.size() > depth) {
        returnOfScriptCall(frame, block);
        result = nullptr;
      } else if (result && result->type == ValueType::Variable) {
        // A returned name has to be read now, while the frame with the local still exists; in the
        // caller it could mean another variable.
        result = frame.scope.getVariableInternal(result->valueString);
      }
      frame.curBlock = frame.blockCount();
      finishCurrentCall(result);
      return false;
    }
    // Goto and continue land on the target block itself, break lands one behind it: a target at
    // index 9 leads to 9 for the first two and to 10 for break.
    case BlockType::Operand_Goto:
    case BlockType::Continue:
      if (block.alwaysJumpTowards) frame.curBlock = block.alwaysJumpTowards->indexInFunction;
      else jumpWithoutTarget(frame, block);
      return true;
    case BlockType::Break:
      if (block.alwaysJumpTowards) frame.curBlock = after(block.alwaysJumpTowards);
      else jumpWithoutTarget(frame, block);
      return true;
    default:
      frame.curBlock = next;
      return true;
  }
}

// A requested stop goes before all waits. The waits are then tested in turn, and the first one
// still closed ends the update, so later ones do not count down meanwhile: a delay in seconds does
// not run while a frame delay does.
void ScriptThread::updateThread(float seconds) {
  if (stopRequested_) {
    forceStop();
    return;
  }
  if (isBlockedByCurrentDownload()) return;
  if (waitingForKeyDown != 0) {
    if (!keyWentDown(waitingForKeyDown)) return;
    waitingForKeyDown = 0;
  }
  // This wait lasts just until the next update that gets here. The other events are cleared by
  // processScriptEvent.
  if (waitingFor == EventForThreadToWait::WaitForGameReady) {
    waitingFor = EventForThreadToWait::None;
    waitingForSource = {};
  }
  // A delay of 1 is over at the next update. With 3, two updates return here and the third one
  // runs blocks.
  if (curDelayFrames > 0) {
    --curDelayFrames;
    if (curDelayFrames > 0) return;
  }
  if (curDelaySeconds > 0.0f) {
    curDelaySeconds -= seconds;
    if (curDelaySeconds > 0.0f) return;
    // Surplus time is dropped: with 0.1 left and an update of 0.25 the delay becomes 0, so a later
    // delaySeconds starts from zero.
    curDelaySeconds = 0.0f;
  }

  // One count for all frames of this update, so loops and recursion draw on the same budget.
  int ran = 0;
  while (!stack.empty()) {
    if (isWaiting()) return;
    ScriptThreadCall* frame = stack.back().get();
    int count = frame->blockCount();
    if (frame->curBlock >= count) {
      // A frame whose last block started a call ends once that call is over.
      finishCurrentCall(nullptr);
      continue;
    }
    // The blocks of one frame run back to back while the frame stays the
    // innermost one and the thread does not start to wait; a call or a
    // return of the fast kinds moves the loop to the new innermost frame.
    ScriptBlock* const* blocks = frame->function->blocks.data();
    std::uint32_t activation = frame->activation;
    // Plain locals, kept in registers (a lambda taking them by reference
    // would keep them in memory).
#define SVM_ENTER_TOP()                                              \
  do {                                                               \
    frame = stack.back().get();                                      \
    count = frame->blockTotal;                                       \
    blocks = frame->blockData;                                       \
    activation = frame->activation;                                  \
  } while (false)
    try {
      for (;;) {
        // The frames stay as they are, so the thread is not ended: the next update continues at
        // this block with a new count.
        if (ran >= kBlocksPerUpdate) {
          eng::logError("Interrupting thread because of high loop count. Check {}!", getFullThreadDesc());
          return;
        }
        ++ran;
        // The fast kinds first (see block_plan.cpp); each falls back to the
        // general rules below when it cannot run the block. The frame runs
        // the function of the block's trees, so their compiled forms read
        // its slots.
        const ScriptBlock& block = *blocks[frame->curBlock];
        // A break hands the block to runBlock below. The labels differ in what is left to check:
        // moved stays in this frame, called may have changed the stack or started a wait, and
        // returned has popped the frame.
        switch (block.op) {
          case BlockOp::Next: {
            // This block and the Nexts after it, each counted as run.
            const int more = std::min(block.nextRun - 1, kBlocksPerUpdate - ran);
            // nextRun includes this block. With a value of 4 at block 10, more is 3 and curBlock
            // becomes 14. With budget left for just one more block it becomes 12, and the next
            // round meets the limit.
            ran += more;
            frame->curBlock += 1 + more;
            goto moved;
          }
          case BlockOp::Jump: frame->curBlock = block.jumpTo; goto moved;
          case BlockOp::NumberCondition: {
            float number = 0.0f;
            // form is the quick way to evaluate the condition; without one the tree is asked for a
            // number. If neither gives one, the block runs again by the general rules, so the
            // attempt must not have changed anything.
            const NumberForm* form = block.form;
            if (form ? !form->evaluate(frame->scope.slotData(), number)
                     : !block.fastTree->tryEvaluateNumber(frame->scope, number)) {
              break;
            }
            if (ScriptValue::isFalseNumber(number)) {
              frame->curBlock = block.jumpTo;
            } else {
              // The Nexts after it ("{"), each counted as run.
              const int more = std::min(block.nextRun, kBlocksPerUpdate - ran);
              // Here nextRun does not include the condition block, so nothing is subtracted: with
              // one Next behind it curBlock moves on by 2.
              ran += more;
              frame->curBlock += 1 + more;
            }
            goto moved;
          }
          case BlockOp::NumberStatement: {
            // A statement that declines must not have stored anything, since runBlock then
            // executes the same block from the start.
            const NumberStatementForm* form = block.statementForm;
            if (form ? !form->run(frame->scope.slotData()) : !block.ast->tryRunNumberStatement(frame->scope)) break;
            ++frame->curBlock;
            goto moved;
          }
          // Joins the step of a for loop with the jump back. It has to come to the same as the
          // Bracket_Curly_Close case of runBlock, which takes over when the step is not purely
          // numeric.
          case BlockOp::ForStep: {
            const NumberStatementForm* form = block.statementForm;
            if (form ? !form->run(frame->scope.slotData()) : !block.fastTree->tryRunNumberStatement(frame->scope)) {
              break;
            }
            frame->curBlock = block.jumpTo;
            goto moved;
          }
          case BlockOp::BuiltinStatement:
            // runBuiltinStatement has already moved curBlock, so the checks after a call are all
            // that remains.
            if (!runBuiltinStatement(*frame, block)) break;
            goto called;
          case BlockOp::AssignedCall: {
            const AssignedCallForm* call = block.callForm;
            if (call ? !startFormedCall(*frame, *call) : !startAssignedCall(*frame, *block.ast)) {
              // `name = f(...)` of a built-in.
              if (block.builtinForm && runBuiltinStatement(*frame, block)) goto called;
              break;
            }
            // The callee's frame runs next; a new frame has blocks to run.
            ++frame->curBlock;
            // The caller's position was advanced just before, while frame still meant the caller.
            // From here on frame, count and blocks belong to the callee.
            SVM_ENTER_TOP();
            // Its header and "{" only move on: each counted as run, as the
            // Next below counts them.
            if (const ScriptBlock& first = *blocks[0]; first.op == BlockOp::Next && ran < kBlocksPerUpdate) {
              // The callee starts at index 0, so the number of skipped blocks is also the new
              // position: a nextRun of 2 goes on at block 2 and counts two blocks.
              const int more = std::min(first.nextRun, kBlocksPerUpdate - ran);
              ran += more;
              frame->curBlock = more;
              goto moved;
            }
            continue;
          }
          case BlockOp::ReturnLocal: {
            LocalSlot& slot = frame->scope.slot(block.slot);
            frame->curBlock = count;
            if (slot.holdsNumber) {
              finishCallWithNumber(slot.number);
            } else {
              // A copy, not a reference: ending the call drops the frame whose slot holds the
              // value.
              const ValueRef value = slot.value;
              finishCurrentCall(value);
            }
            goto returned;
          }
          case BlockOp::ReturnNumber: {
            float number = 0.0f;
            if (!block.form->evaluate(frame->scope.slotData(), number)) break;
            frame->curBlock = count;
            finishCallWithNumber(number);
            goto returned;
          }
          case BlockOp::Return: {
            float number = 0.0f;
            ValueRef result;
            const ScriptAST::Direct direct = block.ast->tryEvaluateReturn(frame->scope, number, result);
            if (direct == ScriptAST::Direct::No) break;
            frame->curBlock = count;
            if (direct == ScriptAST::Direct::Number) {
              finishCallWithNumber(number);
            } else {
              finishCurrentCall(result);
            }
            goto returned;
          }
          case BlockOp::General: break;
          // Every kind is above: the loop dispatches without a range test.
          default: __builtin_unreachable();
        }
        if (runBlock(*frame, blocks)) {
          // Nothing was called: the frame is still the innermost one and no
          // wait has started.
          if (frame->curBlock < count) continue;
          finishCurrentCall(nullptr);
          break;
        }
      called:
        // Set for instance by a call refused for its depth. The thread ends here, before another
        // block runs.
        if (stopRequested_) {
          forceStop();
          return;
        }
        // A frame ended and used again for another call is not this one.
        if (stack.empty() || stack.back().get() != frame || frame->activation != activation) break;
        if (frame->curBlock >= count) {
          // The frame that ran the block ends when it has passed its last
          // block, unless the block started a call, which runs first.
          finishCurrentCall(nullptr);
          break;
        }
        // curBlock already points behind the block that began the wait, so the thread goes on
        // there once the wait is over.
        if (isWaiting()) return;
        continue;
      moved:
        // The frame is still the innermost one and no wait has started.
        if (frame->curBlock < count) continue;
        finishCurrentCall(nullptr);
        break;
      returned:
        // The caller goes on, unless its own last block made the call.
        if (stack.empty()) return;
        SVM_ENTER_TOP();
        if (frame->curBlock < count) continue;
        // The outer loop ends a caller that has no blocks left, and after it the next one if need
        // be.
        break;
      }
#undef SVM_ENTER_TOP
    } catch (const std::exception& e) {
      // The call stack is written out first, because forceStop empties the stack that it
      // describes.
      eng::logError("ScriptThread: a built-in failed ({}) in {}; the thread is stopped", e.what(), getCallStack());
      forceStop();
      return;
    }
  }
}

// --- descriptions -------------------------------------------------------------

std::string ScriptThread::getCallStack() const {
  std::string out;
  for (std::size_t i = stack.size(); i-- > 0;) {
    if (!out.empty()) out += "<-";
    const bool innermost = i + 1 == stack.size();
    out += stack[i]->getFQFN_WithLineNumber(innermost ? 0 : -1);
  }
  return out;
}

std::string ScriptThread::getFullThreadDesc() const {
  const ScriptThreadCall* top = getTopCall();
  if (!top || !top->function) return "[EmptyThread]";
  std::string text;
  // A frame past its last block has no text to show, so the parentheses stay empty.
  if (top->curBlock >= 0 && top->curBlock < top->blockCount()) {
    text = top->function->blocks[static_cast<std::size_t>(top->curBlock)]->buffer;
  }
  return top->getFQFN() + "::block" + std::to_string(top->curBlock) + " (" + text + ")";
}

std::string ScriptThread::getCurrentThreadUniqueIDsString() const {
  std::string out = "ThreadID: " + std::to_string(uniqueThreadID);
  if (const ScriptThreadCall* top = getTopCall()) {
    out += " (top call file: " + (top->function ? std::to_string(top->getSourceFileUniqueID()) : "NULL func") + ")";
  }
  return out;
}

std::string ScriptThread::getStaticVarsString() const {
  const ScriptThreadCall* top = getTopCall();
  const ScriptFile* file = top ? top->getFile() : nullptr;
  return file ? file->getStaticVarsString() : std::string();
}

TestResult ScriptThread::assertVariableValue(std::string_view name, std::string_view expected) {
  const ValueRef value = getVariable(name);
  if (!value) {
    eng::logError("AssertVariableValue: - ERROR - not found {}", name);
    return TestResult::Error;
  }
  const std::string actual = value->getStringValue();
  // An exact comparison of the value's text, including case and spaces.
  if (actual == expected) {
    eng::logInfo("AssertVariableValue: - {} is OK (its {})", name, expected);
    return TestResult::Ok;
  }
  eng::logError("AssertVariableValue: - ERROR - var {} should be {}, it is {}", name, expected, actual);
  return TestResult::Error;
}

TestResult ScriptThread::assertVariableValue(std::string_view name, float expected) {
  const ValueRef value = getVariable(name);
  if (!value) {
    eng::logError("AssertVariableValue: - ERROR - not found {}", name);
    return TestResult::Error;
  }
  const float actual = value->getFloatValue();
  // The tolerance is absolute: for an expected 2, 2.0005 passes and 2.01 fails. NaN fails too,
  // because the comparison is false for it.
  if (std::fabs(actual - expected) <= 0.001f) {
    eng::logInfo("AssertVariableValue: - {} is OK (its {})", name, formatNumber(expected));
    return TestResult::Ok;
  }
  eng::logError("AssertVariableValue: - ERROR - var {} should be {}, it is {}", name, formatNumber(expected),
                formatNumber(actual));
  return TestResult::Error;
}

}  // namespace SVM
