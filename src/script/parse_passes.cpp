// The passes after classification: enum declarations, for headers,
// expression trees, and the assembly of functions with the evaluation of the
// static variables.

#include "engine/log.h"
#include "script/parser_diagnostics.h"
#include "script/script_chars.h"
#include "script/script_parser.h"
#include "script/script_value.h"

#include <optional>

namespace SVM {

namespace {

// Text made only of blanks returns early, before npos could enter the length arithmetic. The
// result is a view into the caller's text and must be copied before that text changes.
std::string_view trimSpacesAndTabs(std::string_view t) {
  const std::size_t b = t.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return t.substr(b, t.find_last_not_of(" \t") - b + 1);
}

// The length of the name at p as the lexer reads one (a letter of any
// alphabet or "$", then letters, digits, "." and "_"); 0 when none starts there.
std::size_t nameLengthAt(std::string_view s, std::size_t p) {
  std::size_t q = p;
  if (q < s.size() && s[q] == '$') ++q;
  else if (const std::size_t n = letterLength(s, q); n > 0) q += n;
  else return 0;
  while (q < s.size()) {
    if (isAsciiDigit(s[q]) || s[q] == '.' || s[q] == '_') ++q;
    else if (const std::size_t n = letterLength(s, q); n > 0) q += n;
    else break;
  }
  return q - p;
}

// Gives s.size() when only blanks remain, so callers have to test the position before they read
// from it.
std::size_t skipBlanks(std::string_view s, std::size_t p) {
  while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  return p;
}

// A statement written as a typed declaration, "int a = 2": two names, then
// "=" (not "=="). The position of the second name. ("int a" alone reads a
// name and does nothing, either way.)
std::optional<std::size_t> typedDeclarationName(std::string_view s) {
  const std::size_t type = skipBlanks(s, 0);
  const std::size_t typeLength = nameLengthAt(s, type);
  if (typeLength == 0) return std::nullopt;
  const std::size_t name = skipBlanks(s, type + typeLength);
  // Without a blank after the first name there is no second one, as in "a=2". In "a = 2" the
  // position is that of the "=", where no name starts, so the next check rejects it.
  if (name == type + typeLength) return std::nullopt;
  const std::size_t nameLength = nameLengthAt(s, name);
  if (nameLength == 0) return std::nullopt;
  const std::size_t after = skipBlanks(s, name + nameLength);
  // A name followed by a lone "=" is accepted even at the very end of the text, and the size test
  // keeps the look at the next character in bounds.
  if (after < s.size() && s[after] == '=' && (after + 1 == s.size() || s[after + 1] != '=')) return name;
  return std::nullopt;
}

}  // namespace

// Reads each enum from its header, the opening brace and the blocks up to the closing one. The
// blocks stay in the list, and a malformed enum stops the pass with lastParseResult set.
bool ScriptParser::enumPass() {
  auto& blocks = outFile->blocks;
  std::size_t i = 0;
  while (i < blocks.size()) {
    if (blocks[i]->type != BlockType::EnumHeader) {
      ++i;
      continue;
    }
    ParseUtil util;
    // Drops the first four characters, the length of "enum", so the next word is the name. substr
    // throws if the buffer is shorter than that.
    util.setup(std::string_view(blocks[i]->buffer).substr(4));
    util.getNextWord();  // the enum's name is not kept
    ScriptEnum& e = outFile->enums.emplace_back();
    if (!outFile->isBlock(static_cast<int>(i) + 1, BlockType::Bracket_Curly_Open)) {
      eng::logWarning("There should be an opening brace directly after enum header");
      lastParseResult = ParseResult::EnumHeaderMissingBrace;
      return false;
    }
    std::size_t j = i + 2;
    for (; j < blocks.size() && blocks[j]->type != BlockType::Bracket_Curly_Close; ++j) {
      const std::string_view text = blocks[j]->buffer;
      std::size_t start = 0;
      while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        // Nothing between two commas or after the last one adds no value: "A,,B," gives A and B.
        // The loop runs up to start == text.size(), which is why the end needs this test as well.
        if (comma > start) e.addValue(std::string(trimSpacesAndTabs(text.substr(start, comma - start))));
        start = comma + 1;
      }
    }
    if (j >= blocks.size()) {
      eng::logWarning("Unexpected end of file found in enum");
      lastParseResult = ParseResult::UnexpectedEndOfFileInEnum;
      return false;
    }
    i = j + 1;
  }
  return true;
}

// A for header arrives as three blocks, one for each part. "i = 0", "i < 3" and "i += 1)" become
// the single buffer "i = 0;i < 3;i += 1", the form processBlock splits again, so this has to run
// before the trees are built.
bool ScriptParser::forHeaderPass() {
  auto& blocks = outFile->blocks;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i]->type != BlockType::Operand_For) continue;
    if (i + 2 >= blocks.size()) {
      eng::logError("parseAST: has failed for {}!", blocks[i]->buffer);
      fatal_ = true;
      return false;
    }
    std::string joined = blocks[i]->buffer + ";" + blocks[i + 1]->buffer + ";" + blocks[i + 2]->buffer;
    // Only one bracket is removed, the one that closes the header. A last part ending in a call,
    // "f(x))", keeps its own.
    if (!joined.empty() && joined.back() == ')') joined.pop_back();
    blocks[i]->buffer = std::move(joined);
    // The two merged blocks are destroyed and later ones move down by two, so no block index or
    // pointer to them may be kept across this pass.
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i) + 1, blocks.begin() + static_cast<std::ptrdiff_t>(i) + 3);
  }
  return true;
}

void ScriptParser::failedStatement(const ScriptBlock& block) {
  scriptParserError("the statement \"" + std::string(trimSpacesAndTabs(block.buffer)) + "\" can't be read", block.line);
  fatal_ = true;
}

void ScriptParser::processBlock(ScriptBlock& block) {
  // The language has no declarations: a type word before the name, as
  // function headers carry, is not used, and the statement assigns the name.
  if (block.type == BlockType::Operand_Generic) {
    if (const std::optional<std::size_t> name = typedDeclarationName(block.buffer)) {
      // The statement is copied before the erase, because the trimmed view points into the buffer
      // that is about to change. "int a = 2" then becomes "a = 2".
      const std::string statement(trimSpacesAndTabs(block.buffer));
      block.buffer.erase(0, *name);
      eng::logWarning("Script {} line {}: \"{}\" declares a type the language does not have; it is read as \"{}\"",
                      getOutFileName(), block.line, statement, std::string(trimSpacesAndTabs(block.buffer)));
    }
  }
  switch (block.type) {
    case BlockType::Operand_If:
    case BlockType::Operand_While:
    case BlockType::Operand_ElseIf:
    case BlockType::Operand_Generic:
      block.ast = parseAST(block.buffer);
      if (!block.ast) failedStatement(block);
      break;
    case BlockType::Operand_For: {
      std::vector<std::string_view> parts;
      std::string_view text = block.buffer;
      std::size_t start = 0;
      while (true) {
        const std::size_t semi = text.find(';', start);
        parts.push_back(text.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
      }
      if (parts.size() != 3) {
        printParserDiagnostic("Fore should have 3 operands with two ;");
        break;
      }
      // Each part is parsed only if the one before succeeded, so testing the last tree catches a
      // failure in any of the three. An empty part builds no tree and therefore fails the
      // statement.
      block.ast_for_startOperand = parseAST(parts[0]);
      block.ast = block.ast_for_startOperand ? parseAST(parts[1]) : nullptr;
      block.ast_for_postOperation = block.ast ? parseAST(parts[2]) : nullptr;
      if (!block.ast_for_postOperation) failedStatement(block);
      break;
    }
    case BlockType::Operand_Return: {
      // Blanks are removed so that a bare return leaves an empty buffer. Its tree stays null
      // without counting as an error, so a null tree on a return block means there is no value.
      const std::size_t b = block.buffer.find_first_not_of(" \t");
      block.buffer.erase(0, b == std::string::npos ? block.buffer.size() : b);
      if (!block.buffer.empty()) {
        block.ast = parseAST(block.buffer);
        if (!block.ast) failedStatement(block);
      }
      break;
    }
    case BlockType::Operand_Goto: {
      // " label": the second piece when split at single spaces.
      const std::string& text = block.buffer;
      const std::size_t first = text.find(' ');
      if (first == std::string::npos) {
        block.buffer.clear();
      } else {
        const std::size_t second = text.find(' ', first + 1);
        // For " label" the first blank is at 0 and there is no second, so the result is "label".
        // The reference text names the buffer being assigned, which works because substr makes its
        // copy first.
        block.buffer = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
      }
      break;
    }
    default: break;
  }
}

// A header opens a new function and is itself block 0 of it. Functions hold plain pointers to
// blocks that outFile owns, so the block list must not lose entries afterwards. The current
// pointer survives growth of funcs because each function is allocated on its own.
void ScriptParser::functionPass() {
  ScriptFunction* current = nullptr;
  for (const auto& owned : outFile->blocks) {
    ScriptBlock* block = owned.get();
    if (block->type == BlockType::Operand_FunctionHeader) {
      auto& f = outFile->funcs.emplace_back(std::make_unique<ScriptFunction>());
      f->ownerFile = outFile.get();
      current = f.get();
    } else if (block->type == BlockType::Operand_StaticVariable) {
      // Static variables are evaluated at once, in file order, and join no function even when they
      // stand between a function's blocks. An initialiser therefore runs before the later ones
      // have been evaluated.
      processStaticVariable(*block);
      if (fatal_) return;
      continue;
    }
    if (!current) continue;  // blocks before the first header belong to no function
    block->indexInFunction = static_cast<int>(current->blocks.size());
    current->blocks.push_back(block);
  }
}

void ScriptParser::processStaticVariable(ScriptBlock& block) {
  std::string_view text = block.buffer;
  // The 10 characters removed are the length of "static_var". The rest is parsed as an ordinary
  // expression, so "static_var x = 2" is evaluated as the assignment "x = 2".
  if (text.starts_with("static_var")) text.remove_prefix(10);
  const std::unique_ptr<ScriptAST> tree = parseAST(text);
  if (!tree) {
    fatal_ = true;
    return;
  }
  // The parser passes itself as the context of the evaluation. The result may be null, so it is
  // tested before its type is read.
  const ValueRef result = tree->evaluateAST(*this);
  // A bare name declares the variable; an initialiser has already written it.
  if (result && result->type == ValueType::Variable) outFile->staticVars->registerVariable(result->valueString);
}

}  // namespace SVM
