/*
 * Runs the argument tests that built-ins declare as table rows. runRow is the way in: it has
 * refused walk the row's checks in order, and the first one that fails logs its message and ends
 * the call without a value. A row that passes either runs its action or answers its constant. No
 * state is kept between calls.
 */
#include "script_api/arg_checks.h"

#include "engine/log.h"
#include "script/value_type.h"
#include "script_api/handles.h"

#include <string>

namespace SVM::FunctionAccessors {
namespace {

bool fails(const Check& check, Args args) {
  // For the counting tests n is a count and not a position, so this may look past the end; argAt
  // then gives none.
  const ValueRef value = argAt(args, check.n);
  const auto count = static_cast<int>(args.size());
  switch (check.when) {
    case When::End: return false;
    case When::NoList: return args.empty();
    case When::FewerThan: return count < check.n;
    case When::CountIsNot: return count != check.n;
    case When::Absent: return !value;
    case When::NoObject: return sceneObjectOf(value) == nullptr;
    case When::NoText: return !value || value->getStringValue().empty();
    case When::NotObjectKind: return !value || value->type != ValueType::SVMObject;
    case When::NotArray: return !value || !value->isArray();
    case When::NotArrayNorObject: return !value || (!value->isArray() && sceneObjectOf(value) == nullptr);
  }
  return false;
}

void log(const Row& row, const Check& check, ScriptThread* thread, Args args) {
  if (check.message.empty()) return;
  std::string text(check.message);
  if (check.when == When::NotObjectKind) {
    // This test also fails on an absent argument, so the kind's name falls back to that of Null.
    const ValueRef value = argAt(args, check.n);
    text += valueTypeName(value ? value->type : ValueType::Null);
    text += "!";
  }
  if (row.withCallStack && thread) text += thread->getCallStack();
  switch (row.level) {
    case Level::Warning: eng::logWarning("{}", text); break;
    case Level::Error: eng::logError("{}", text); break;
    case Level::Info: eng::logInfo("{}", text); break;
  }
}

}  // namespace

bool refused(const Row& row, ScriptThread* thread, Args args) {
  for (const Check& check : row.checks) {
    // Slots a row leaves out hold the default Check, whose kind is End: a row with three checks
    // stops at the fourth slot.
    if (check.when == When::End) return false;
    if (fails(check, args)) {
      log(row, check, thread, args);
      return true;
    }
  }
  return false;
}

ValueRef constantValue(Constant constant) {
  switch (constant) {
    case Constant::None: return {};
    case Constant::Zero: return ScriptValue::makeFloat(0.0f);
    case Constant::EmptyText: return ScriptValue::makeString("");
    case Constant::NoneText: return ScriptValue::makeString("None");
    case Constant::NullValue: return ScriptValue::makeNull();
  }
  return {};
}

ValueRef runRow(const Row& row, ScriptThread* thread, Args args) {
  if (refused(row, thread, args)) return {};
  if (row.act) return row.act(thread, args);
  return constantValue(row.result);
}

}  // namespace SVM::FunctionAccessors
