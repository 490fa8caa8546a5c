#pragma once
// The variables one call frame sees: its locals, and the static variables of
// its function's file. A name whose first segment (before any ".") is a
// static variable of the file uses the file's list; every other name the
// locals. There is no further fallback. The locals that the function's text
// names sit in numbered slots (see local_slots.h); a local of any other name
// (set by a built-in, "self", any local of a scope without a function) sits
// in a list by its name.

#include "script/ast_input.h"
#include "script/local_slots.h"
#include "script/script_file.h"
#include "script/variable_list.h"

#include <span>
#include <string_view>
#include <vector>

namespace SVM {

class ScriptFunction;
struct ASTNode;

class FrameScope {
 public:
  explicit FrameScope(const ScriptFunction* function = nullptr) { setFunction(function); }

  const ScriptFunction* function() const { return function_; }
  // The scope of the function, every local unset; the scope's locals must
  // be clear already (a new scope, or one after clearLocals).
  void setFunction(const ScriptFunction* function) {
    // A kept frame used again for its last function has its slots already.
    // The file's id tells that it is that very function (ids are never
    // used again; a later function may sit where a freed one was).
    if (function == function_ && fileId_ != 0 && function->fileId == fileId_) return;
    bindFunction(function);
  }
  // Drops the value of every local; names without a slot are forgotten.
  void clearLocals() {
    for (LocalSlot& slot : slots_) slot.clear();
    if (vars.Count() > 0) vars.clearForReuse();
  }

  bool isStaticVar(std::string_view name) const;
  // Any name, by the rules above: members ("a.b") and "$Name" included. A
  // local holding a plain number is read as its shared record.
  ValueRef getVariableInternal(std::string_view name) const;
  void setVariableInternal(std::string_view name, const ValueRef& value);
  // A local of this frame, whether or not the file has a static of that
  // name (`self`).
  void setLocal(std::string_view name, const ValueRef& value);

  // The local in slot i of the function.
  LocalSlot& slot(std::uint32_t i) const { return slots_[i]; }
  LocalSlot* slotData() const { return slots_.data(); }

  // A plain name (no ".", no leading "$") of a tree: through the node's own
  // static or slot when the tree belongs to this scope's function
  // (`linked`), else by its name. The read gives the shared record.
  ValueRef readName(const ASTNode& node, bool linked) const;
  void writeName(const ASTNode& node, bool linked, ValueRef value);
  // Whether a plain name holds a value of any kind.
  bool nameIsSet(const ASTNode& node, bool linked) const;
  // Where a plain name keeps its record; none when it holds a plain number
  // or, by its name, does not exist.
  ValueRef* plainRecord(const ASTNode& node, bool linked);

  // The locals without a slot, by their names.
  ASTVariableList vars;

 private:
  // setFunction for another function than the last one.
  void bindFunction(const ScriptFunction* function);
  // The file's statics when it has any.
  ASTVariableList* nonEmptyStatics() const { return (statics_ && statics_->Count() > 0) ? statics_ : nullptr; }
  // The slot of a local name of the function, kNoSlot when it has none.
  std::uint32_t slotOf(std::string_view name) const {
    return (function_ && !slots_.empty() && isSlotName(name)) ? function_->locals.find(name) : kNoSlot;
  }

  const ScriptFunction* function_ = nullptr;
  // The unique id of the function's file, 0 without one.
  int fileId_ = 0;
  // The statics of the function's file (a file keeps its list for life).
  ASTVariableList* statics_ = nullptr;
  // Reading a plain number as a value gives it its record.
  mutable std::vector<LocalSlot> slots_;
};

// An evaluation context over one frame scope: names read and write the
// frame, calls go to the built-ins without a thread (unknown ones log
// "Function <name> not found!"). A bare context for evaluating trees
// outside a running script.
class FrameContext : public ASTInput {
 public:
  explicit FrameContext(const ScriptFunction* function = nullptr) : frame(function) {}

  ValueRef runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                           SVMFunctionCallType& callType) override;
  void setVariable(std::string_view name, const ValueRef& value) override { frame.setVariableInternal(name, value); }
  ValueRef getVariable(std::string_view name) override { return frame.getVariableInternal(name); }
  ValueRef resolveVariable(const ValueRef& value) override;
  ValueRef resolveName(std::string_view name) override { return getVariable(name); }
  FrameScope* directScope() override { return &frame; }
  void setDelayedReturnTarget(const ValueRef&) override {}
  void processASTError() override {}

  FrameScope frame;
};

}  // namespace SVM
