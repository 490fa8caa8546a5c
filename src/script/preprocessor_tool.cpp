/*
 * Gives directive conditions their symbol values: a known name gets a new value record, any other
 * name null, and calls are refused as Failed.
 */
#include "script/preprocessor_tool.h"

#include "script/script_value.h"

namespace SVM {

ValueRef ScriptParserPreprocessorTool::runFunctionCall(std::string_view, std::span<const ValueRef>,
                                                       SVMFunctionCallType& callType) {
  callType = SVMFunctionCallType::Failed;
  return nullptr;
}

ValueRef ScriptParserPreprocessorTool::getVariable(std::string_view name) {
  if (name == "XMLNAME") return ScriptValue::makeString(xmlName);
  if (name == "ZENTA_EDITOR") return ScriptValue::makeFloat(0.0f);
  if (name == "ZENTA_ANDROID") return ScriptValue::makeFloat(1.0f);
  if (name == "ZENTA_IOS") return ScriptValue::makeFloat(0.0f);
  if (name == "DEBUG") return ScriptValue::makeFloat(0.0f);
  // Null makes a condition made of just this name a fatal error, not a false one.
  return nullptr;
}

// One step is enough, since getVariable gives only strings, numbers or null.
ValueRef ScriptParserPreprocessorTool::resolveVariable(const ValueRef& value) {
  if (value && value->type == ValueType::Variable) return getVariable(value->valueString);
  return value;
}

}  // namespace SVM
