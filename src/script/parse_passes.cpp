// The passes after classification: enum declarations, for headers,
// expression trees, and the assembly of functions with the evaluation of the
// static variables.

#include "engine/log.h"
#include "script/parser_diagnostics.h"
#include "script/script_parser.h"
#include "script/script_value.h"

namespace SVM {

namespace {

std::string_view trimSpacesAndTabs(std::string_view t) {
  const std::size_t b = t.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return t.substr(b, t.find_last_not_of(" \t") - b + 1);
}

}  // namespace

bool ScriptParser::enumPass() {
  auto& blocks = outFile->blocks;
  std::size_t i = 0;
  while (i < blocks.size()) {
    if (blocks[i]->type != BlockType::EnumHeader) {
      ++i;
      continue;
    }
    ParseUtil util;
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
    if (!joined.empty() && joined.back() == ')') joined.pop_back();
    blocks[i]->buffer = std::move(joined);
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i) + 1, blocks.begin() + static_cast<std::ptrdiff_t>(i) + 3);
  }
  return true;
}

void ScriptParser::processBlock(ScriptBlock& block) {
  switch (block.type) {
    case BlockType::Operand_If:
    case BlockType::Operand_While:
    case BlockType::Operand_ElseIf:
    case BlockType::Operand_Generic:
      block.ast = parseAST(block.buffer);
      if (!block.ast) fatal_ = true;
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
      block.ast_for_startOperand = parseAST(parts[0]);
      block.ast = block.ast_for_startOperand ? parseAST(parts[1]) : nullptr;
      block.ast_for_postOperation = block.ast ? parseAST(parts[2]) : nullptr;
      if (!block.ast_for_postOperation) fatal_ = true;
      break;
    }
    case BlockType::Operand_Return: {
      const std::size_t b = block.buffer.find_first_not_of(" \t");
      block.buffer.erase(0, b == std::string::npos ? block.buffer.size() : b);
      if (!block.buffer.empty()) {
        block.ast = parseAST(block.buffer);
        if (!block.ast) fatal_ = true;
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
        block.buffer = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
      }
      break;
    }
    default: break;
  }
}

void ScriptParser::functionPass() {
  ScriptFunction* current = nullptr;
  for (const auto& owned : outFile->blocks) {
    ScriptBlock* block = owned.get();
    if (block->type == BlockType::Operand_FunctionHeader) {
      auto& f = outFile->funcs.emplace_back(std::make_unique<ScriptFunction>());
      f->ownerFile = outFile.get();
      current = f.get();
    } else if (block->type == BlockType::Operand_StaticVariable) {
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
  if (text.starts_with("static_var")) text.remove_prefix(10);
  const std::unique_ptr<ScriptAST> tree = parseAST(text);
  if (!tree) {
    fatal_ = true;
    return;
  }
  const ValueRef result = tree->evaluateAST(*this);
  // A bare name declares the variable; an initialiser has already written it.
  if (result && result->type == ValueType::Variable) outFile->staticVars->registerVariable(result->valueString);
}

}  // namespace SVM
