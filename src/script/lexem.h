#pragma once
#include <cstdint>

namespace SVM {

// Kinds of expression lexemes, and the node kinds of expression trees.
enum class LexemType : std::int32_t {
  Bad = 0,
  Number = 1,
  Operation_AddTo = 2,
  Operation_Add = 3,
  Operation_SubTo = 4,
  Operation_Sub = 5,
  Operation_MulTo = 6,
  Operation_Mul = 7,
  Operation_DivTo = 8,
  Operation_Div = 9,
  Operation_Equals = 10,
  Operation_Set = 11,
  Brace_Open = 12,
  Brace_Close = 13,
  Text = 14,
  FunctionCall = 15,
  Comma = 16,
  QuotedText = 17,
  Operation_Less = 18,
  Operation_More = 19,
  Operation_LessEq = 20,
  Operation_MoreEq = 21,
  Operation_And = 22,
  Operation_Or = 23,
  Operation_NotEquals = 24,
};

const char* lexemTypeName(LexemType type);

// Split priority: the tree splits at the first lexeme of the lowest
// priority; -1 for kinds that have none.
int lexemPriority(LexemType type);

// The binary operators (kinds 2 to 11 and 18 to 24).
bool isOperatorLexem(LexemType type);

// The operators whose left side names the variable they write.
bool isAssignmentLexem(LexemType type);

}  // namespace SVM
