#pragma once
// The variables one call frame sees: its locals, and the static variables of
// its function's file. A name whose first segment (before any ".") is a
// static variable of the file uses the file's list; every other name the
// locals. There is no further fallback.

#include "script/variable_list.h"

#include <string_view>

namespace SVM {

class ScriptFunction;

class FrameScope {
 public:
  explicit FrameScope(const ScriptFunction* function = nullptr) : function(function) {}

  bool isStaticVar(std::string_view name) const;
  ValueRef getVariableInternal(std::string_view name) const;
  void setVariableInternal(std::string_view name, const ValueRef& value);

  // Parameters, every name assigned in the frame, and `self` in a thread's
  // first frame.
  ASTVariableList vars;
  const ScriptFunction* function = nullptr;

 private:
  ASTVariableList* staticList() const;
};

}  // namespace SVM
