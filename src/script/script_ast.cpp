/*
 * Evaluates a parsed statement or expression kept as a flat node array, where operators reach
 * their operands through child indices. bindLocals ties plain names to the slots of one function
 * or to file statics and prepares compact forms, which apply only in a frame of that same
 * function. evaluateAST and evaluateStatement enter the general recursive walk, which can handle
 * any value type. The number paths beside it work on floats and avoid making value records;
 * updateNumberInPlace changes no variable when it returns false, so the caller can then take the
 * general walk.
 */
#include "script/script_ast.h"

#include "engine/log.h"
#include "script/call_arguments.h"
#include "script/frame_scope.h"
#include "script/local_slots.h"
#include "script/variable_list.h"
#include "script/script_text.h"
#include "script/script_value.h"

#include <array>
#include <memory>

namespace SVM {

namespace {

// A value to store in a variable: never the shared NullVariable itself.
ValueRef storable(const ValueRef& v) {
  // A variable must get its own zero record. If it held the shared one, a change made to the
  // variable's record would change what every missing value reads as.
  return (!v || v == ScriptAST::NullVariable()) ? ScriptValue::makeFloat(0.0f) : v;
}

// A compound assignment computes like its plain operator here, and storing the result is left to
// the caller. Comparing with == and the logical operators dereference their operands, so those
// must not be null.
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
    // Both operands have been evaluated by now, so the C++ short circuit skips no script code: a
    // call on the right of && has already run.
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

bool isCompoundAssignment(LexemType type) {
  return type == LexemType::Operation_AddTo || type == LexemType::Operation_SubTo ||
         type == LexemType::Operation_MulTo || type == LexemType::Operation_DivTo;
}

}  // namespace

// Assignments are not counted, plain or compound, because they write a variable.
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

// Carried by reference down one evaluation. It refers to the context and the frame without owning
// them, so it must not outlive the call that made it.
struct ScriptAST::Eval {
  ASTInput& context;
  // The scope of plain names, when the context has one.
  FrameScope* scope;
  // The scope is one of the tree's function: nodes name their slots.
  bool linked;
  // The root of a whole statement, whose value nobody reads; else none.
  const ASTNode* unused;
};

// One record stands for every missing value. It may be read and passed on, but storing goes
// through storable.
const ValueRef& ScriptAST::NullVariable() {
  static const ValueRef zero = ScriptValue::makeFloat(0.0f);
  return zero;
}

const ValueRef& ScriptAST::resolveNullRref(const ValueRef& value) { return value ? value : NullVariable(); }

// Everything derived is rebuilt from the nodes, so binding again is allowed. The forms keep raw
// pointers into nodes_ and forms_, and the nodes keep pointers to the statics' variables, so none
// of these may move or go away while the binding is in use.
void ScriptAST::bindLocals(const ScriptFunction* owner, FunctionLocals& locals, const ASTVariableList* statics) {
  owner_ = owner;
  const bool anyStatics = statics && statics->Count() > 0;
  // Nodes sit in the array in the order their names appear in the text.
  for (ASTNode& n : nodes_) {
    if (n.type != LexemType::Text || !n.plainName) continue;
    // A static of the file wins over a local of the same name, and such a name takes up no slot in
    // the function.
    n.staticVar = anyStatics ? statics->findVariable(n.stringValue) : nullptr;
    n.slot = n.staticVar ? kNoSlot : locals.add(n.stringValue);
  }
  // Leaves and operators over two leaves get their compiled form.
  auto leafOf = [&](const ASTNode& n, NumberLeaf& leaf) {
    if (n.type == LexemType::Number) {
      leaf.kind = NumberLeaf::Kind::Constant;
      leaf.constant = n.floatValue;
    } else if (n.type == LexemType::Text && n.plainName) {
      leaf.kind = n.staticVar ? NumberLeaf::Kind::Static : NumberLeaf::Kind::Local;
      leaf.slot = n.slot;
      leaf.staticVar = n.staticVar;
    } else {
      return false;
    }
    return true;
  };
  forms_.clear();
  for (ASTNode& n : nodes_) {
    n.form = kNoForm;
    if (!n.numeric) continue;
    NumberForm form;
    if (n.type == LexemType::Number || n.type == LexemType::Text) {
      if (!leafOf(n, form.left)) continue;
    } else {
      // Only one operator over two leaves fits a form. In `a + b * 2` the inner `b * 2` gets one,
      // while the outer sum has an operator as its right operand, gets none, and is computed by
      // numericTree.
      if (n.childCount != 2) continue;
      const std::uint32_t* kids = childIndex_.data() + n.firstChild;
      form.binary = true;
      form.op = n.type;
      if (!leafOf(nodes_[kids[0]], form.left) || !leafOf(nodes_[kids[1]], form.right)) continue;
    }
    form.prepare();
    // An index is kept, not a pointer, because forms_ can still grow and move its elements. The
    // statement and call forms below use forms_ only after this loop has finished.
    n.form = static_cast<std::uint32_t>(forms_.size());
    forms_.push_back(form);
  }
  hasStatementForm_ = false;
  // For `x += a * 2` the form holds the target x, the operator and the form of `a * 2`. If the
  // right side has no form, as in `x += a + b * 2`, runNumberStatement uses updateNumberInPlace.
  if (numberStatement_) {
    const ASTNode& n = nodes_[root_];
    const std::uint32_t* kids = childIndex_.data() + n.firstChild;
    const ASTNode& right = nodes_[kids[1]];
    if (right.form != kNoForm && leafOf(nodes_[kids[0]], statementForm_.target)) {
      statementForm_.op = n.type;
      statementForm_.value = forms_[right.form];
      hasStatementForm_ = true;
    }
  }
  hasCallForm_ = false;
  const ASTNode* target = nullptr;
  if (const ASTNode* call = assignedCall(target); call && call->childCount <= AssignedCallForm::kMaxArguments) {
    callForm_ = AssignedCallForm{};
    callForm_.call = call;
    callForm_.target = target;
    callForm_.count = call->childCount;
    hasCallForm_ = true;
    for (std::uint32_t i = 0; i < call->childCount; ++i) {
      const ASTNode& arg = nodes_[childIndex_[call->firstChild + i]];
      // A bare name passes on whatever its variable holds, which need not be a number. So `x =
      // f(1, a * 2)` keeps this form, while `x = f(a)` is left to the call statement form.
      if (arg.type == LexemType::Text || arg.form == kNoForm) {
        hasCallForm_ = false;
        break;
      }
      callForm_.args[i] = &forms_[arg.form];
    }
  }
  bindCallStatement();
}

// Accepts `name = f(...)` and `name op= f(...)` when each argument is a plain name or has a number
// form. In `x += f(a, b * 2)`, names[0] is the node of a and numbers[1] the form of `b * 2`. One
// other argument, such as a quoted text or `a + b + c`, rules out the whole statement.
void ScriptAST::bindCallStatement() {
  hasCallStatement_ = false;
  if (nodes_.empty()) return;
  const ASTNode& n = nodes_[root_];
  if ((n.type != LexemType::Operation_Set && !isCompoundAssignment(n.type)) || n.childCount != 2) return;
  const std::uint32_t* kids = childIndex_.data() + n.firstChild;
  const ASTNode& call = nodes_[kids[1]];
  if (!nodes_[kids[0]].plainName || call.type != LexemType::FunctionCall ||
      call.childCount > CallStatementForm::kMaxArguments) {
    return;
  }
  callStatement_ = CallStatementForm{};
  callStatement_.call = &call;
  callStatement_.op = n.type;
  callStatement_.target = &nodes_[kids[0]];
  callStatement_.count = call.childCount;
  for (std::uint32_t i = 0; i < call.childCount; ++i) {
    const ASTNode& arg = nodes_[childIndex_[call.firstChild + i]];
    if (arg.type == LexemType::Text && arg.plainName) {
      callStatement_.names[i] = &arg;
    } else if (arg.type != LexemType::Text && arg.form != kNoForm) {
      callStatement_.numbers[i] = &forms_[arg.form];
    } else {
      return;
    }
  }
  // Set last, so that the early return for an unsuitable argument leaves a half-filled form marked
  // as unusable.
  hasCallStatement_ = true;
}

// The storing half of a call statement, given the call's value. The root must be an assignment to
// a plain name.
void ScriptAST::storeCallResult(ASTInput& context, FrameScope& scope, ValueRef right) const {
  const ASTNode& n = nodes_[root_];
  const ASTNode& leftNode = nodes_[childIndex_[n.firstChild]];
  // The scope is taken as linked without a check, so it must be a frame of the function this tree
  // was bound to. Naming the root as unused lets compoundToName skip the result value.
  Eval ev{context, &scope, true, &n};
  if (n.type == LexemType::Operation_Set) {
    // The value is already here, so the call type must not be ScriptThread, which would make
    // assignToName wait for a later return instead of storing.
    assignToName(leftNode, std::move(right), SVMFunctionCallType::BuiltInFunction, ev);
    return;
  }
  if (!right) right = NullVariable();
  compoundToName(n, leftNode, std::move(right), ev);
}

// Slot numbers mean something only in frames of the owning function. A tree that was never bound
// has no owner and never matches, so its names are looked up by text.
inline bool ScriptAST::linkedTo(const FrameScope& scope) const {
  return owner_ != nullptr && scope.function() == owner_;
}

// The caller reads the result, so no node is marked as unused. The result can be null, and for a
// bare name it is a Variable value still to be resolved.
ValueRef ScriptAST::evaluateAST(ASTInput& context) const {
  if (nodes_.empty()) return nullptr;
  FrameScope* scope = context.directScope();
  Eval ev{context, scope, scope && linkedTo(*scope), nullptr};
  return evaluateRoot(ev);
}

// Works like evaluateAST, but marks the root's value as unread, which lets `x += f()` on a number
// update the local without making a record.
void ScriptAST::evaluateStatement(ASTInput& context) const {
  if (nodes_.empty()) return;
  FrameScope* scope = context.directScope();
  Eval ev{context, scope, scope && linkedTo(*scope), &nodes_[root_]};
  evaluateRoot(ev);
}

ValueRef ScriptAST::evaluateRoot(Eval& ev) const {
  ASTInput& context = ev.context;
  SVMFunctionCallType callType = SVMFunctionCallType::None;
  const ASTNode& n = nodes_[root_];
  if (n.type == LexemType::Operation_Set && n.childCount == 2) {
    // `name = f(...)`, the usual way to call a script function for its
    // value: the call and the assignment without the general operator path.
    const std::uint32_t* kids = childIndex_.data() + n.firstChild;
    const ASTNode& leftNode = nodes_[kids[0]];
    const ASTNode& rightNode = nodes_[kids[1]];
    if (leftNode.type == LexemType::Text && rightNode.type == LexemType::FunctionCall) {
      ValueRef right = context.resolveVariable(evaluateCall(rightNode, ev, callType));
      // The call type tells assignToName whether the value is there already or arrives when a
      // started thread returns.
      return assignToName(leftNode, std::move(right), callType, ev);
    }
  } else if (isCompoundAssignment(n.type) && n.childCount == 2) {
    // `name op= f(...)` the same way.
    const std::uint32_t* kids = childIndex_.data() + n.firstChild;
    const ASTNode& leftNode = nodes_[kids[0]];
    const ASTNode& rightNode = nodes_[kids[1]];
    if (leftNode.type == LexemType::Text && rightNode.type == LexemType::FunctionCall) {
      ValueRef right = context.resolveVariable(evaluateCall(rightNode, ev, callType));
      if (!right) right = NullVariable();
      return compoundToName(n, leftNode, std::move(right), ev);
    }
  }
  return evaluateAST_r(root_, ev, callType);
}

// Evaluates a node and passes the result through resolveVariable; a bare
// name is read directly, which is the same thing without the extra value.
ValueRef ScriptAST::evaluateResolved(std::uint32_t index, Eval& ev, SVMFunctionCallType& callType) const {
  const ASTNode& n = nodes_[index];
  if (n.type == LexemType::Text) {
    callType = SVMFunctionCallType::None;
    return readName(n, ev);
  }
  return ev.context.resolveVariable(evaluateAST_r(index, ev, callType));
}

ValueRef ScriptAST::readName(const ASTNode& n, Eval& ev) const {
  // Names that are not plain, and contexts without a frame, go through the context by their text.
  if (n.plainName && ev.scope) return ev.scope->readName(n, ev.linked);
  return ev.context.resolveName(n.stringValue);
}

namespace {

// A plain name as a number, by the same rules.
[[gnu::always_inline]] inline bool numericName(const ASTNode& n, const FrameScope& scope, bool linked, float& out) {
  // Gives false when the variable can't be read as a number, and the caller then falls back to the
  // general evaluation.
  if (linked) {
    if (n.staticVar) return numberOfRecord(n.staticVar->value, out);
    return scope.slot(n.slot).readNumber(out);
  }
  return numberOfRecord(scope.getVariableInternal(n.stringValue), out);
}

}  // namespace

// Handles leaves directly and passes nested operators to numericValue.
[[gnu::always_inline]] inline bool ScriptAST::numericOperand(std::uint32_t index, const FrameScope& scope, bool linked,
                                                             float& out) const {
  const ASTNode& n = nodes_[index];
  if (n.type == LexemType::Number) {
    out = n.floatValue;
    return true;
  }
  if (n.type == LexemType::Text) return numericName(n, scope, linked, out);
  return numericValue(index, scope, linked, out);
}

// Computes a numeric node in plain floats. An operator node must have two children, which is not
// checked here. For `a + b * 2` with a = 1 and b = 3, the left operand gives 1, the right goes
// through numericValue and gives 6, and out becomes 7.
[[gnu::always_inline]] inline bool ScriptAST::numericTree(std::uint32_t index, const FrameScope& scope, bool linked,
                                                          float& out) const {
  const ASTNode& n = nodes_[index];
  if (linked && n.form != kNoForm) return forms_[n.form].evaluate(scope.slotData(), out);
  if (n.type == LexemType::Number || n.type == LexemType::Text) return numericOperand(index, scope, linked, out);
  // An operator: its operands straight away.
  const std::uint32_t* kids = childIndex_.data() + n.firstChild;
  float a = 0.0f;
  float b = 0.0f;
  // Operands are only read, never changed, so giving up after the first one has no side effect and
  // the general walk may evaluate both again.
  if (!numericOperand(kids[0], scope, linked, a) || !numericOperand(kids[1], scope, linked, b)) return false;
  out = applyNumberOperator(n.type, a, b);
  return true;
}

// An ordinary function that closes the recursion: numericTree and numericOperand are forced
// inline, and a cycle made only of such functions could not be expanded.
bool ScriptAST::numericValue(std::uint32_t index, const FrameScope& scope, bool linked, float& out) const {
  return numericTree(index, scope, linked, out);
}

bool ScriptAST::tryEvaluateNumber(const FrameScope& scope, float& out) const {
  return !nodes_.empty() && nodes_[root_].numeric && numericTree(root_, scope, linkedTo(scope), out);
}

// The result says which output to use: number for Number, value for Value. After No neither
// counts, and the expression has to be evaluated the general way. A local that holds a plain
// number is handed back without making a record for it.
ScriptAST::Direct ScriptAST::tryEvaluateReturn(FrameScope& scope, float& number, ValueRef& value) const {
  if (nodes_.empty()) return Direct::No;
  const ASTNode& n = nodes_[root_];
  const bool linked = linkedTo(scope);
  if (n.type == LexemType::Text) {
    if (!n.plainName) return Direct::No;
    if (linked && !n.staticVar) {
      LocalSlot& slot = scope.slot(n.slot);
      if (slot.holdsNumber) {
        number = slot.number;
        return Direct::Number;
      }
      // Null when the local has not been set, which is still reported as Value.
      value = slot.value;
      return Direct::Value;
    }
    value = scope.readName(n, linked);
    return Direct::Value;
  }
  if (!n.numeric || !numericTree(root_, scope, linked, number)) return Direct::No;
  return Direct::Number;
}

// Needs a tree whose root is a name; neither an empty tree nor another root is checked for.
bool ScriptAST::nameHoldsValue(const FrameScope& scope) const {
  const ASTNode& n = nodes_[root_];
  if (n.plainName) return scope.nameIsSet(n, linkedTo(scope));
  return scope.getVariableInternal(n.stringValue) != nullptr;
}

// Does `name = number` or `name op= number`, and returns false before any change when the right
// side, or for op= the current value, is not a number. The node must have a plain name on its
// left. With x holding 5, `x += 2` computes the operand 2 and leaves 7 in the slot.
[[gnu::always_inline]] inline bool ScriptAST::updateNumberInPlace(const ASTNode& n, FrameScope& scope,
                                                                  bool linked) const {
  const std::uint32_t* kids = childIndex_.data() + n.firstChild;
  const ASTNode& leftNode = nodes_[kids[0]];
  float operand = 0.0f;
  // The right side is computed in full before the target is written, so `x = x + 1` reads the old
  // x.
  if (!numericTree(kids[1], scope, linked, operand)) return false;
  const bool set = n.type == LexemType::Operation_Set;
  if (linked && !leftNode.staticVar) {
    LocalSlot& slot = scope.slot(leftNode.slot);
    if (set) {
      slot.setNumber(operand);
      return true;
    }
    // A variable that is not set takes the general path (`+=` then stores
    // the right side's own value).
    if (slot.holdsNumber) {
      slot.number = applyNumberOperator(n.type, slot.number, operand);
      return true;
    }
    // The slot holds a value record. Its number is read and the result goes into the slot itself,
    // so anyone else holding that record keeps the old number.
    if (!slot.value || slot.value->type != ValueType::Float) return false;
    slot.setNumber(applyNumberOperator(n.type, slot.value->valueFloat, operand));
    return true;
  }
  if (!linked) {
    // By name: a compound assignment changes only a variable holding a number.
    const std::string& name = leftNode.stringValue;
    if (set) {
      scope.setVariableInternal(name, ScriptValue::makeFloat(operand));
      return true;
    }
    const ValueRef current = scope.getVariableInternal(name);
    if (!current || current->type != ValueType::Float) return false;
    scope.setVariableInternal(name, ScriptValue::makeFloat(applyNumberOperator(n.type, current->valueFloat, operand)));
    return true;
  }
  // A static of the file: in its own record when nothing else holds it
  // (nobody can tell the difference from a new record then).
  ValueRef& value = leftNode.staticVar->value;
  if (set) {
    if (value && value->type == ValueType::Float && value->refCount() == 1) {
      value->valueFloat = operand;
    } else {
      value = ScriptValue::makeFloat(operand);
    }
    return true;
  }
  // A compound assignment needs a number to start from, so an unset static, or one holding a text,
  // is left to the general path.
  if (!value || value->type != ValueType::Float) return false;
  const float number = applyNumberOperator(n.type, value->valueFloat, operand);
  if (value->refCount() == 1) {
    value->valueFloat = number;
  } else {
    value = ScriptValue::makeFloat(number);
  }
  return true;
}

// Looks at the shape only: `a = b + 1` and `a += b` pass, `a = b` and `a = f()` do not. Whether
// the names hold numbers shows up only when the statement runs.
bool ScriptAST::hasNumberStatementShape() const {
  if (nodes_.empty()) return false;
  const ASTNode& n = nodes_[root_];
  const bool set = n.type == LexemType::Operation_Set;
  if ((!isCompoundAssignment(n.type) && !set) || n.childCount != 2) return false;
  const std::uint32_t* kids = childIndex_.data() + n.firstChild;
  const ASTNode& right = nodes_[kids[1]];
  // `a = b` shares b's record with a: not a number statement.
  return nodes_[kids[0]].plainName && right.numeric && !(set && right.type == LexemType::Text);
}

// Only for trees that pass hasNumberStatementShape, because the root is not checked again here.
// False means the statement still has to be run the general way.
bool ScriptAST::runNumberStatement(FrameScope& scope) const {
  const bool linked = linkedTo(scope);
  if (linked && hasStatementForm_) return statementForm_.run(scope.slotData());
  return updateNumberInPlace(nodes_[root_], scope, linked);
}

// Returns the call node of `name = f(...)` and sets target to the node of the name. For any other
// tree it returns null and leaves target as it was. Both pointers point into nodes_.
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

// Sorts the arguments into bare names, whose nodes are given for the caller to read, and computed
// numbers. For `f(a, 2 * 3)`, names[0] is the node of a and numbers[0] is not written; names[1] is
// null and numbers[1] is 6. Both arrays need room for all arguments, and after false they may be
// partly filled.
bool ScriptAST::readNumericArguments(const ASTNode& call, const FrameScope& scope, float* numbers,
                                     const ASTNode** names) const {
  const auto kids = children(call);
  const std::size_t count = kids.size();
  if (count > kMaxNumericArguments) return false;
  const bool linked = linkedTo(scope);
  for (std::size_t i = 0; i < count; ++i) {
    const ASTNode& kid = nodes_[kids[i]];
    if (!kid.numeric) return false;
    if (kid.type == LexemType::Text) {
      names[i] = &kid;
    } else {
      names[i] = nullptr;
      if (!numericTree(kids[i], scope, linked, numbers[i])) return false;
    }
  }
  return true;
}

// Evaluates one node of any type without resolving it: a name gives a Variable value that refers
// to the context, not the variable's content. callType describes a call made at this node and is
// None for leaves.
ValueRef ScriptAST::evaluateAST_r(std::uint32_t index, Eval& ev, SVMFunctionCallType& callType) const {
  const ASTNode& n = nodes_[index];
  callType = SVMFunctionCallType::None;
  switch (n.type) {
    case LexemType::Number: return ScriptValue::makeFloat(n.floatValue);
    case LexemType::Text: return ScriptValue::makeVariable(n.stringValue, &ev.context);
    case LexemType::QuotedText: return ScriptValue::makeString(n.stringValue);
    case LexemType::FunctionCall: return evaluateCall(n, ev, callType);
    default:
      if (n.numeric && ev.scope) {
        // Operators over numbers give a new number; only the result is made.
        float number = 0.0f;
        // The numeric flag promises only the form of the expression. If a variable turns out to
        // hold a text, this fails and evaluateBinary does the work.
        if (numericValue(index, *ev.scope, ev.linked, number)) return ScriptValue::makeFloat(number);
      }
      if (isOperatorLexem(n.type) && n.childCount == 2) return evaluateBinary(n, ev, callType);
      ev.context.processASTError();
      eng::logError("TODO - {}", lexemTypeName(n.type));
      return nullptr;
  }
}

// Arguments are evaluated from left to right and handed over as resolved values, so the callee
// gets the content of a variable, not its name.
ValueRef ScriptAST::evaluateCall(const ASTNode& n, Eval& ev, SVMFunctionCallType& callType) const {
  const auto kids = children(n);
  CallArguments args(kids.size());
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const ASTNode& kid = nodes_[kids[i]];
    if (kid.numeric && kid.type != LexemType::Text && ev.scope) {
      // A number, or operators over numbers: the new number itself.
      float number = 0.0f;
      if (numericTree(kids[i], *ev.scope, ev.linked, number)) {
        args[i] = ScriptValue::makeFloat(number);
        continue;
      }
    }
    // How a nested call in an argument ran is dropped; the caller learns only about this node's
    // own call.
    SVMFunctionCallType ignored = SVMFunctionCallType::None;
    args[i] = evaluateResolved(kids[i], ev, ignored);
  }
  return ev.context.runSiteCall(n.stringValue, n.callSite, args.span(), callType);
}

ValueRef ScriptAST::assignToName(const ASTNode& leftNode, ValueRef right, SVMFunctionCallType rightCall,
                                 Eval& ev) const {
  if (rightCall == SVMFunctionCallType::ScriptThread) {
    // The started function's value arrives when it returns. Only a plain
    // name has a slot; any other ("$x", "a.b") is written by its name.
    ev.context.setDelayedReturnNode(leftNode, ev.linked && leftNode.plainName ? owner_ : nullptr);
    return nullptr;
  }
  // A missing right side stores a new zero, while the expression itself yields the shared one. A
  // present value is stored as the same record that is returned, so after `a = b` both names hold
  // one record.
  ValueRef stored = right ? storable(right) : ScriptValue::makeFloat(0.0f);
  if (!right) right = NullVariable();
  if (leftNode.plainName && ev.scope) {
    ev.scope->writeName(leftNode, ev.linked, std::move(stored));
  } else {
    ev.context.setVariable(leftNode.stringValue, stored);
  }
  return right;
}

// Handles every operator with two operands. The cheap case of a number update comes first, then
// plain assignment to a name, then the general case, where the order of evaluation and of
// resolving matters.
ValueRef ScriptAST::evaluateBinary(const ASTNode& n, Eval& ev, SVMFunctionCallType& callType) const {
  const auto kids = children(n);
  const ASTNode& leftNode = nodes_[kids[0]];
  const ASTNode& rightNode = nodes_[kids[1]];
  const bool assignment = isAssignmentLexem(n.type);
  ASTInput& context = ev.context;

  // `name op= number` on a variable holding a number: the new number, in the
  // variable's own record when nothing else holds that record (nobody can
  // tell the difference from a new record then).
  if (isCompoundAssignment(n.type) && leftNode.plainName && rightNode.numeric && ev.scope &&
      updateNumberInPlace(n, *ev.scope, ev.linked)) {
    callType = SVMFunctionCallType::None;
    // Unlike in a statement, the value may be read here, so the updated variable is read back.
    return ev.scope->readName(leftNode, ev.linked);
  }

  if (n.type == LexemType::Operation_Set && leftNode.type == LexemType::Text) {
    SVMFunctionCallType rightCall = SVMFunctionCallType::None;
    ValueRef right = evaluateResolved(kids[1], ev, rightCall);
    callType = rightCall;
    return assignToName(leftNode, std::move(right), rightCall, ev);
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
    // Reading early gives the same value as reading late, because a pure right side can't change
    // the variable, and it saves making a Variable value.
    left = readName(leftNode, ev);
    leftResolved = true;
  } else {
    left = evaluateAST_r(kids[0], ev, ignored);
  }
  SVMFunctionCallType rightCall = SVMFunctionCallType::None;
  ValueRef right = evaluateResolved(kids[1], ev, rightCall);
  // Resolved only after the right side has run. If a static a holds 1 and f() sets it to 5 and
  // returns 2, then `a + f()` gives 7.
  if (!assignment && !leftResolved) left = context.resolveVariable(left);
  callType = rightCall;

  // Two missing values are equal to each other. This has to be tested before missing sides are
  // replaced by zero; when just one side is missing, it takes part in the comparison as 0.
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
    // A computed left side names its target by its text, so the variable written is the one whose
    // name the left side produced.
    name = left->valueString;
  }
  if (n.type == LexemType::Operation_Set) {
    // A target computed by the left side (a bare name was assigned above).
    if (rightCall == SVMFunctionCallType::ScriptThread) {
      // The function was started as a thread and has no value yet, so the target is remembered and
      // nothing is stored now.
      context.setDelayedReturnTarget(left);
      return nullptr;
    }
    context.setVariable(name, rightMissing ? ScriptValue::makeFloat(0.0f) : storable(right));
    return right;
  }
  if (leftIsName) return compoundToName(n, leftNode, std::move(right), ev);
  // storable also covers a null result, which is stored as a new zero.
  ValueRef v = storable(combine(n.type, context.getVariable(name), right));
  context.setVariable(name, v);
  return v;
}

// Applies `name op= value` for a right side already evaluated. It must not be null, because its
// type is read at once; callers put NullVariable in place of a missing value.
ValueRef ScriptAST::compoundToName(const ASTNode& n, const ASTNode& leftNode, ValueRef right, Eval& ev) const {
  FrameScope* scope = leftNode.plainName ? ev.scope : nullptr;
  // Allowed only when this node is the statement's root, because this path returns null instead of
  // the new value.
  if (scope && ev.linked && !leftNode.staticVar && &n == ev.unused && right->type == ValueType::Float) {
    // A local holding a number and a number: a new plain number, which no
    // one else can hold since the statement's value is not read.
    LocalSlot& slot = scope->slot(leftNode.slot);
    float current = 0.0f;
    // The first test keeps an unset local out of this path. It goes on to combine below, with its
    // left side missing.
    if ((slot.holdsNumber || slot.value) && slot.readNumber(current)) {
      slot.setNumber(applyNumberOperator(n.type, current, right->valueFloat));
      return nullptr;
    }
  }
  // The current value, missing when the variable is not set.
  if (scope) {
    if (ValueRef* current = scope->plainRecord(leftNode, ev.linked);
        current && n.type == LexemType::Operation_AddTo && *current && (*current)->type == ValueType::String &&
        (*current)->refCount() == 1) {
      // `text += x` appends to the variable's own text when nothing else
      // holds it (nobody can tell the difference from a new text then).
      ScriptValue& text = **current;
      if (right->type == ValueType::String) {
        // When the joined text would be too long, the variable keeps its old text unchanged.
        if (joinedTextFits(text.valueString.size() + right->valueString.size())) text.valueString += right->valueString;
      } else {
        const std::string more = right->getStringValue();
        if (joinedTextFits(text.valueString.size() + more.size())) text.valueString += more;
      }
      return *current;
    }
    // For an unset variable the left operand is null here, and the operator functions decide the
    // result, which for `+=` is the right side's own value.
    ValueRef v = storable(combine(n.type, scope->readName(leftNode, ev.linked), right));
    scope->writeName(leftNode, ev.linked, v);
    return v;
  }
  ValueRef v = storable(combine(n.type, ev.context.getVariable(leftNode.stringValue), right));
  ev.context.setVariable(leftNode.stringValue, v);
  return v;
}

// Prints the tree with the operator first and each operation in parentheses: `x = a + b` gives (=
// x (+ a b)) and `f(a)` gives (f a). An empty tree gives an empty text.
std::string ScriptAST::dump() const { return nodes_.empty() ? std::string() : dump(root_); }

std::string ScriptAST::dump(std::uint32_t index) const {
  const ASTNode& n = nodes_[index];
  switch (n.type) {
    case LexemType::Number: return formatNumber(n.floatValue);
    case LexemType::Text: return n.stringValue;
    // Quotes inside the text are not escaped, so the output is for reading and can't always be
    // parsed back.
    case LexemType::QuotedText: return "\"" + n.stringValue + "\"";
    default: break;
  }
  std::string out = "(";
  out += n.type == LexemType::FunctionCall ? n.stringValue : std::string(operatorText(n.type));
  for (const std::uint32_t child : children(n)) out += " " + dump(child);
  return out + ")";
}

}  // namespace SVM
