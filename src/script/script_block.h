#pragma once
// One block of a parsed script file: a statement, a label, a curly brace or
// a file-level header, with its depth, line, trees and jump links.

#include "script/script_ast.h"

#include <cstdint>
#include <memory>
#include <string>

namespace SVM {

enum class BlockType : std::int32_t {
  Unknown = 0,
  Bracket_Curly_Open = 1,
  Bracket_Curly_Close = 2,
  Operand = 3,
  Operand_FunctionHeader = 4,
  Operand_If = 5,
  Operand_While = 6,
  Operand_For = 7,
  Operand_Else = 8,
  Operand_ElseIf = 9,
  Operand_Generic = 10,
  Operand_StaticVariable = 11,
  Operand_Return = 12,
  Label = 13,
  Operand_Goto = 14,
  EnumHeader = 15,
  Break = 16,
  Continue = 17,
};

const char* blockTypeName(BlockType type);

// How the block loop runs a block, decided once the file is linked. Every
// fast kind gives way to the general rules (General) when what it meets
// at run time is not what it was made for (a name holding a text, a callee
// too deep).
enum class BlockOp : std::uint8_t {
  General,
  // Nothing to run: on to the next block.
  Next,
  // On to block `jumpTo`.
  Jump,
  // A condition of numbers over plain names (`condition`): true goes on to
  // the next block, false to `jumpTo`.
  NumberCondition,
  // `name op= <numbers>` or `name = <numbers>`.
  NumberStatement,
  // `name = f(numbers and names)` calling a script function.
  AssignedCall,
  // `return` of a local (`slot`): its plain number or its shared value.
  ReturnLocal,
  // `return` of a compiled number form.
  ReturnNumber,
  // Any other `return` of numbers or of one plain name.
  Return,
  // The "}" of a for loop: its step (a number statement), then on to `jumpTo`.
  ForStep,
  // `name op= f(numbers and names)` calling a built-in.
  BuiltinStatement,
};

class ScriptBlock {
 public:
  // "[" + type name + "; " + level + "] " + text, for debugging.
  std::string ToString() const;

  int indexInFunction = -1;
  int line = 0;  // the line of the ";", ":" or brace that completed the block
  BlockType type = BlockType::Unknown;
  std::string buffer;
  // Brace depth; a "{" carries the inner depth, a "}" the outer one.
  int level = 0;
  // The expression of a statement, a return value, or the condition of an
  // if, else-if, while or for.
  std::unique_ptr<ScriptAST> ast;
  ScriptBlock* jumpIfFalse = nullptr;
  ScriptBlock* alwaysJumpTowards = nullptr;
  // The first and third parts of a for header.
  std::unique_ptr<ScriptAST> ast_for_startOperand;
  std::unique_ptr<ScriptAST> ast_for_postOperation;
  // On the "}" of an if or else-if body: that if or else-if block.
  ScriptBlock* myOwnerIf = nullptr;

  // How the block loop runs the block (set when the file is linked).
  BlockOp op = BlockOp::General;
  int jumpTo = 0;
  std::uint32_t slot = 0;
  // The condition of a NumberCondition (a for's "{" tests its header's),
  // the step of a ForStep.
  const ScriptAST* fastTree = nullptr;
  // The compiled forms the fast kinds run, found once when the blocks are
  // planned (none when the tree has none: the kind then asks the tree).
  const NumberForm* form = nullptr;                    // NumberCondition, ReturnNumber
  const NumberStatementForm* statementForm = nullptr;  // NumberStatement, ForStep
  const AssignedCallForm* callForm = nullptr;          // AssignedCall
  // BuiltinStatement, and an AssignedCall whose callee is a built-in.
  const CallStatementForm* builtinForm = nullptr;
  // Of a Next: how many blocks from this one on are Nexts (a function's
  // header and its "{", a "{" and a label). Of a NumberCondition: the same
  // for the block after it, which a true condition goes on to. The loop
  // counts each as run and goes on after them.
  int nextRun = 0;
};

}  // namespace SVM
