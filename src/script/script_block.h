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
};

}  // namespace SVM
