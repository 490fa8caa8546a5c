// Function headers and the jump links between the blocks of a function.
// Control flow is a flat block list: a condition knows the "}" that closes
// its body, a loop's "}" knows its header, the "}" of a branch knows where
// the if chain ends, a goto knows its label, and break and continue know the
// "}" of their loop.

#include "engine/log.h"
#include "script/script_chars.h"
#include "script/script_parser.h"

namespace SVM {

// Parentheses and commas come back as one-character tokens and do not touch w. A word must start
// with a letter; digits and underscores count only after it, so "_a1" gives "a1". The cursor moves
// by the length of each letter, not by one. An empty result means the text is used up.
std::string ScriptParser::ParseUtil::getNextWord() {
  while (p < s.size()) {
    const char c = s[p];
    if (c == ' ') {
      ++p;
    } else if (c == '(' || c == ')' || c == ',') {
      ++p;
      return std::string(1, c);
    } else if (const std::size_t len = letterLength(s, p); len > 0) {
      const std::size_t start = p;
      p += len;
      while (p < s.size()) {
        if (isAsciiDigit(s[p]) || s[p] == '_') {
          ++p;
        } else if (const std::size_t l = letterLength(s, p); l > 0) {
          p += l;
        } else {
          break;
        }
      }
      w = std::string(s.substr(start, p - start));
      return w;
    } else {
      ++p;  // any other character is skipped
    }
  }
  return {};
}

// Passes over spaces even when the character does not match, but consumes only a match, so the
// caller can try another character next.
bool ScriptParser::ParseUtil::checkChar(char ch) {
  while (p < s.size() && s[p] == ' ') ++p;
  if (p < s.size() && s[p] == ch) {
    ++p;
    return true;
  }
  return false;
}

// The starting depth of 1 stands for the opening brace at index from. For the blocks if { a { } }
// with from = 1, the depth is 2 at index 3, 1 at index 4 and 0 at index 5, which is returned. Null
// when the braces do not balance.
ScriptBlock* ScriptParser::findClosingBrace(const std::vector<ScriptBlock*>& blocks, int from) {
  int depth = 1;
  for (int k = std::max(from + 1, 0); k < static_cast<int>(blocks.size()); ++k) {
    const BlockType t = blocks[static_cast<std::size_t>(k)]->type;
    if (t == BlockType::Bracket_Curly_Open) ++depth;
    else if (t == BlockType::Bracket_Curly_Close && --depth == 0) return blocks[static_cast<std::size_t>(k)];
  }
  return nullptr;
}

// The first label of that name wins. A missing one is only logged, and the goto is left with a
// null target.
ScriptBlock* ScriptParser::findLabel(const std::vector<ScriptBlock*>& blocks, std::string_view name) {
  for (ScriptBlock* b : blocks) {
    if (b->type == BlockType::Label && b->buffer == name) return b;
  }
  eng::logWarning("Label {} not found", name);
  return nullptr;
}

// Takes the "}" of one branch and gives the "}" of the next branch, not of the last. In if { }
// else if { } else { }, index 2 leads to 5 and 5 leads to 8, so the end is reached link by link.
// Null when no else or else if follows.
ScriptBlock* ScriptParser::findJumpTargetOutsideElseIfBlock(const std::vector<ScriptBlock*>& blocks, int i) {
  const int n = static_cast<int>(blocks.size());
  if (i + 1 >= n) return nullptr;
  const BlockType next = blocks[static_cast<std::size_t>(i) + 1]->type;
  if (next != BlockType::Operand_ElseIf && next != BlockType::Operand_Else) return nullptr;
  int count = 0;
  for (int k = i + 1; k < n; ++k) {
    const BlockType t = blocks[static_cast<std::size_t>(k)]->type;
    if (t == BlockType::Operand_ElseIf || t == BlockType::Operand_Else) continue;
    if (t == BlockType::Bracket_Curly_Open) ++count;
    else if (t == BlockType::Bracket_Curly_Close) --count;
    if (count == 0) return blocks[static_cast<std::size_t>(k)];
  }
  return nullptr;
}

// Relies on the links back to loop headers that the first pass of linkFunction sets.
bool ScriptParser::hasMatchingForOrWhile(const std::vector<ScriptBlock*>& blocks, int i) {
  const ScriptBlock* target = blocks[static_cast<std::size_t>(i)]->alwaysJumpTowards;
  return target && (target->type == BlockType::Operand_While || target->type == BlockType::Operand_For);
}

void ScriptParser::loopSearch(const std::vector<ScriptBlock*>& blocks, int i, std::string_view error) {
  int n = 0;
  for (int k = i + 1; k < static_cast<int>(blocks.size()); ++k) {
    const BlockType t = blocks[static_cast<std::size_t>(k)]->type;
    if (t == BlockType::Bracket_Curly_Open) {
      ++n;
    } else if (t == BlockType::Bracket_Curly_Close) {
      if (n <= 0 && hasMatchingForOrWhile(blocks, k)) {
        blocks[static_cast<std::size_t>(i)]->alwaysJumpTowards = blocks[static_cast<std::size_t>(k)];
        return;
      }
      --n;
    }
  }
  scriptParserError(error, blocks[static_cast<std::size_t>(i)]->line);
}

void ScriptParser::linkBreak(const std::vector<ScriptBlock*>& blocks, int i) {
  loopSearch(blocks, i, "LinkBreak: failed to find jump target for break");
}

void ScriptParser::linkContinue(const std::vector<ScriptBlock*>& blocks, int i) {
  loopSearch(blocks, i, "linkContinue: failed to find jump target for break");
}

// Works in three passes, as later links build on earlier ones: conditions, loops, else and goto
// first, then the ends of if branches, then break and continue. Block 0 must exist and hold the
// header text.
void ScriptParser::linkFunction(int functionIndex) {
  ScriptFunction& f = *outFile->funcs[static_cast<std::size_t>(functionIndex)];
  const std::vector<ScriptBlock*>& blocks = f.blocks;
  const std::string& file = outFile->fileName;

  ParseUtil util;
  util.setup(blocks[0]->buffer);
  const std::string typeWord = util.getNextWord();
  const std::string nameWord = util.getNextWord();
  if (!util.checkChar('(')) {
    scriptParserError("Error in function header - expected (. Check type " + typeWord + " and name " + nameWord +
                          " from file " + file + "!",
                      blocks[0]->line);
    return;
  }
  // For "(int a, int b)" two rounds each take a type and a name, and the first also takes the
  // comma; "()" adds no argument.
  while (!util.checkChar(')')) {
    std::string argType = util.getNextWord();
    std::string argName = util.getNextWord();
    f.addArgument(std::move(argType), std::move(argName));
    // Running out of text must end the loop here, as getNextWord would go on giving empty words.
    // The argument just read is kept and linking continues.
    if (util.isAtEnd()) {
      scriptParserError("Error in function header. Missing ). Check type " + typeWord + " and name " + nameWord +
                            " from file " + file + "!",
                        blocks[0]->line);
      break;
    }
    util.checkChar(',');
  }
  f.name = nameWord;

  const int n = static_cast<int>(blocks.size());
  auto at = [&](int k) { return blocks[static_cast<std::size_t>(k)]; };
  for (int k = 0; k < n; ++k) {
    ScriptBlock* b = at(k);
    switch (b->type) {
      case BlockType::Operand_If:
      case BlockType::Operand_ElseIf:
      case BlockType::Operand_While:
      case BlockType::Operand_For: {
        // Bodies must be braced: without a "{" the search takes the "}" that
        // closes the enclosing block.
        if (k + 1 >= n || at(k + 1)->type != BlockType::Bracket_Curly_Open) {
          scriptParserError(std::string(blockTypeName(b->type)) + ": the body after \"" + b->buffer +
                                "\" should be in braces in file " + file + "!",
                            b->line);
        }
        ScriptBlock* close = findClosingBrace(blocks, k + 1);
        // The link names the closing brace itself, not the block after it. With a while at 3 and
        // its "}" at 7, block 3 jumps to 7 when false and 7 links back to 3.
        b->jumpIfFalse = close;
        if (!close) break;
        if (b->type == BlockType::Operand_If || b->type == BlockType::Operand_ElseIf) {
          close->myOwnerIf = b;
        } else {
          close->alwaysJumpTowards = b;
        }
        break;
      }
      case BlockType::Operand_Else:
        if (!b->buffer.empty() && b->buffer.find_first_not_of(' ') != std::string::npos) {
          scriptParserError("Operand_Else: the statement \"" + b->buffer + "\" after else is never run in file " +
                                file + "!",
                            b->line);
        }
        if (k == 0 || at(k - 1)->type != BlockType::Bracket_Curly_Close) {
          scriptParserError("Operand_Else: There should be a closing brace before if in from file " + file + "!", b->line);
        } else if (k + 1 >= n || at(k + 1)->type != BlockType::Bracket_Curly_Open) {
          scriptParserError("Operand_Else: There should be a open brace after if in from file " + file + "!", b->line);
        } else {
          // Must be asked before the assignment below, which replaces the loop's link back to its
          // header.
          if (hasMatchingForOrWhile(blocks, k - 1)) {
            scriptParserError("Operand_Else: an else after a loop body ends the loop in file " + file + "!", b->line);
          }
          at(k - 1)->alwaysJumpTowards = findClosingBrace(blocks, k + 1);
        }
        break;
      case BlockType::Operand_Goto: b->alwaysJumpTowards = findLabel(blocks, b->buffer); break;
      default: break;
    }
  }
  // Needs the owners set by the first pass, and overwrites the link the else case made for such a
  // brace. A branch with no else or else if after it gets null.
  for (int k = 0; k < n; ++k) {
    if (at(k)->type == BlockType::Bracket_Curly_Close && at(k)->myOwnerIf) {
      at(k)->alwaysJumpTowards = findJumpTargetOutsideElseIfBlock(blocks, k);
    }
  }
  // Comes last because a loop's "}" stands after the break inside it, so it is not yet linked when
  // the first pass meets the break.
  for (int k = 0; k < n; ++k) {
    if (at(k)->type == BlockType::Continue) linkContinue(blocks, k);
    else if (at(k)->type == BlockType::Break) linkBreak(blocks, k);
  }
}

}  // namespace SVM
