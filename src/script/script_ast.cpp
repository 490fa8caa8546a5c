#include "script/script_ast.h"

#include "engine/log.h"
#include "script/call_arguments.h"
#include "script/frame_scope.h"
#include "script/script_text.h"
#include "script/script_value.h"

#include <array>
#include <memory>

namespace SVM {

namespace {

// A value to store in a variable: never the shared NullVariable itself.
ValueRef storable(const ValueRef& v) {
  return (!v || v == ScriptAST::NullVariable()) ? ScriptValue::makeFloat(0.0f) : v;
}

ValueRef combine(LexemType type, const ValueRef& a, const ValueRef& b) {
  switch (type) {
    case LexemType::Operation_Add:
    case LexemType::Operation_AddTo: return add(a, b);
    case LexemType::Operation_Sub:
    case LexemType::Operation_SubTo: return subtract(a, b);
    case LexemType::Operation_Mul:
    case LexemType::Operation_MulTo: return multiply(a, b);
    case LexemType::Operation_Div:
    case LexemType::Operation_DivTo: return divide(a, b);
    case LexemType::Operation_Less: return less(a, b);
    case LexemType::Operation_More: return more(a, b);
    case LexemType::Operation_LessEq: return lessEq(a, b);
    case LexemType::Operation_MoreEq: return moreEq(a, b);
    case LexemType::Operation_Equals: return a->myEquals(b);
    case LexemType::Operation_NotEquals: return notEquals(a, b);
    case LexemType::Operation_And: return ScriptValue::makeBool(a->isTrue() && b->isTrue());
    case LexemType::Operation_Or: return ScriptValue::makeBool(a->isTrue() || b->isTrue());
    default: return nullptr;
  }
}

const char* operatorText(LexemType type) {
  switch (type) {
    case LexemType::Operation_AddTo: return "+=";
    case LexemType::Operation_Add: return "+";
    case LexemType::Operation_SubTo: return "-=";
    case LexemType::Operation_Sub: return "-";
    case LexemType::Operation_MulTo: return "*=";
    case LexemType::Operation_Mul: return "*";
    case LexemType::Operation_DivTo: return "/=";
    case LexemType::Operation_Div: return "/";
    case LexemType::Operation_Equals: return "==";
    case LexemType::Operation_Set: return "=";
    case LexemType::Operation_Less: return "<";
    case LexemType::Operation_More: return ">";
    case LexemType::Operation_LessEq: return "<=";
    case LexemType::Operation_MoreEq: return ">=";
    case LexemType::Operation_And: return "&&";
    case LexemType::Operation_Or: return "||";
    case LexemType::Operation_NotEquals: return "!=";
    default: return lexemTypeName(type);
  }
}

// An operator on two numbers, as the value operators give it for two Float
// operands (a missing operand reads as the number 0).
[[gnu::always_inline]] inline float applyNumeric(LexemType type, float a, float b) {
  switch (type) {
    case LexemType::Operation_Add:
    case LexemType::Operation_AddTo: return a + b;
    case LexemType::Operation_Sub:
    case LexemType::Operation_SubTo: return a - b;
    case LexemType::Operation_Mul:
    case LexemType::Operation_MulTo: return a * b;
    case LexemType::Operation_Div:
    case LexemType::Operation_DivTo: return a / b;
    case LexemType::Operation_Less: return a < b ? 1.0f : 0.0f;
    case LexemType::Operation_More: return a > b ? 1.0f : 0.0f;
    case LexemType::Operation_LessEq: return a <= b ? 1.0f : 0.0f;
    case LexemType::Operation_MoreEq: return a >= b ? 1.0f : 0.0f;
    case LexemType::Operation_Equals: return ScriptValue::numbersEqual(a, b) ? 1.0f : 0.0f;
    case LexemType::Operation_NotEquals: return ScriptValue::numbersEqual(a, b) ? 0.0f : 1.0f;
    case LexemType::Operation_And:
      return (!ScriptValue::isFalseNumber(a) && !ScriptValue::isFalseNumber(b)) ? 1.0f : 0.0f;
    case LexemType::Operation_Or:
      return (!ScriptValue::isFalseNumber(a) || !ScriptValue::isFalseNumber(b)) ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

bool isCompoundAssignment(LexemType type) {
  return type == LexemType::Operation_AddTo || type == LexemType::Operation_SubTo ||
         type == LexemType::Operation_MulTo || type == LexemType::Operation_DivTo;
}

}  // namespace

bool isNumericOperator(LexemType type) {
  switch (type) {
    case LexemType::Operation_Add:
    case LexemType::Operation_Sub:
    case LexemType::Operation_Mul:
    case LexemType::Operation_Div:
    case LexemType::Operation_Less:
    case LexemType::Operation_More:
    case LexemType::Operation_LessEq:
    case LexemType::Operation_MoreEq:
    case LexemType::Operation_Equals:
    case LexemType::Operation_NotEquals:
    case LexemType::Operation_And:
    case LexemType::Operation_Or: return true;
    default: return false;
  }
}

const ValueRef& ScriptAST::NullVariable() {
  static const ValueRef zero = ScriptValue::makeFloat(0.0f);
  return zero;
}

const ValueRef& ScriptAST::resolveNullRref(const ValueRef& value) { return value ? value : NullVariable(); }

ValueRef ScriptAST::evaluateAST(ASTInput& context) const {
  if (nodes_.empty()) return nullptr;
  SVMFunctionCallType callType = SVMFunctionCallType::None;
  const ASTNode& n = nodes_[root_];
  if (n.type == LexemType::Operation_Set && n.childCount == 2) {
    // `name = f(...)`, the usual way to call a script function for its
    // value: the call and the assignment without the general operator path.
    const std::uint32_t* kids = childIndex_.data() + n.firstChild;
    const ASTNode& leftNode = nodes_[kids[0]];
    const ASTNode& rightNode = nodes_[kids[1]];
    if (leftNode.type == LexemType::Text && rightNode.type == LexemType::FunctionCall) {
      ValueRef right = context.resolveVariable(evaluateCall(rightNode, context, callType));
      return assignToName(leftNode, std::move(right), callType, context);
    }
  }
  return evaluateAST_r(root_, context, callType);
}

// Evaluates a node and passes the result through resolveVariable; a bare
// name is read directly, which is the same thing without the extra value.
ValueRef ScriptAST::evaluateResolved(std::uint32_t index, ASTInput& context, SVMFunctionCallType& callType) const {
  const ASTNode& n = nodes_[index];
  if (n.type == LexemType::Text) {
    callType = SVMFunctionCallType::None;
    return readName(n, context);
  }
  return context.resolveVariable(evaluateAST_r(index, context, callType));
}

ValueRef ScriptAST::readName(const ASTNode& n, ASTInput& context) const {
  if (n.plainName) {
    if (FrameScope* scope = context.directScope()) {
      const ASTVariableValue* var = scope->findPlainVariable(n.stringValue, n.slotHint);
      return var ? var->value : nullptr;
    }
  }
  return context.resolveName(n.stringValue);
}


namespace {

// A plain name as a number: an unset variable reads 0; false when it holds
// anything but a number.
[[gnu::always_inline]] inline bool numericName(const ASTNode& n, const FrameScope& scope, float& out) {
  const ASTVariableValue* var = scope.findPlainVariable(n.stringValue, n.slotHint);
  if (!var || !var->value) {
    out = 0.0f;
    return true;
  }
  if (var->value->type != ValueType::Float) return false;
  out = var->value->valueFloat;
  return true;
}

}  // namespace

[[gnu::always_inline]] inline bool ScriptAST::numericOperand(std::uint32_t index, const FrameScope& scope,
                                                             float& out) const {
  const ASTNode& n = nodes_[index];
  if (n.type == LexemType::Number) {
    out = n.floatValue;
    return true;
  }
  if (n.type == LexemType::Text) return numericName(n, scope, out);
  return numericValue(index, scope, out);
}

[[gnu::always_inline]] inline bool ScriptAST::numericTree(std::uint32_t index, const FrameScope& scope,
                                                          float& out) const {
  const ASTNode& n = nodes_[index];
  if (n.type == LexemType::Number || n.type == LexemType::Text) return numericOperand(index, scope, out);
  // An operator: its operands straight away.
  const std::uint32_t* kids = childIndex_.data() + n.firstChild;
  float a = 0.0f;
  float b = 0.0f;
  if (!numericOperand(kids[0], scope, a) || !numericOperand(kids[1], scope, b)) return false;
  out = applyNumeric(n.type, a, b);
  return true;
}

bool ScriptAST::numericValue(std::uint32_t index, const FrameScope& scope, float& out) const {
  return numericTree(index, scope, out);
}

bool ScriptAST::tryEvaluateNumber(const FrameScope& scope, float& out) const {
  return !nodes_.empty() && nodes_[root_].numeric && numericTree(root_, scope, out);
}

bool ScriptAST::tryEvaluateDirect(const FrameScope& scope, ValueRef& out) const {
  if (nodes_.empty()) return false;
  const ASTNode& n = nodes_[root_];
  if (n.type == LexemType::Text) {
    if (!n.plainName) return false;
    const ASTVariableValue* var = scope.findPlainVariable(n.stringValue, n.slotHint);
    out = var ? var->value : nullptr;
    return true;
  }
  float number = 0.0f;
  if (!n.numeric || !numericTree(root_, scope, number)) return false;
  out = ScriptValue::makeFloat(number);
  return true;
}

bool ScriptAST::nameHoldsValue(const FrameScope& scope) const {
  const ASTNode& n = nodes_[root_];
  if (n.plainName) {
    const ASTVariableValue* var = scope.findPlainVariable(n.stringValue, n.slotHint);
    return var && var->value;
  }
  return scope.getVariableInternal(n.stringValue) != nullptr;
}

[[gnu::always_inline]] inline bool ScriptAST::updateNumberInPlace(const ASTNode& n, FrameScope& scope) const {
  const std::uint32_t* kids = childIndex_.data() + n.firstChild;
  const ASTNode& leftNode = nodes_[kids[0]];
  float operand = 0.0f;
  if (!numericOperand(kids[1], scope, operand)) return false;
  ASTVariableValue* var = scope.findPlainVariable(leftNode.stringValue, leftNode.slotHint);
  if (!var || !var->value || var->value->type != ValueType::Float) return false;
  const float number = applyNumeric(n.type, var->value->valueFloat, operand);
  if (var->value->refCount() == 1) {
    var->value->valueFloat = number;
  } else {
    var->value = ScriptValue::makeFloat(number);
  }
  return true;
}

bool ScriptAST::hasNumberStatementShape() const {
  if (nodes_.empty()) return false;
  const ASTNode& n = nodes_[root_];
  if (!isCompoundAssignment(n.type) || n.childCount != 2) return false;
  const std::uint32_t* kids = childIndex_.data() + n.firstChild;
  return nodes_[kids[0]].plainName && nodes_[kids[1]].numeric;
}

bool ScriptAST::runNumberStatement(FrameScope& scope) const { return updateNumberInPlace(nodes_[root_], scope); }

const ASTNode* ScriptAST::assignedCall(const ASTNode*& target) const {
  if (nodes_.empty()) return nullptr;
  const ASTNode& n = nodes_[root_];
  if (n.type != LexemType::Operation_Set || n.childCount != 2) return nullptr;
  const std::uint32_t* kids = childIndex_.data() + n.firstChild;
  const ASTNode& rightNode = nodes_[kids[1]];
  if (!nodes_[kids[0]].plainName || rightNode.type != LexemType::FunctionCall) return nullptr;
  target = &nodes_[kids[0]];
  return &rightNode;
}

bool ScriptAST::readNumericArguments(const ASTNode& call, const FrameScope& scope, ValueRef* out) const {
  const auto kids = children(call);
  const std::size_t count = kids.size();
  if (count > kMaxNumericArguments) return false;
  float numbers[kMaxNumericArguments];
  // Every operand is read before anything is made.
  for (std::size_t i = 0; i < count; ++i) {
    const ASTNode& kid = nodes_[kids[i]];
    if (!kid.numeric) return false;
    if (kid.type != LexemType::Text && !numericTree(kids[i], scope, numbers[i])) return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const ASTNode& kid = nodes_[kids[i]];
    if (kid.type == LexemType::Text) {
      const ASTVariableValue* var = scope.findPlainVariable(kid.stringValue, kid.slotHint);
      out[i] = var ? var->value : nullptr;
    } else {
      out[i] = ScriptValue::makeFloat(numbers[i]);
    }
  }
  return true;
}

ValueRef ScriptAST::evaluateAST_r(std::uint32_t index, ASTInput& context, SVMFunctionCallType& callType) const {
  const ASTNode& n = nodes_[index];
  callType = SVMFunctionCallType::None;
  switch (n.type) {
    case LexemType::Number: return ScriptValue::makeFloat(n.floatValue);
    case LexemType::Text: return ScriptValue::makeVariable(n.stringValue, &context);
    case LexemType::QuotedText: return ScriptValue::makeString(n.stringValue);
    case LexemType::FunctionCall: return evaluateCall(n, context, callType);
    default:
      if (n.numeric) {
        // Operators over numbers give a new number; only the result is made.
        float number = 0.0f;
        if (const FrameScope* scope = context.directScope(); scope && numericValue(index, *scope, number)) {
          return ScriptValue::makeFloat(number);
        }
      }
      if (isOperatorLexem(n.type) && n.childCount == 2) return evaluateBinary(n, context, callType);
      context.processASTError();
      eng::logError("TODO - {}", lexemTypeName(n.type));
      return nullptr;
  }
}

ValueRef ScriptAST::evaluateCall(const ASTNode& n, ASTInput& context, SVMFunctionCallType& callType) const {
  const auto kids = children(n);
  CallArguments args(kids.size());
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const ASTNode& kid = nodes_[kids[i]];
    if (kid.numeric && kid.type != LexemType::Text) {
      // A number, or operators over numbers: the new number itself.
      float number = 0.0f;
      if (const FrameScope* scope = context.directScope(); scope && numericTree(kids[i], *scope, number)) {
        args[i] = ScriptValue::makeFloat(number);
        continue;
      }
    }
    SVMFunctionCallType ignored = SVMFunctionCallType::None;
    args[i] = evaluateResolved(kids[i], context, ignored);
  }
  return context.runSiteCall(n.stringValue, n.callSite, args.span(), callType);
}

ValueRef ScriptAST::assignToName(const ASTNode& leftNode, ValueRef right, SVMFunctionCallType rightCall,
                                 ASTInput& context) const {
  const std::string_view name = leftNode.stringValue;
  if (rightCall == SVMFunctionCallType::ScriptThread) {
    // The started function's value arrives when it returns.
    context.setDelayedReturnName(name, leftNode.slotHint);
    return nullptr;
  }
  ValueRef stored = right ? storable(right) : ScriptValue::makeFloat(0.0f);
  if (!right) right = NullVariable();
  if (FrameScope* scope = leftNode.plainName ? context.directScope() : nullptr) {
    scope->plainVariableForWrite(name, leftNode.slotHint).value = std::move(stored);
  } else {
    context.setVariable(name, stored);
  }
  return right;
}

ValueRef ScriptAST::evaluateBinary(const ASTNode& n, ASTInput& context, SVMFunctionCallType& callType) const {
  const auto kids = children(n);
  const ASTNode& leftNode = nodes_[kids[0]];
  const ASTNode& rightNode = nodes_[kids[1]];
  const bool assignment = isAssignmentLexem(n.type);

  // `name op= number` on a variable holding a number: the new number, in the
  // variable's own record when nothing else holds that record (nobody can
  // tell the difference from a new record then).
  if (isCompoundAssignment(n.type) && leftNode.plainName && rightNode.numeric) {
    if (FrameScope* scope = context.directScope(); scope && updateNumberInPlace(n, *scope)) {
      callType = SVMFunctionCallType::None;
      return scope->findPlainVariable(leftNode.stringValue, leftNode.slotHint)->value;
    }
  }

  if (n.type == LexemType::Operation_Set && leftNode.type == LexemType::Text) {
    SVMFunctionCallType rightCall = SVMFunctionCallType::None;
    ValueRef right = evaluateResolved(kids[1], context, rightCall);
    callType = rightCall;
    return assignToName(leftNode, std::move(right), rightCall, context);
  }

  // Both sides are always evaluated, left first. The left side of an
  // assignment stays the name it writes; every other side is resolved.
  // A bare name on the left may be read before the right side is evaluated
  // when the right side can change nothing.
  ValueRef left;
  bool leftResolved = false;
  const bool leftIsName = leftNode.type == LexemType::Text;
  SVMFunctionCallType ignored = SVMFunctionCallType::None;
  if (leftIsName && assignment) {
    // The name is the node's text; the Variable value is made only if needed.
  } else if (leftIsName && rightNode.pure) {
    left = readName(leftNode, context);
    leftResolved = true;
  } else {
    left = evaluateAST_r(kids[0], context, ignored);
  }
  SVMFunctionCallType rightCall = SVMFunctionCallType::None;
  ValueRef right = evaluateResolved(kids[1], context, rightCall);
  if (!assignment && !leftResolved) left = context.resolveVariable(left);
  callType = rightCall;

  if (n.type == LexemType::Operation_Equals && !left && !right) return ScriptValue::makeFloat(1.0f);
  if (n.type == LexemType::Operation_NotEquals && !left && !right) return ScriptValue::makeFloat(0.0f);
  const bool rightMissing = !right;
  if (rightMissing) right = NullVariable();

  if (!assignment) {
    if (!left) left = NullVariable();
    return combine(n.type, left, right);
  }

  // Assignments: the target is the left value's name.
  std::string_view name;
  if (leftIsName) {
    name = leftNode.stringValue;
  } else {
    if (!left) left = NullVariable();
    name = left->valueString;
  }
  FrameScope* scope = (leftIsName && leftNode.plainName) ? context.directScope() : nullptr;
  if (n.type == LexemType::Operation_Set) {
    // A target computed by the left side (a bare name was assigned above).
    if (rightCall == SVMFunctionCallType::ScriptThread) {
      context.setDelayedReturnTarget(left);
      return nullptr;
    }
    context.setVariable(name, rightMissing ? ScriptValue::makeFloat(0.0f) : storable(right));
    return right;
  }
  // The current value, missing when the variable is not set.
  if (scope) {
    ASTVariableValue* current = scope->findPlainVariable(name, leftNode.slotHint);
    if (n.type == LexemType::Operation_AddTo && current && current->value &&
        current->value->type == ValueType::String && current->value->refCount() == 1) {
      // `text += x` appends to the variable's own text when nothing else
      // holds it (nobody can tell the difference from a new text then).
      ScriptValue& text = *current->value;
      if (right->type == ValueType::String) text.valueString += right->valueString;
      else text.valueString += right->getStringValue();
      return current->value;
    }
    ValueRef v = storable(combine(n.type, current ? current->value : nullptr, right));
    scope->plainVariableForWrite(name, leftNode.slotHint).value = v;
    return v;
  }
  ValueRef v = storable(combine(n.type, context.getVariable(name), right));
  context.setVariable(name, v);
  return v;
}

std::string ScriptAST::dump() const { return nodes_.empty() ? std::string() : dump(root_); }

std::string ScriptAST::dump(std::uint32_t index) const {
  const ASTNode& n = nodes_[index];
  switch (n.type) {
    case LexemType::Number: return formatNumber(n.floatValue);
    case LexemType::Text: return n.stringValue;
    case LexemType::QuotedText: return "\"" + n.stringValue + "\"";
    default: break;
  }
  std::string out = "(";
  out += n.type == LexemType::FunctionCall ? n.stringValue : std::string(operatorText(n.type));
  for (const std::uint32_t child : children(n)) out += " " + dump(child);
  return out + ")";
}

}  // namespace SVM
