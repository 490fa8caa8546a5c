/*
 * Gives blocks a readable form for debugging: blockTypeName maps a block type to its enumerator's
 * name, and ToString puts that name in front of the block's depth and text.
 */
#include "script/script_block.h"

namespace SVM {

const char* blockTypeName(BlockType type) {
  switch (type) {
    case BlockType::Unknown: return "Unknown";
    case BlockType::Bracket_Curly_Open: return "Bracket_Curly_Open";
    case BlockType::Bracket_Curly_Close: return "Bracket_Curly_Close";
    case BlockType::Operand: return "Operand";
    case BlockType::Operand_FunctionHeader: return "Operand_FunctionHeader";
    case BlockType::Operand_If: return "Operand_If";
    case BlockType::Operand_While: return "Operand_While";
    case BlockType::Operand_For: return "Operand_For";
    case BlockType::Operand_Else: return "Operand_Else";
    case BlockType::Operand_ElseIf: return "Operand_ElseIf";
    case BlockType::Operand_Generic: return "Operand_Generic";
    case BlockType::Operand_StaticVariable: return "Operand_StaticVariable";
    case BlockType::Operand_Return: return "Operand_Return";
    case BlockType::Label: return "Label";
    case BlockType::Operand_Goto: return "Operand_Goto";
    case BlockType::EnumHeader: return "EnumHeader";
    case BlockType::Break: return "Break";
    case BlockType::Continue: return "Continue";
  }
  // Reached only by a number cast to BlockType that matches no enumerator; without a default in
  // the switch, compilers can warn about an enumerator left out.
  return "Unknown";
}

std::string ScriptBlock::ToString() const {
  // The first piece is made a std::string so that + joins text; a Label at level 1 with buffer "a"
  // gives "[Label; 1] a".
  return std::string("[") + blockTypeName(type) + "; " + std::to_string(level) + "] " + buffer;
}

}  // namespace SVM
