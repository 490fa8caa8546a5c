/*
 * Builds an expression tree in stages that share one lexeme list: characters become lexemes, minus
 * signs are folded into numbers, names before a bracket become calls, brackets are paired, and the
 * list is then split recursively into nodes. The order is fixed, because folding looks for names
 * still typed as Text and the bracket table stores list positions, so no lexeme may be added or
 * removed once it is built. Children enter the tree before their parent and are linked by index. A
 * negative index at any level abandons the whole tree.
 */
#include "script/parse_ast.h"

#include "engine/log.h"
#include "script/parser_diagnostics.h"
#include "script/script_chars.h"
#include "script/script_text.h"

#include <algorithm>
#include <climits>

namespace SVM {


// Operators, commas and brackets carry no text, so for them only the type name tells lexemes apart
// and the quotes stay empty.
std::string ParseAST::ASTLexem::ToString() const {
  return std::string("[") + lexemTypeName(type) + "] - '" + text + "'";
}

// Adds the error log to parseASTInternal, which itself returns null without saying that the parse
// failed. The depth message comes first because it gives the cause, and the general message
// follows with the text.
std::unique_ptr<ScriptAST> ParseAST::parseAST(std::string_view text, ScriptConstantResolver* resolver) {
  std::unique_ptr<ScriptAST> tree = parseASTInternal(text, resolver);
  if (!tree) {
    if (tooDeep_) eng::logError("parseAST: expression nested deeper than {} levels", kMaxDepth);
    eng::logError("parseAST: has failed for {}!", text);
  }
  return tree;
}

std::unique_ptr<ScriptAST> ParseAST::parseASTInternal(std::string_view text, ScriptConstantResolver* resolver) {
  std::string s(text);
  s += ' ';
  constantResolver_ = resolver;
  // All state left from the previous parse is reset here, so one parser can be used for many texts
  // in turn. It can't serve two parses at the same time.
  lexems_.clear();
  p_ = 0;
  tooDeep_ = false;
  lex(s);
  foldNegativeNumbers();
  markCalls();
  matchBrackets();
  // A difference in the counts is logged but does not stop the parse. Unpaired brackets keep the
  // partner -1, and the recursive split decides whether a tree can still be built.
  if (countLexemsOfType(LexemType::Brace_Open) != countLexemsOfType(LexemType::Brace_Close)) {
    eng::logError("Unmatched brace in script AST string: \"{}\"!!!", s);
  }
  auto tree = std::make_unique<ScriptAST>();
  // addNode and generateNode_r write through this plain pointer, while the unique_ptr keeps
  // ownership and frees a half-built tree on failure. The pointer is cleared afterwards so that it
  // can't outlive the call.
  tree_ = tree.get();
  const int root = generateNode_r(0, static_cast<int>(lexems_.size()), 0);
  tree_ = nullptr;
  // Empty text ends here as well: with no lexemes the range is empty, no split is found and the
  // root is -1.
  if (root < 0) return nullptr;
  tree->root_ = static_cast<std::uint32_t>(root);
  const ASTNode* target = nullptr;
  tree->assignsCall_ = tree->assignedCall(target) != nullptr;
  tree->numberStatement_ = tree->hasNumberStatementShape();
  // This looks at the finished node, not the lexeme. A name the resolver turned into a number has
  // the type Number by now and does not count as a name.
  tree->isName_ = tree->nodes_[tree->root_].type == LexemType::Text;
  return tree;
}

void ParseAST::lex(const std::string& s) {
  const std::size_t n = s.size();
  std::size_t p = 0;
  // Reading past the end gives a zero character that matches no second half of an operator, so the
  // checks below need no bounds test of their own.
  auto next = [&](std::size_t i) { return i < n ? s[i] : '\0'; };
  while (p < n) {
    const char c = s[p];
    switch (c) {
      case '(': addLexem(LexemType::Brace_Open, {}), ++p; continue;
      case ')': addLexem(LexemType::Brace_Close, {}), ++p; continue;
      case ',': addLexem(LexemType::Comma, {}), ++p; continue;
      case '<':
      case '>':
      case '+':
      case '-':
      case '*':
      case '/':
      case '=': {
        // One character of lookahead tells "<" from "<=" and "=" from "==". For "a<=2" the test is
        // true, one Operation_LessEq is added and p moves on by 2, so the "=" is not read again as
        // an assignment.
        const bool eq = next(p + 1) == '=';
        LexemType t = LexemType::Bad;
        switch (c) {
          case '<': t = eq ? LexemType::Operation_LessEq : LexemType::Operation_Less; break;
          case '>': t = eq ? LexemType::Operation_MoreEq : LexemType::Operation_More; break;
          case '+': t = eq ? LexemType::Operation_AddTo : LexemType::Operation_Add; break;
          case '-': t = eq ? LexemType::Operation_SubTo : LexemType::Operation_Sub; break;
          case '*': t = eq ? LexemType::Operation_MulTo : LexemType::Operation_Mul; break;
          case '/': t = eq ? LexemType::Operation_DivTo : LexemType::Operation_Div; break;
          default: t = eq ? LexemType::Operation_Equals : LexemType::Operation_Set; break;
        }
        addLexem(t, {});
        p += eq ? 2 : 1;
        continue;
      }
      case '!':
        // A "!" that is not part of "!=" is skipped with the character after it.
        if (next(p + 1) == '=') addLexem(LexemType::Operation_NotEquals, {});
        p += 2;
        continue;
      case '&':
      case '|':
        // Only the doubled forms are operators. A single "&" or "|" is passed over and leaves no
        // lexeme.
        if (next(p + 1) == c) {
          addLexem(c == '&' ? LexemType::Operation_And : LexemType::Operation_Or, {});
          p += 2;
        } else {
          ++p;
        }
        continue;
      case '"': {
        const std::size_t close = s.find('"', p + 1);
        if (close == std::string::npos) {
          // A quote that is never closed takes the rest of the text and ends the lexing.
          addLexem(LexemType::QuotedText, s.substr(p + 1));
          p = n;
        } else {
          addLexem(LexemType::QuotedText, s.substr(p + 1, close - p - 1));
          p = close + 1;
        }
        continue;
      }
      default: break;
    }
    if (isAsciiDigit(c)) {
      const std::size_t b = p;
      bool point = false;
      ++p;
      // Only the first point belongs to the number, so "1.2.3" stops at the second one and yields
      // "1.2". A sign is never read here; foldNegativeNumbers joins it on later.
      while (p < n && (isAsciiDigit(s[p]) || (s[p] == '.' && !point))) {
        if (s[p] == '.') point = true;
        ++p;
      }
      addLexem(LexemType::Number, s.substr(b, p - b));
      continue;
    }
    // letterLength gives a count of bytes, so a letter that takes several is stepped over whole.
    // "$" can only begin a name, while digits, points and underscores may follow, so "$a.b_1" is a
    // single Text lexeme.
    std::size_t len = c == '$' ? 1 : letterLength(s, p);
    if (len > 0) {
      const std::size_t b = p;
      p += len;
      while (p < n) {
        const char d = s[p];
        if (isAsciiDigit(d) || d == '.' || d == '_') {
          ++p;
        } else if ((len = letterLength(s, p)) > 0) {
          p += len;
        } else {
          break;
        }
      }
      addLexem(LexemType::Text, s.substr(b, p - b));
      continue;
    }
    // Anything not matched above, such as a blank, is dropped. Blanks therefore separate lexemes
    // but are unknown to the later stages.
    ++p;
  }
  p_ = static_cast<int>(p);
}

void ParseAST::foldNegativeNumbers() {
  int i = 0;
  // The size is made signed before 2 is subtracted. With fewer than two lexemes the bound is then
  // negative and the loop is skipped, where an unsigned value would wrap to a huge one.
  while (i < static_cast<int>(lexems_.size()) - 2) {
    const LexemType t = lexems_[i].type;
    // A minus is a sign only after an operator, a comma or the bracket of a call. "10--2" becomes
    // 10, "-", "-2", and "f(-2)" gets a negative argument, while in "a-2" the lexeme before the
    // minus is a name, so it stays a subtraction.
    const bool before = isOperatorLexem(t) || t == LexemType::Comma ||
                        (t == LexemType::Brace_Open && isLex(i - 1, LexemType::Text));
    if (before && lexems_[i + 1].type == LexemType::Operation_Sub && lexems_[i + 2].type == LexemType::Number) {
      lexems_[i + 2].text = "-" + lexems_[i + 2].text;
      lexems_.erase(lexems_.begin() + i + 1);
    } else {
      ++i;
    }
  }
}

// Blanks left no lexemes, so "f (x)" is marked as a call just like "f(x)". Writing the bound as i
// + 1 keeps an empty list from wrapping the unsigned size.
void ParseAST::markCalls() {
  for (std::size_t i = 0; i + 1 < lexems_.size(); ++i) {
    if (lexems_[i].type == LexemType::Text && lexems_[i + 1].type == LexemType::Brace_Open) {
      lexems_[i].type = LexemType::FunctionCall;
    }
  }
}

// A stack pairs each ")" with the nearest "(" still open. In "((a)" the ")" at 3 pairs with the
// "(" at 1, and the one at 0 keeps -1. A ")" met while nothing is open keeps -1 too.
void ParseAST::matchBrackets() {
  partner_.assign(lexems_.size(), -1);
  std::vector<int> open;
  for (int i = 0; i < static_cast<int>(lexems_.size()); ++i) {
    if (lexems_[i].type == LexemType::Brace_Open) {
      open.push_back(i);
    } else if (lexems_[i].type == LexemType::Brace_Close && !open.empty()) {
      partner_[i] = open.back();
      partner_[open.back()] = i;
      open.pop_back();
    }
  }
}

void ParseAST::addLexem(LexemType type, std::string text) { lexems_.push_back({type, std::move(text)}); }

// Any index is accepted, negative ones included, so callers can ask about i - 1 or end - 1 without
// checking first.
bool ParseAST::isLex(int i, LexemType type) const {
  return i >= 0 && i < static_cast<int>(lexems_.size()) && lexems_[i].type == type;
}

int ParseAST::countLexemsOfType(LexemType type) const {
  return countLexemsBetween(0, static_cast<int>(lexems_.size()), type);
}

int ParseAST::countLexemsBetween(int from, int to, LexemType type) const {
  int count = 0;
  for (int i = std::max(from, 0); i < to && i < static_cast<int>(lexems_.size()); ++i) {
    if (lexems_[i].type == type) ++count;
  }
  return count;
}

// Counting brackets from a "(" returns to zero exactly at its partner, so
// the partner table answers both questions without rescanning.
bool ParseAST::isMatchingBracesPair(int first, int last) const {
  if (first >= last || !isLex(first, LexemType::Brace_Open) || !isLex(last, LexemType::Brace_Close)) return false;
  // The table is usable only while it matches the list in size. If lexemes were added since it was
  // built, the brackets are counted directly. In "(a)+(b)" the depth reaches zero at index 2, not
  // at the last lexeme, so the outer brackets are no pair.
  if (partner_.size() != lexems_.size()) {
    int depth = 0;
    for (int i = first; i <= last; ++i) {
      if (lexems_[i].type == LexemType::Brace_Open) ++depth;
      else if (lexems_[i].type == LexemType::Brace_Close) --depth;
      if (depth == 0) return i == last;
    }
    return false;
  }
  return partner_[first] == last;
}

int ParseAST::skipBracketGroup(int i, int end) const {
  // The index must be that of a lexeme covered by the table, as it is not checked. A partner at or
  // beyond end counts as missing, so the caller never steps outside its own range.
  const int close = partner_[i];
  return (close >= 0 && close < end) ? close + 1 : end;
}

// The children and their entries in childIndex_ must already be in the tree, because an operator's
// numeric flag is derived from theirs. "x+1" is numeric, while "a.b+1" is not, since a name with a
// point or a leading "$" is not plain.
int ParseAST::addNode(ASTNode node) {
  if (node.type == LexemType::Text) {
    const std::string& name = node.stringValue;
    node.plainName = !name.empty() && name[0] != '$' && name.find('.') == std::string::npos;
    node.numeric = node.plainName;
  } else if (node.type == LexemType::Number) {
    node.numeric = true;
  } else if (isNumericOperator(node.type) && node.childCount == 2) {
    node.numeric = true;
    for (std::uint32_t i = 0; i < node.childCount; ++i) {
      node.numeric = node.numeric && tree_->nodes_[tree_->childIndex_[node.firstChild + i]].numeric;
    }
  }
  tree_->nodes_.push_back(std::move(node));
  return static_cast<int>(tree_->nodes_.size()) - 1;
}

// Builds the half-open range from start to end: the lexeme of lowest priority becomes the node,
// and the ranges around it, or a call's arguments, become its children. Depth kMaxDepth is still
// built, and one level more sets tooDeep_ and fails.
int ParseAST::generateNode_r(int start, int end, int depth) {
  if (depth > kMaxDepth) {
    tooDeep_ = true;
    return -1;
  }
  // Brackets around the whole range have to go first, since the search below jumps over bracket
  // groups and would find nothing to split at in "(a+b)".
  if (isMatchingBracesPair(start, end - 1)) {
    ++start;
    --end;
  }

  // The first candidate of the lowest priority; nothing inside brackets.
  int split = -1;
  int best = INT_MAX;
  for (int i = start; i < end;) {
    const LexemType t = lexems_[i].type;
    if (t == LexemType::Brace_Open) {
      i = skipBracketGroup(i, end);
      continue;
    }
    const int priority = getPriority(t);
    if (priority == -1) printParserDiagnostic(std::string("ERROR priority not set for ") + lexemTypeName(t) + "!");
    if (priority < best) {
      best = priority;
      split = i;
    }
    ++i;
  }
  // An empty operand ends here. In "a+" the range to the right of the operator holds no lexeme,
  // and the failure passes up to the root.
  if (split < 0) return -1;

  // The reference stays valid through the recursion because lexems_ no longer changes. Nodes are
  // addressed by index instead, as nodes_ grows with every call and may move its elements.
  const ASTLexem& lexem = lexems_[split];
  ASTNode node;
  node.type = lexem.type;
  std::vector<std::uint32_t> kids;

  if (lexem.type == LexemType::Number) {
    node.floatValue = parseNumberOrZero(lexem.text);
  } else if (isOperatorLexem(lexem.type)) {
    const int left = generateNode_r(start, split, depth + 1);
    if (left < 0) return -1;
    const int right = generateNode_r(split + 1, end, depth + 1);
    if (right < 0) return -1;
    kids = {static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(right)};
  } else if (lexem.type == LexemType::Text) {
    node.stringValue = lexem.text;
    if (constantResolver_) {
      // The kind starts as String, so a resolver that leaves it alone has its returned text taken
      // as the name. Float turns the node into a Number, and any other kind keeps the name as
      // written.
      ValueType kind = ValueType::String;
      std::string resolved = constantResolver_->resolveConstant(lexem.text, kind);
      if (kind == ValueType::Float) {
        node.type = LexemType::Number;
        node.floatValue = parseNumberOrZero(resolved);
        node.stringValue.clear();
      } else if (kind == ValueType::String) {
        node.stringValue = std::move(resolved);
      }
    }
  } else if (lexem.type == LexemType::FunctionCall) {
    node.stringValue = lexem.text;
    if (!isLex(end - 1, LexemType::Brace_Close) || end - 1 <= split) {
      printParserDiagnostic("Error, there should be an close brace at the end of function call node");
    }
    // Skips the name and its "(". For "f()" both bounds are 2, so the call gets no children and
    // hasChildren stays false.
    const int argStart = split + 2;
    const int argEnd = end - 1;
    if (argStart < argEnd) {
      node.hasChildren = true;
      // Cut at every comma outside brackets; a bracket group is jumped over
      // (one never closed here allows no further cut). After a stray ")" the
      // depth is counted lexeme by lexeme.
      int pieceStart = argStart;
      int bracketDepth = 0;
      // For "f(a,b)" the comma at 3 cuts off the range 2 to 3, and pieceStart moves to 4 for the
      // next argument. An empty piece can't be built, so "f(a,)" fails as a whole.
      auto cut = [&](int pieceEnd) {
        const int child = generateNode_r(pieceStart, pieceEnd, depth + 1);
        if (child >= 0) kids.push_back(static_cast<std::uint32_t>(child));
        pieceStart = pieceEnd + 1;
        return child >= 0;
      };
      for (int i = argStart; i < argEnd;) {
        const LexemType t = lexems_[i].type;
        if (t == LexemType::Brace_Open && bracketDepth == 0) {
          i = skipBracketGroup(i, argEnd);
          continue;
        }
        if (t == LexemType::Brace_Open) {
          ++bracketDepth;
        } else if (t == LexemType::Brace_Close) {
          --bracketDepth;
        } else if (t == LexemType::Comma && bracketDepth == 0 && !cut(i)) {
          return -1;
        }
        ++i;
      }
      // The last argument has no comma behind it and is cut at the closing bracket.
      if (!cut(argEnd)) return -1;
    }
  } else if (lexem.type == LexemType::QuotedText) {
    node.stringValue = lexem.text;
  }

  // Calls and assignments are not pure, and that spreads upward: "a+f(b)" is impure because of its
  // right side, although "+" alone would be pure.
  node.pure = lexem.type != LexemType::FunctionCall && !isAssignmentLexem(lexem.type);
  for (const std::uint32_t k : kids) node.pure = node.pure && tree_->nodes_[k].pure;
  // The children are appended in one run only after all of them are built. Deeper calls append
  // their own entries to childIndex_, so adding each child at once would break the run that
  // firstChild and childCount describe.
  node.firstChild = static_cast<std::uint32_t>(tree_->childIndex_.size());
  node.childCount = static_cast<std::uint32_t>(kids.size());
  tree_->childIndex_.insert(tree_->childIndex_.end(), kids.begin(), kids.end());
  return addNode(std::move(node));
}

}  // namespace SVM
