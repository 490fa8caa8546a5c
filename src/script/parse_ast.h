#pragma once
// Turns one line of expression text into a tree: a lexer, the folding of
// negative numbers, the marking of calls, and a recursive split at the
// first lexeme of the lowest priority (so equal priorities group to the
// right: 10-5-2 is 10-(5-2)).

#include "script/ast_input.h"
#include "script/lexem.h"
#include "script/script_ast.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace SVM {

class ParseAST {
 public:
  // Deeper trees are refused (the evaluator walks them recursively).
  static constexpr int kMaxDepth = 1000;

  struct ASTLexem {
    LexemType type = LexemType::Bad;
    std::string text;
    std::string ToString() const;
  };

  // The tree, or none (logged) when the text cannot be built into one.
  std::unique_ptr<ScriptAST> parseAST(std::string_view text, ScriptConstantResolver* resolver);
  std::unique_ptr<ScriptAST> parseASTInternal(std::string_view text, ScriptConstantResolver* resolver);

  void addLexem(LexemType type, std::string text);
  bool isLex(int i, LexemType type) const;
  int countLexemsOfType(LexemType type) const;
  int countLexemsBetween(int from, int to, LexemType type) const;
  static int getPriority(LexemType type) { return lexemPriority(type); }
  bool isMatchingBracesPair(int first, int last) const;

  const std::vector<ASTLexem>& lexems() const { return lexems_; }

 private:
  void lex(const std::string& text);
  void foldNegativeNumbers();
  void markCalls();
  // Node index, or -1 when the range cannot be built.
  int generateNode_r(int start, int end, int depth);
  int addNode(ASTNode node);
  // Index just past the ")" matching the "(" at i, or end when none.
  int skipBracketGroup(int i, int end) const;

  void matchBrackets();

  std::vector<ASTLexem> lexems_;
  // For each bracket lexeme the index of its partner, -1 when it has none.
  std::vector<int> partner_;
  int p_ = 0;
  ScriptConstantResolver* constantResolver_ = nullptr;
  ScriptAST* tree_ = nullptr;
  bool tooDeep_ = false;
};

}  // namespace SVM
