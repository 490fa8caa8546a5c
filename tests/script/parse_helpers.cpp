/*
 * Supports the parser tests with a one-call parse, compact text forms of the block list, a small
 * interpreter and a text source fed from maps. The interpreter walks a function's blocks by index:
 * conditions and closing braces choose the next index through the links that the parser stored in
 * the blocks. Assignments go through a FrameContext, and staticNumber and staticText read the
 * results from the file once a run is over.
 */
#include "parse_helpers.h"

#include "script/builtins.h"
#include "script/script_value.h"

namespace script_test {

using namespace SVM;

// The parser ends with this function, so its result code is copied out after parseText has set it.
// The file lives on through its shared pointer.
Parsed parse(std::string text, std::string name) {
  ScriptParser parser;
  Parsed out;
  out.file = parser.parseText(std::move(text), std::move(name));
  out.result = parser.lastParseResult;
  return out;
}

namespace {

const char* shortName(BlockType t) {
  switch (t) {
    case BlockType::Bracket_Curly_Open: return "{";
    case BlockType::Bracket_Curly_Close: return "}";
    case BlockType::Operand: return "op";
    case BlockType::Operand_FunctionHeader: return "fn";
    case BlockType::Operand_If: return "if";
    case BlockType::Operand_While: return "while";
    case BlockType::Operand_For: return "for";
    case BlockType::Operand_Else: return "else";
    case BlockType::Operand_ElseIf: return "elif";
    case BlockType::Operand_Generic: return "gen";
    case BlockType::Operand_StaticVariable: return "static";
    case BlockType::Operand_Return: return "ret";
    case BlockType::Label: return "label";
    case BlockType::Operand_Goto: return "goto";
    case BlockType::EnumHeader: return "enum";
    case BlockType::Break: return "break";
    case BlockType::Continue: return "cont";
    default: return "?";
  }
}

// A missing tree or a missing value counts as false, so a loop without a condition is left at
// once. The result goes through resolveVariable so that a variable is judged by its value.
bool truthOf(const ScriptAST* ast, FrameContext& context) {
  if (!ast) return false;
  const ValueRef v = context.resolveVariable(ast->evaluateAST(context));
  return v && v->isTrue();
}

}  // namespace

std::string blockList(const ScriptFile& file) {
  std::string out;
  for (const auto& b : file.blocks) {
    if (!out.empty()) out += " | ";
    out += std::string(shortName(b->type)) + "@" + std::to_string(b->level);
    if (!b->buffer.empty()) out += " " + b->buffer;
  }
  return out;
}

std::string statements(const ScriptFile& file) {
  std::string out;
  for (const auto& b : file.blocks) {
    if (b->type != BlockType::Operand_Generic) continue;
    if (!out.empty()) out += " | ";
    out += b->buffer;
  }
  return out;
}

// Returns -1 for an unknown function, otherwise the number of blocks visited. If the limit stops
// the run, the last loop check has still counted, so a limit of 3 returns 4.
int runFunction(const ScriptFile& file, std::string_view name, int stepLimit) {
  const ScriptFunction* f = file.findFunction(name);
  if (!f) return -1;
  FrameContext context(f);
  const auto& blocks = f->blocks;
  const int n = static_cast<int>(blocks.size());
  // Gives the index just past a linked block. A missing link gives INT32_MAX, which ends the main
  // loop.
  auto after = [](const ScriptBlock* b) { return b ? b->indexInFunction + 1 : INT32_MAX; };
  // Block 0 is the function header, so the run starts behind it.
  int i = 1;
  int steps = 0;
  // Tells a for header whether it was reached from its closing brace or entered from above.
  bool loopBack = false;
  while (i < n && steps++ < stepLimit) {
    const ScriptBlock& b = *blocks[static_cast<std::size_t>(i)];
    switch (b.type) {
      case BlockType::Operand_Generic:
        if (b.ast) b.ast->evaluateAST(context);
        ++i;
        break;
      case BlockType::Operand_If:
      case BlockType::Operand_ElseIf:
      case BlockType::Operand_While:
        i = truthOf(b.ast.get(), context) ? i + 1 : after(b.jumpIfFalse);
        break;
      case BlockType::Operand_For:
        // For "g = 0; g < 3; g += 1" the start runs once, the condition four times and the post
        // step three times, leaving g at 3.
        if (!loopBack && b.ast_for_startOperand) b.ast_for_startOperand->evaluateAST(context);
        if (loopBack && b.ast_for_postOperation) b.ast_for_postOperation->evaluateAST(context);
        loopBack = false;
        i = truthOf(b.ast.get(), context) ? i + 1 : after(b.jumpIfFalse);
        break;
      case BlockType::Bracket_Curly_Close:
        // A link means that the block belongs to a loop or a jump; the run goes to the target
        // itself, so a loop condition is tested again. Without a link the brace is simply passed.
        if (const ScriptBlock* t = b.alwaysJumpTowards) {
          loopBack = t->type == BlockType::Operand_For;
          i = t->indexInFunction;
        } else {
          ++i;
        }
        break;
      case BlockType::Operand_Goto:
      case BlockType::Continue:
        // This also lands on the target and not past it, and leaves loopBack false: a for header
        // runs its post step only when reached through a closing brace.
        i = b.alwaysJumpTowards ? b.alwaysJumpTowards->indexInFunction : i + 1;
        break;
      // Break goes past its target, so the block it links to is not visited again.
      case BlockType::Break: i = after(b.alwaysJumpTowards); break;
      case BlockType::Operand_Return: return steps;
      default: ++i; break;
    }
  }
  return steps;
}

float staticNumber(const ScriptFile& file, std::string_view name) {
  const ValueRef v = file.staticVars->getVariableInternal(name);
  // The unusual number keeps a variable without a value apart from one that holds 0.
  return v ? v->getFloatValue() : -99999.0f;
}

std::string staticText(const ScriptFile& file, std::string_view name) {
  const ValueRef v = file.staticVars->getVariableInternal(name);
  return v ? v->getStringValue() : "<none>";
}

std::string FakeTextSource::readBundleText(std::string_view path) {
  // Misses are counted too. An unknown path gives empty text, which parses as a valid empty file.
  ++bundleReads;
  const auto it = bundles.find(path);
  return it == bundles.end() ? std::string() : it->second;
}

std::optional<std::string> FakeTextSource::readHttpBundleEntry(std::string_view url, std::string_view entry) {
  const std::string key = std::string(url) + "|" + std::string(entry);
  // The request is noted before the lookup, so failed ones are listed as well. Unlike a bundle
  // read, a miss is reported as nullopt and stays distinct from an empty entry.
  httpRequests.push_back(key);
  const auto it = http.find(key);
  if (it == http.end()) return std::nullopt;
  return it->second;
}

}  // namespace script_test
