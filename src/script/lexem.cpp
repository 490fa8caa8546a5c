/*
 * Classifies lexeme kinds by their enum value alone: a printable name, a rank for splitting
 * expressions, and membership of the operator and assignment groups. The functions hold no state
 * and don't call each other. A new kind therefore has to be entered separately in each function
 * that should know it.
 */
#include "script/lexem.h"

namespace SVM {

const char* lexemTypeName(LexemType type) {
  switch (type) {
    case LexemType::Bad: return "Bad";
    case LexemType::Number: return "Number";
    case LexemType::Operation_AddTo: return "Operation_AddTo";
    case LexemType::Operation_Add: return "Operation_Add";
    case LexemType::Operation_SubTo: return "Operation_SubTo";
    case LexemType::Operation_Sub: return "Operation_Sub";
    case LexemType::Operation_MulTo: return "Operation_MulTo";
    case LexemType::Operation_Mul: return "Operation_Mul";
    case LexemType::Operation_DivTo: return "Operation_DivTo";
    case LexemType::Operation_Div: return "Operation_Div";
    case LexemType::Operation_Equals: return "Operation_Equals";
    case LexemType::Operation_Set: return "Operation_Set";
    case LexemType::Brace_Open: return "Brace_Open";
    case LexemType::Brace_Close: return "Brace_Close";
    case LexemType::Text: return "Text";
    case LexemType::FunctionCall: return "FunctionCall";
    case LexemType::Comma: return "Comma";
    case LexemType::QuotedText: return "QuotedText";
    case LexemType::Operation_Less: return "Operation_Less";
    case LexemType::Operation_More: return "Operation_More";
    case LexemType::Operation_LessEq: return "Operation_LessEq";
    case LexemType::Operation_MoreEq: return "Operation_MoreEq";
    case LexemType::Operation_And: return "Operation_And";
    case LexemType::Operation_Or: return "Operation_Or";
    case LexemType::Operation_NotEquals: return "Operation_NotEquals";
  }
  // Reached only by a value outside the enum, such as one cast from an integer, because the switch
  // names each declared kind.
  return "Bad";
}

// A lower number splits earlier and ends up nearer the root. In a + b * c the 1000 of the plus is
// below the 5000 of the product, so b * c stays whole as the right operand.
int lexemPriority(LexemType type) {
  switch (type) {
    case LexemType::Number:
    case LexemType::Text:
    case LexemType::QuotedText: return 10000;
    case LexemType::FunctionCall: return 9000;
    case LexemType::Operation_Mul:
    case LexemType::Operation_Div: return 5000;
    case LexemType::Operation_Add:
    case LexemType::Operation_Sub: return 1000;
    case LexemType::Operation_AddTo:
    case LexemType::Operation_SubTo:
    case LexemType::Operation_MulTo:
    case LexemType::Operation_DivTo:
    case LexemType::Operation_Equals:
    case LexemType::Operation_Set:
    case LexemType::Operation_Less:
    case LexemType::Operation_More:
    case LexemType::Operation_LessEq:
    case LexemType::Operation_MoreEq:
    case LexemType::Operation_NotEquals: return 500;
    case LexemType::Operation_And:
    case LexemType::Operation_Or: return 400;
    // Bad, the braces and the comma end here. As -1 is below the real priorities, a search for the
    // lowest has to pass over it.
    default: return -1;
  }
}

bool isOperatorLexem(LexemType type) {
  const auto v = static_cast<int>(type);
  // Relies on the enum's numbering: 12 to 17 are the braces, text, calls and comma. Inserting or
  // renumbering a kind can silently change the result.
  return (v >= 2 && v <= 11) || (v >= 18 && v <= 24);
}

bool isAssignmentLexem(LexemType type) {
  return type == LexemType::Operation_AddTo || type == LexemType::Operation_SubTo ||
         type == LexemType::Operation_MulTo || type == LexemType::Operation_DivTo || type == LexemType::Operation_Set;
}

}  // namespace SVM
