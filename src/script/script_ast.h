#pragma once
// Expression trees: built once when a file is parsed, evaluated against a
// context as often as the script runs them. Nodes sit in one array.

#include "script/ast_input.h"
#include "script/lexem.h"
#include "script/number_form.h"
#include "script/value_type.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace SVM {

class FrameScope;
class ScriptFunction;
class ScriptThread;
class FunctionLocals;
class ASTVariableList;
struct ASTVariableValue;
struct LocalSlot;

// Where a call node last found its script function: the unique id of the
// file it was looked up in (0 before the first look-up) and the function
// found there (none when the file has no such function). A file's functions
// never change after parsing and ids are never reused, so while a file of
// that id is running the found function is still its own.
struct CallSiteCache {
  int fileId = 0;
  ScriptFunction* function = nullptr;
  // The built-in of the call's name found in the dispatcher of that
  // generation (0 before the first look-up), none when there is none.
  std::uint64_t builtinGeneration = 0;
  const std::function<ValueRef(ScriptThread*, std::span<const ValueRef>)>* builtin = nullptr;
};

// The operators evaluated on two plain numbers: arithmetic, comparison, && and ||.
bool isNumericOperator(LexemType type);

struct ASTNode {
  LexemType type = LexemType::Bad;
  // False for a call without arguments (it has no child array at all).
  bool hasChildren = false;
  // No call and no assignment anywhere below: evaluating it changes nothing.
  bool pure = true;
  // A Text node naming a plain variable: no ".", no leading "$".
  bool plainName = false;
  // Numbers, plain names, and arithmetic, comparison and logic operators
  // over them only: evaluating it reads variables and nothing else.
  bool numeric = false;
  // Of a plain name in a tree of a function, set when the file is linked:
  // the static variable of the file it names, or else its local slot.
  ASTVariableValue* staticVar = nullptr;
  std::uint32_t slot = ~std::uint32_t{0};
  // Of an operator over two numbers or plain names of a tree of a function:
  // its compiled form among the tree's forms (see number_form.h).
  std::uint32_t form = ~std::uint32_t{0};
  std::uint32_t firstChild = 0;  // into ScriptAST's child index array
  std::uint32_t childCount = 0;
  float floatValue = 0.0f;
  std::string stringValue;
  // Of a call node.
  mutable CallSiteCache callSite;
};

// A whole statement `name = f(...)` whose arguments are all compiled number
// forms (no bare names: a name passes its shared value).
struct AssignedCallForm {
  static constexpr std::size_t kMaxArguments = 8;
  const ASTNode* call = nullptr;
  const ASTNode* target = nullptr;
  std::uint32_t count = 0;
  const NumberForm* args[kMaxArguments] = {};
};

// A whole statement `name op= f(...)` or `name = f(...)` on a plain name
// whose arguments are all compiled number forms or plain names: the form a
// call of a built-in takes without walking the tree.
struct CallStatementForm {
  static constexpr std::size_t kMaxArguments = AssignedCallForm::kMaxArguments;
  const ASTNode* call = nullptr;
  // The statement's operator and its target, a plain name.
  LexemType op = LexemType::Bad;
  const ASTNode* target = nullptr;
  std::uint32_t count = 0;
  // Per argument: its number form, or else the plain name's node.
  const NumberForm* numbers[kMaxArguments] = {};
  const ASTNode* names[kMaxArguments] = {};
};

class ScriptAST {
 public:
  // The number 0 that stands in for a missing operand. Never stored in a
  // variable: assignments of a missing value store a new 0 of their own.
  static const ValueRef& NullVariable();
  // The value, or NullVariable when there is none.
  static const ValueRef& resolveNullRref(const ValueRef& value);

  ValueRef evaluateAST(ASTInput& context) const;
  // The same for a whole statement, whose value nobody reads.
  void evaluateStatement(ASTInput& context) const;

  // Ties the tree to its function: every plain name becomes the file's
  // static of that name or a local slot of the function (added to `locals`
  // in the order the names appear). Frame scopes of that function then reach
  // the tree's names by their slots; any other scope by their names.
  void bindLocals(const ScriptFunction* owner, FunctionLocals& locals, const ASTVariableList* statics);
  const ScriptFunction* owner() const { return owner_; }

  // The fast paths below read a scope of any function (by name when it is
  // not the tree's own) and never make a value record for a number.

  // The value of a tree of numbers, plain names and their operators when
  // every name in it holds a number; false (and nothing changed) otherwise.
  // The same number evaluateAST gives.
  bool tryEvaluateNumber(const FrameScope& scope, float& out) const;
  // What a return of the tree gives, read straight from the scope without
  // calling anything: Number (in `number`) for numbers over plain names
  // holding numbers and for a local holding a plain number (the scope is
  // about to go, so nobody else can hold it); Value for one plain name (its
  // variable's own value, none when it is not set); No otherwise (nothing
  // changed).
  enum class Direct { No, Number, Value };
  Direct tryEvaluateReturn(FrameScope& scope, float& number, ValueRef& value) const;
  // Whether the tree is one name (a variable, a member "a.b" or "$Name"),
  // and for such a tree whether the variable holds a value of any kind.
  bool isName() const { return isName_; }
  // Whether the tree is numbers, plain names and their operators only.
  bool isNumeric() const { return !nodes_.empty() && nodes_[root_].numeric; }
  // Whether the tree is one plain name.
  bool isPlainName() const { return isName_ && nodes_[root_].plainName; }
  // Whether the tree has the shape tryRunNumberStatement runs.
  bool isNumberStatement() const { return numberStatement_; }
  // The compiled forms of the whole tree as a number and as a number
  // statement, for scopes of owner() only; none when the tree has none.
  const NumberForm* rootForm() const {
    const std::uint32_t form = nodes_.empty() ? kNoForm : nodes_[root_].form;
    return form == kNoForm ? nullptr : &forms_[form];
  }
  const NumberStatementForm* statementForm() const { return hasStatementForm_ ? &statementForm_ : nullptr; }
  const AssignedCallForm* assignedCallForm() const { return hasCallForm_ ? &callForm_ : nullptr; }
  const CallStatementForm* callStatementForm() const { return hasCallStatement_ ? &callStatement_ : nullptr; }
  // The assignment of a call statement once its built-in gave `right`
  // (resolved), stored as evaluateStatement stores it; the scope is one of
  // owner().
  void storeCallResult(ASTInput& context, FrameScope& scope, ValueRef right) const;
  // The local slot of a tree that is one plain name of a local, else kNoSlot.
  std::uint32_t localSlotOfName() const {
    if (owner_ == nullptr || !isName_ || !nodes_[root_].plainName || nodes_[root_].staticVar) return ~std::uint32_t{0};
    return nodes_[root_].slot;
  }
  bool nameHoldsValue(const FrameScope& scope) const;
  // A whole statement `name op= <numbers>` on a variable holding a number,
  // or `name = <numbers>` (not a bare name), run straight on the scope as
  // evaluateAST would run it; false (and nothing changed) for any other
  // statement.
  bool tryRunNumberStatement(FrameScope& scope) const { return numberStatement_ && runNumberStatement(scope); }
  // The call node of a whole statement `name = f(...)` whose target is a
  // plain name (set in `target`); none for any other statement.
  const ASTNode* assignedCall(const ASTNode*& target) const;
  // Whether the tree is such a statement (known once it is built), so the
  // block loop asks assignedCall only then.
  bool assignsCall() const { return assignsCall_; }
  // The arguments of a call node whose arguments are all numbers, plain
  // names and operators over them, read straight from the scope as
  // evaluateAST reads them: a plain name gives its node in `names` (its
  // variable's own value is passed), anything else its number in `numbers`
  // (and none in `names`). False (and nothing changed) when an argument is
  // anything else or an operand is not a number, or for more than
  // kMaxNumericArguments arguments.
  static constexpr std::size_t kMaxNumericArguments = AssignedCallForm::kMaxArguments;
  bool readNumericArguments(const ASTNode& call, const FrameScope& scope, float* numbers,
                            const ASTNode** names) const;

  const ASTNode& root() const { return nodes_[root_]; }
  std::uint32_t rootIndex() const { return root_; }
  const ASTNode& node(std::uint32_t i) const { return nodes_[i]; }
  std::span<const std::uint32_t> children(const ASTNode& n) const {
    return {childIndex_.data() + n.firstChild, n.childCount};
  }
  std::size_t nodeCount() const { return nodes_.size(); }
  // A readable form of the tree, for tests and debugging: "(+ 2 (* 2 2))".
  std::string dump() const;

 private:
  friend class ParseAST;
  // What one evaluation works against (script_ast.cpp).
  struct Eval;
  ValueRef evaluateRoot(Eval& ev) const;
  ValueRef evaluateAST_r(std::uint32_t node, Eval& ev, SVMFunctionCallType& callType) const;
  ValueRef evaluateBinary(const ASTNode& n, Eval& ev, SVMFunctionCallType& callType) const;
  ValueRef evaluateCall(const ASTNode& n, Eval& ev, SVMFunctionCallType& callType) const;
  // `name = <right>` once the right side is evaluated (and resolved): the
  // value is stored (a new 0 when there is none), or waited for when the
  // right side started a script function. The right value, or NullVariable.
  ValueRef assignToName(const ASTNode& leftNode, ValueRef right, SVMFunctionCallType rightCall, Eval& ev) const;
  // `name op= <right>` once the right side is evaluated, resolved and
  // given (NullVariable when missing): the combined value is stored.
  ValueRef compoundToName(const ASTNode& n, const ASTNode& leftNode, ValueRef right, Eval& ev) const;
  ValueRef evaluateResolved(std::uint32_t node, Eval& ev, SVMFunctionCallType& callType) const;
  std::string dump(std::uint32_t node) const;
  // The current value of a plain name, through the scope when the context has one.
  ValueRef readName(const ASTNode& n, Eval& ev) const;
  // Whether a scope is one of this tree's function, so nodes name its slots.
  bool linkedTo(const FrameScope& scope) const;
  bool numericValue(std::uint32_t node, const FrameScope& scope, bool linked, float& out) const;
  // The same for an operand: leaves are read here, operators in numericValue.
  bool numericOperand(std::uint32_t node, const FrameScope& scope, bool linked, float& out) const;
  // The same, inlined where it is used: a leaf or the top operator with its
  // operands (numericValue is its out-of-line form, for deeper operators).
  bool numericTree(std::uint32_t node, const FrameScope& scope, bool linked, float& out) const;
  // `name op= number` or `name = number` in the variable itself; false when
  // an operand or (for op=) the variable is not a number.
  bool updateNumberInPlace(const ASTNode& n, FrameScope& scope, bool linked) const;
  // Whether the tree has the shape of a number statement, known once it is built.
  bool hasNumberStatementShape() const;
  // Makes callStatement_ when the tree is such a statement (once its forms are made).
  void bindCallStatement();
  bool runNumberStatement(FrameScope& scope) const;

  std::vector<ASTNode> nodes_;
  std::vector<std::uint32_t> childIndex_;
  std::uint32_t root_ = 0;
  const ScriptFunction* owner_ = nullptr;
  std::vector<NumberForm> forms_;
  NumberStatementForm statementForm_;
  bool hasStatementForm_ = false;
  AssignedCallForm callForm_;
  bool hasCallForm_ = false;
  CallStatementForm callStatement_;
  bool hasCallStatement_ = false;
  static constexpr std::uint32_t kNoForm = ~std::uint32_t{0};
  bool assignsCall_ = false;
  bool numberStatement_ = false;
  bool isName_ = false;
};

}  // namespace SVM
