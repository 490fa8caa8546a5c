/*
 * Turns script text into a ScriptFile in successive passes over one list of blocks. The character
 * pass cuts the text at braces, semicolons and colons; the blocks are then checked for brace
 * balance, given a type by their leading keyword, and handed to the enum, for-header, block and
 * function passes before the functions are linked. The passes share outFile and the fatal_ flag,
 * and a parse that fails returns null. While a file is set, variable reads and writes made through
 * the parser go to that file's statics.
 */
#include "script/script_parser.h"

#include "engine/log.h"
#include "script/builtins.h"
#include "script/parse_ast.h"
#include "script/script_source.h"
#include "script/script_text.h"
#include "script/script_value.h"

namespace SVM {

ScriptParser::ScriptParser() = default;

ScriptParser::~ScriptParser() {
  // Values made while parsing keep reading the file's statics.
  if (outFile) orphanTo(outFile);
}

std::shared_ptr<ScriptFile> ScriptParser::parseText(std::string text, std::string name) {
  outFile = std::make_shared<ScriptFile>(std::move(name));
  lastParseResult = ParseResult::NotSet;
  fatal_ = false;
  // A parser serves one file; a second parse starts from a clean state.
  level = 0;
  buffer.clear();
  preprocessorBlockResults.reset();
  currentPreprocessorLevel = -1;
  bBlockedByPreprocessor = false;
  includeEnds_.clear();
  includedBytes_ = 0;
  includeCount_ = 0;

  characterPass(std::move(text));
  if (fatal_) return nullptr;
  if (bInsideQuote) {
    lastParseResult = ParseResult::EndOfFileInsideQuote;
    return nullptr;
  }

  // Counts the stored blocks, so braces that addBlock dropped under a preprocessor condition do
  // not take part. Two opening braces and one closing give 1, reported as a missing closing brace.
  int balance = 0;
  for (const auto& b : outFile->blocks) {
    if (b->type == BlockType::Bracket_Curly_Open) ++balance;
    else if (b->type == BlockType::Bracket_Curly_Close) --balance;
  }
  if (balance != 0) {
    eng::logWarning("ScriptParser[{}] curly brace level mismatch {}", outFile->fileName, balance);
    lastParseResult = balance > 0 ? ParseResult::MissingClosingCurlyBrace : ParseResult::MissingOpenCurlyBrace;
    return nullptr;
  }

  for (int i = 0; i < static_cast<int>(outFile->blocks.size()); ++i) preprocessBlock(i);
  if (!enumPass()) return nullptr;
  if (!forHeaderPass()) return nullptr;
  // The range loop holds iterators into blocks, so processBlock must not add or remove blocks.
  for (const auto& b : outFile->blocks) {
    processBlock(*b);
    if (fatal_) return nullptr;
  }
  functionPass();
  if (fatal_) return nullptr;
  for (int i = 0; i < static_cast<int>(outFile->funcs.size()); ++i) linkFunction(i);
  for (const auto& function : outFile->funcs) {
    function->numberLocals();
    function->planBlocks();
  }

  // Set only after the last pass; parseFile logs an error for any other result.
  lastParseResult = ParseResult::Ok;
  return outFile;
}

std::shared_ptr<ScriptFile> ScriptParser::parseFile(const std::string& fileName) {
  ScriptTextSource& source = scriptTextSource();
  std::optional<std::string> text = source.readContentFile(fileName);
  // An http name is split just after the first ".class": the part up to and including it names the
  // bundle, the rest the entry. Such a name never falls back to readBundleText.
  if (!text && fileName.starts_with("http")) {
    const std::size_t cut = fileName.find(".class");
    if (cut != std::string::npos) {
      const std::size_t split = cut + 6;
      std::optional<std::string> bytes =
          source.readHttpBundleEntry(std::string_view(fileName).substr(0, split), std::string_view(fileName).substr(split));
      if (bytes) text = decodeAscii(*bytes);
    }
  } else if (!text) {
    text = source.readBundleText(fileName);
  }
  if (!text) {
    // Replaces the result of an earlier parse, so a failed load cannot be read as Ok.
    lastParseResult = ParseResult::NotSet;
    eng::logError("ScriptParser error for {} -> no text could be loaded", fileName);
    return nullptr;
  }
  std::shared_ptr<ScriptFile> file = parseText(std::move(*text), fileName);
  if (lastParseResult != ParseResult::Ok) {
    eng::logError("ScriptParser error for {} -> {}", fileName, parseResultName(lastParseResult));
  }
  return file;
}

std::unique_ptr<ScriptAST> ScriptParser::parseAST(std::string_view text) {
  ParseAST parser;
  return parser.parseAST(text, outFile.get());
}

ValueRef ScriptParser::runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                                       SVMFunctionCallType& callType) {
  eng::logWarning("Compile time function call to {}", name);
  return defaultFunctionCallHandler(name, values, callType);
}

// Without a file the write is dropped, and getVariable answers null.
void ScriptParser::setVariable(std::string_view name, const ValueRef& value) {
  if (outFile) outFile->staticVars->setVariableInternal(name, value);
}

ValueRef ScriptParser::getVariable(std::string_view name) {
  return outFile ? outFile->staticVars->getVariableInternal(name) : nullptr;
}

void ScriptParser::setDelayedReturnTarget(const ValueRef&) {
  eng::logError("setDelayedReturnTarget for ScriptParser is Not supported.");
}

void ScriptParser::processASTError() { eng::logError("ScripParser had AST error"); }

ValueRef ScriptParser::defaultFunctionCallHandler(std::string_view name, std::span<const ValueRef> values,
                                                  SVMFunctionCallType& callType) {
  return SVM::defaultFunctionCallHandler(name, values, callType);
}

// Collects characters in buffer until a delimiter turns them into a block. Inside quotes, comment
// marks, '#', braces, ';' and ':' are ordinary text, and the quote characters themselves stay in
// the buffer.
void ScriptParser::characterPass(std::string text) {
  beginParse(std::move(text));
  bInsideQuote = false;
  determinePreprocessorCommandsCulling();
  while (pos < size() && !fatal_) {
    const char ch = s[pos];
    if (ch == '"') bInsideQuote = !bInsideQuote;
    if (!bInsideQuote) {
      if (parseComment()) continue;
      if (ch == '#') {
        ++pos;
        readDirective();
        // The state only changes at directives.
        determinePreprocessorCommandsCulling();
        continue;
      }
    }
    // Only counted, not added to the buffer, so a statement may run over several lines until its
    // delimiter.
    if (ch == '\n') {
      ++lineIndex;
      ++pos;
      continue;
    }
    if (!bInsideQuote) {
      switch (ch) {
        case '{':
          // Flushing before the level changes gives the header the outer level. For "f() { x; }"
          // the levels are 0 for "f()", 1 for the open brace, 1 for "x" and 0 for the closing
          // brace.
          endBufferParse(BlockType::Operand);
          ++level;
          ++pos;
          addBlock(BlockType::Bracket_Curly_Open, {});
          continue;
        case '}':
          endBufferParse(BlockType::Operand);
          --level;
          ++pos;
          addBlock(BlockType::Bracket_Curly_Close, {});
          continue;
        case ';':
          // A semicolon leaves no block of its own, and a for header is cut here too:
          // "for(i=0;i<3;i++)" gives "for(i=0", "i<3" and "i++)".
          endBufferParse(BlockType::Operand);
          ++pos;
          continue;
        case ':':
          endBufferParse(BlockType::Label);
          ++pos;
          continue;
        default: break;
      }
    }
    buffer += ch;
    ++pos;
  }
}

void ScriptParser::endBufferParse(BlockType defaultBlockType) {
  if (buffer.empty()) return;
  for (char& c : buffer) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  // A buffer of nothing but blanks adds no block, yet is still cleared below.
  const std::size_t b = buffer.find_first_not_of(' ');
  if (b != std::string::npos) {
    const std::size_t e = buffer.find_last_not_of(' ');
    addBlock(defaultBlockType, buffer.substr(b, e - b + 1));
  }
  buffer.clear();
}

void ScriptParser::addBlock(BlockType type, std::string text) {
  if (bBlockedByPreprocessor) return;
  outFile->addBlock(type, std::move(text), lineIndex, level);
}

void ScriptParser::preprocessBlock(int i) {
  ScriptBlock& block = *outFile->blocks[static_cast<std::size_t>(i)];
  if (block.type == BlockType::Operand) determineOperandType(block);
}

void ScriptParser::determineOperandType(ScriptBlock& block) {
  const std::string& text = block.buffer;
  if (text.starts_with("enum")) {
    block.type = BlockType::EnumHeader;
    return;
  }
  // Outside all braces a statement is a static variable or a function header; keywords are looked
  // for only at deeper levels.
  if (block.level == 0) {
    block.type = text.starts_with("static") ? BlockType::Operand_StaticVariable : BlockType::Operand_FunctionHeader;
    return;
  }
  struct Keyword {
    const char* match;
    // The match must be followed by a space or the end of the text, so "returnValue = 1" is not a
    // return. Patterns ending in '(' need no such check.
    bool wholeWord;
    BlockType type;
  };
  // The first match wins, so "else if(" must stay ahead of "else", which would also accept "else
  // if(a)".
  static constexpr Keyword kKeywords[] = {
      {"return", true, BlockType::Operand_Return}, {"break", true, BlockType::Break},
      {"continue", true, BlockType::Continue},     {"goto", true, BlockType::Operand_Goto},
      {"if(", false, BlockType::Operand_If},       {"else if(", false, BlockType::Operand_ElseIf},
      {"else", true, BlockType::Operand_Else},     {"while(", false, BlockType::Operand_While},
      {"for(", false, BlockType::Operand_For},
  };
  for (const Keyword& k : kKeywords) {
    int after = -1;
    if (!startsWithIgnoreSpaces(text, k.match, after, k.wholeWord)) continue;
    std::string rest = text.substr(static_cast<std::size_t>(after));
    const std::size_t e = rest.find_last_not_of(" \t\n");
    rest.erase(e == std::string::npos ? 0 : e + 1);
    // The pattern consumed the opening parenthesis, so its partner at the end goes too:
    // "while(f(x))" leaves "f(x)". A for is left out because its first piece, such as "for(i=0",
    // ends before the closing one.
    if ((k.type == BlockType::Operand_If || k.type == BlockType::Operand_ElseIf ||
         k.type == BlockType::Operand_While) &&
        !rest.empty() && rest.back() == ')') {
      rest.pop_back();
    }
    block.type = k.type;
    block.buffer = std::move(rest);
    return;
  }
  block.type = BlockType::Operand_Generic;
}

// Compares while skipping spaces in text before each pattern character, and sets after to the
// index just past the match, or -1 on failure. "else  if (a" against "else if(" gives 10, the
// index of "a".
bool ScriptParser::startsWithIgnoreSpaces(std::string_view text, std::string_view match, int& after,
                                          bool bRequireSpaceAfter) {
  after = -1;
  std::size_t t = 0;
  for (std::size_t m = 0; m < match.size(); ++m) {
    while (t < text.size() && text[t] == ' ') ++t;
    if (t >= text.size() || text[t] != match[m]) return false;
    ++t;
    // One space in the pattern matches any number of spaces, none included.
    if (m + 1 < match.size() && match[m + 1] == ' ') ++m;
  }
  // Testing for a space alone is enough, since endBufferParse has already turned tabs and line
  // ends into spaces.
  if (bRequireSpaceAfter && t < text.size() && text[t] != ' ') return false;
  after = static_cast<int>(t);
  return true;
}

}  // namespace SVM
