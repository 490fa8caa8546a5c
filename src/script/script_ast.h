#pragma once
// Expression trees: built once when a file is parsed, evaluated against a
// context as often as the script runs them. Nodes sit in one array.

#include "script/ast_input.h"
#include "script/lexem.h"
#include "script/value_type.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace SVM {

class FrameScope;
class ScriptFunction;

// Where a call node last found its script function: the unique id of the
// file it was looked up in (0 before the first look-up) and the function
// found there (none when the file has no such function). A file's functions
// never change after parsing and ids are never reused, so while a file of
// that id is running the found function is still its own.
struct CallSiteCache {
  int fileId = 0;
  ScriptFunction* function = nullptr;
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
  // Where the named variable was last found among a frame's locals.
  mutable std::uint32_t slotHint = 0;
  std::uint32_t firstChild = 0;  // into ScriptAST's child index array
  std::uint32_t childCount = 0;
  float floatValue = 0.0f;
  std::string stringValue;
  // Of a call node.
  mutable CallSiteCache callSite;
};

class ScriptAST {
 public:
  // The number 0 that stands in for a missing operand. Never stored in a
  // variable: assignments of a missing value store a new 0 of their own.
  static const ValueRef& NullVariable();
  // The value, or NullVariable when there is none.
  static const ValueRef& resolveNullRref(const ValueRef& value);

  ValueRef evaluateAST(ASTInput& context) const;
  // The value of a tree of numbers, plain names and their operators when
  // every name in it holds a number, without making value records; false
  // (and nothing changed) otherwise. The same number evaluateAST gives.
  bool tryEvaluateNumber(const FrameScope& scope, float& out) const;
  // The value of a tree that is one plain name (the variable's own value,
  // none when it is not set) or numbers over plain names holding numbers (a
  // new number), read straight from the scope; the value evaluateAST gives
  // once a Variable result is read. False (and nothing changed) otherwise.
  bool tryEvaluateDirect(const FrameScope& scope, ValueRef& out) const;
  // Whether the tree is one name (a variable, a member "a.b" or "$Name"),
  // and for such a tree whether the variable holds a value of any kind.
  bool isName() const { return isName_; }
  bool nameHoldsValue(const FrameScope& scope) const;
  // A whole statement `name op= <numbers>` on a variable holding a number,
  // run straight on the scope as evaluateAST would run it; false (and
  // nothing changed) for any other statement.
  bool tryRunNumberStatement(FrameScope& scope) const { return numberStatement_ && runNumberStatement(scope); }
  // The call node of a whole statement `name = f(...)` whose target is a
  // plain name (set in `target`); none for any other statement.
  const ASTNode* assignedCall(const ASTNode*& target) const;
  // Whether the tree is such a statement (known once it is built), so the
  // block loop asks assignedCall only then.
  bool assignsCall() const { return assignsCall_; }
  // The argument values of a call node whose arguments are all numbers,
  // plain names and operators over them, read straight from the scope as
  // evaluateAST reads them (a name gives its variable's own value). False
  // (and nothing changed) when an argument is anything else or an operand
  // is not a number, or for more than kMaxNumericArguments arguments.
  static constexpr std::size_t kMaxNumericArguments = 8;
  bool readNumericArguments(const ASTNode& call, const FrameScope& scope, ValueRef* out) const;
  ValueRef evaluateAST_r(std::uint32_t node, ASTInput& context, SVMFunctionCallType& callType) const;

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
  ValueRef evaluateBinary(const ASTNode& n, ASTInput& context, SVMFunctionCallType& callType) const;
  ValueRef evaluateCall(const ASTNode& n, ASTInput& context, SVMFunctionCallType& callType) const;
  // `name = <right>` once the right side is evaluated (and resolved): the
  // value is stored (a new 0 when there is none), or waited for when the
  // right side started a script function. The right value, or NullVariable.
  ValueRef assignToName(const ASTNode& leftNode, ValueRef right, SVMFunctionCallType rightCall,
                        ASTInput& context) const;
  ValueRef evaluateResolved(std::uint32_t node, ASTInput& context, SVMFunctionCallType& callType) const;
  std::string dump(std::uint32_t node) const;
  // The current value of a plain name, through the scope when the context has one.
  ValueRef readName(const ASTNode& n, ASTInput& context) const;
  bool numericValue(std::uint32_t node, const FrameScope& scope, float& out) const;
  // The same for an operand: leaves are read here, operators in numericValue.
  bool numericOperand(std::uint32_t node, const FrameScope& scope, float& out) const;
  // The same, inlined where it is used: a leaf or the top operator with its
  // operands (numericValue is its out-of-line form, for deeper operators).
  bool numericTree(std::uint32_t node, const FrameScope& scope, float& out) const;
  // `name op= number` in the variable itself; false when the operand or the
  // variable is not a number.
  bool updateNumberInPlace(const ASTNode& n, FrameScope& scope) const;
  // Whether the tree has the shape of a number statement (a compound
  // assignment of numbers to a plain name), known once it is built.
  bool hasNumberStatementShape() const;
  bool runNumberStatement(FrameScope& scope) const;

  std::vector<ASTNode> nodes_;
  std::vector<std::uint32_t> childIndex_;
  std::uint32_t root_ = 0;
  bool assignsCall_ = false;
  bool numberStatement_ = false;
  bool isName_ = false;
};

}  // namespace SVM
