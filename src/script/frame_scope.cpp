#include "script/frame_scope.h"

#include "engine/log.h"
#include "script/builtins.h"
#include "script/script_file.h"

namespace SVM {

bool FrameScope::isStaticVar(std::string_view name) const {
  const ASTVariableList* statics = nonEmptyStatics();
  return statics && statics->hasVariableNamed(name.substr(0, name.find('.')));
}

ValueRef FrameScope::getVariableInternal(std::string_view name) const {
  return isStaticVar(name) ? staticList()->getVariableInternal(name) : vars.getVariableInternal(name);
}

void FrameScope::setVariableInternal(std::string_view name, const ValueRef& value) {
  if (isStaticVar(name)) {
    staticList()->setVariableInternal(name, value);
  } else {
    vars.setVariableInternal(name, value);
  }
}

ValueRef FrameContext::runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                                       SVMFunctionCallType& callType) {
  ValueRef result = defaultFunctionCallHandler(name, values, callType);
  if (callType == SVMFunctionCallType::Failed) eng::logError("Function {} not found!", name);
  return result;
}

ValueRef FrameContext::resolveVariable(const ValueRef& value) {
  return (value && value->type == ValueType::Variable) ? getVariable(value->valueString) : value;
}

}  // namespace SVM
