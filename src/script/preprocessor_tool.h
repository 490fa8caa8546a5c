#pragma once
// The evaluation context of directive conditions: a fixed, read-only set of
// predefined symbols; every other name has no value and nothing can be
// called or changed.

#include "script/ast_input.h"

#include <cstdint>
#include <string>

namespace SVM {

// State of one "#if" nesting level.
enum class PreprocessorLevelResult : std::int32_t {
  NotExecutedYet = 0,  // no branch of the chain taken yet: text disabled
  Executing = 1,       // the current branch is taken: text enabled
  SkipNextCalls = 2,   // a branch was taken earlier: the rest is disabled
};

class ScriptParserPreprocessorTool : public ASTInput {
 public:
  // The edition's name as scripts see it (XMLNAME); empty in this build.
  static inline std::string xmlName;

  ValueRef runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                           SVMFunctionCallType& callType) override;
  void setVariable(std::string_view, const ValueRef&) override {}
  // XMLNAME, ZENTA_EDITOR 0, ZENTA_ANDROID 1, ZENTA_IOS 0, DEBUG 0; none else.
  ValueRef getVariable(std::string_view name) override;
  ValueRef resolveVariable(const ValueRef& value) override;
  ValueRef resolveName(std::string_view name) override { return getVariable(name); }
  void setDelayedReturnTarget(const ValueRef&) override {}
  void processASTError() override {}
};

}  // namespace SVM
