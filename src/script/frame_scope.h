#pragma once
// The variables one call frame sees: its locals, and the static variables of
// its function's file. A name whose first segment (before any ".") is a
// static variable of the file uses the file's list; every other name the
// locals. There is no further fallback.

#include "script/ast_input.h"
#include "script/script_file.h"
#include "script/variable_list.h"

#include <string_view>

namespace SVM {

class ScriptFunction;

class FrameScope {
 public:
  explicit FrameScope(const ScriptFunction* function = nullptr) { setFunction(function); }

  const ScriptFunction* function() const { return function_; }
  void setFunction(const ScriptFunction* function) {
    function_ = function;
    statics_ = (function && function->ownerFile) ? function->ownerFile->staticVars.get() : nullptr;
  }

  bool isStaticVar(std::string_view name) const;
  ValueRef getVariableInternal(std::string_view name) const;
  void setVariableInternal(std::string_view name, const ValueRef& value);

  // For plain names (no ".", no leading "$") only, the same lists as above:
  // the variable a read finds (none when not set), and the variable a write
  // sets (made among the locals when missing). `hint` remembers where the
  // name sits among the locals.
  ASTVariableValue* findPlainVariable(std::string_view name, std::uint32_t& hint) const {
    if (const ASTVariableList* statics = nonEmptyStatics()) {
      if (ASTVariableValue* found = statics->findVariable(name)) return found;
    }
    return vars.findVariable(name, hint);
  }
  ASTVariableValue& plainVariableForWrite(std::string_view name, std::uint32_t& hint) {
    if (const ASTVariableList* statics = nonEmptyStatics()) {
      if (ASTVariableValue* found = statics->findVariable(name)) return *found;
    }
    if (ASTVariableValue* found = vars.findVariable(name, hint)) return *found;
    return vars.registerVariable(name, hint);
  }

  // Parameters, every name assigned in the frame, and `self` in a thread's
  // first frame.
  ASTVariableList vars;

 private:
  ASTVariableList* staticList() const { return statics_; }
  // The file's statics when it has any.
  ASTVariableList* nonEmptyStatics() const { return (statics_ && statics_->Count() > 0) ? statics_ : nullptr; }

  const ScriptFunction* function_ = nullptr;
  // The statics of the function's file (a file keeps its list for life).
  ASTVariableList* statics_ = nullptr;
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
