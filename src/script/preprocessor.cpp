// The "#" directives, read during the character pass: includes and the
// conditional chains that enable or disable the blocks completed next.

#include "engine/log.h"
#include "script/parse_ast.h"
#include "script/script_parser.h"
#include "script/script_source.h"
#include "script/script_value.h"

namespace SVM {

// Positions outside the text read as a space, so lookahead near either end needs no bounds check
// of its own. A keyword cut off by the end of the text just fails to match.
char ScriptParser::safeGetChar(int i) const { return (i < 0 || i >= size()) ? ' ' : s[static_cast<std::size_t>(i)]; }

bool ScriptParser::isBufferAt(std::string_view text) const {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (safeGetChar(pos + static_cast<int>(i)) != text[i]) return false;
  }
  return true;
}

bool ScriptParser::isBufferAt_SkipIfYes(std::string_view text) {
  if (!isBufferAt(text)) return false;
  pos += static_cast<int>(text.size());
  return true;
}

// The state table is made by the first directive that sets a state, so a script without conditions
// has none. Levels outside 0 to 31 are ignored.
void ScriptParser::setPreprocessorBlockResult(int levelIndex, PreprocessorLevelResult state) {
  if (!preprocessorBlockResults) {
    preprocessorBlockResults.emplace();
    preprocessorBlockResults->fill(PreprocessorLevelResult::NotExecutedYet);
  }
  if (levelIndex >= 0 && levelIndex < 32) (*preprocessorBlockResults)[static_cast<std::size_t>(levelIndex)] = state;
}

PreprocessorLevelResult ScriptParser::getPreprocessorBlockResult(int levelIndex) const {
  if (levelIndex < 0 || levelIndex >= 32 || !preprocessorBlockResults) return PreprocessorLevelResult::Executing;
  return (*preprocessorBlockResults)[static_cast<std::size_t>(levelIndex)];
}

// Text is enabled only when each level from 0 to the current one is Executing, so a taken inner
// "#if" stays disabled inside an untaken outer one. readDirective changes states only; the flag
// follows them when this runs.
void ScriptParser::determinePreprocessorCommandsCulling() {
  bBlockedByPreprocessor = false;
  if (!preprocessorBlockResults) return;
  for (int l = 0; l <= currentPreprocessorLevel && l < 32; ++l) {
    if ((*preprocessorBlockResults)[static_cast<std::size_t>(l)] != PreprocessorLevelResult::Executing) {
      bBlockedByPreprocessor = true;
      return;
    }
  }
}

// A condition that doesn't parse or has no value sets fatal_, and the false returned then is no
// verdict, so callers must check fatal_ first. An unknown name alone has no value and is such an
// error, but as an operand of an operator it counts as 0.
bool ScriptParser::runPreprocessorCondition(std::string_view text) {
  if (!preprocessorTool) preprocessorTool = std::make_unique<ScriptParserPreprocessorTool>();
  ParseAST parser;
  const std::unique_ptr<ScriptAST> tree = parser.parseAST(text, nullptr);
  if (!tree) {
    fatal_ = true;
    return false;
  }
  const ValueRef value = preprocessorTool->resolveVariable(tree->evaluateAST(*preprocessorTool));
  if (!value) {
    scriptParserError("Preprocessor condition has no value: " + std::string(text));
    fatal_ = true;
    return false;
  }
  return value->isTrue();
}

void ScriptParser::insertIncludeFileContent(std::string_view path) {
  // Leave the included texts the read position has passed.
  while (!includeEnds_.empty() && includeEnds_.back() <= static_cast<std::size_t>(pos)) includeEnds_.pop_back();
  // What is left in includeEnds_ are the end offsets of the included texts still being read,
  // innermost last, so its size is the nesting depth.
  if (static_cast<int>(includeEnds_.size()) >= kMaxIncludeDepth) {
    scriptParserError("Includes nested deeper than " + std::to_string(kMaxIncludeDepth) +
                      " files (does a file include itself?)");
    scriptParserError("Failed to open include file " + std::string(path) + "!");
    return;
  }
  const std::string text = scriptTextSource().readBundleText(path);
  // An empty text counts as a failed read, so including an empty file is reported as well.
  if (text.empty()) {
    scriptParserError("Failed to open include file " + std::string(path) + "!");
    return;
  }
  // These totals never go down here, so they also bound files that include many others side by
  // side, which the depth limit does not. The test comes before the counters change, so a refused
  // include costs nothing.
  if (includeCount_ >= kMaxIncludes || includedBytes_ + text.size() > kMaxIncludedBytes) {
    scriptParserError("Included text grows past " + std::to_string(kMaxIncludes) + " files or " +
                      std::to_string(kMaxIncludedBytes) + " bytes");
    scriptParserError("Failed to open include file " + std::string(path) + "!");
    return;
  }
  includedBytes_ += text.size();
  ++includeCount_;
  // The text goes in at the read position, so the same character pass reads it next, with its own
  // directives.
  s.insert(static_cast<std::size_t>(pos), text);
  // The enclosing texts grow by the insertion. With pos 10, an enclosing end of 50 and 20 new
  // bytes, that end becomes 70 and the new text ends at 30. Pushing the new end last keeps the
  // smallest at the back, which the popping above relies on.
  for (std::size_t& end : includeEnds_) end += text.size();
  includeEnds_.push_back(static_cast<std::size_t>(pos) + text.size());
}

void ScriptParser::scriptParserError(std::string_view message, int line) {
  if (line > 0) eng::logError("Error while parsing script {} at line {}", getOutFileName(), line);
  else eng::logError("Error while parsing script {}", getOutFileName());
  eng::logError("{}", message);
}

void ScriptParser::readDirective() {
  if (isBufferAt_SkipIfYes("include")) {
    const std::string path = getRestOfLine();
    if (!bBlockedByPreprocessor) insertIncludeFileContent(path);
    return;
  }
  if (isBufferAt_SkipIfYes("if")) {
    // The condition is evaluated even inside disabled text, and the level is counted there too, so
    // that each "#endif" closes its own "#if".
    const bool truth = runPreprocessorCondition(getRestOfLine());
    if (fatal_) return;
    ++currentPreprocessorLevel;
    setPreprocessorBlockResult(currentPreprocessorLevel,
                               truth ? PreprocessorLevelResult::Executing : PreprocessorLevelResult::NotExecutedYet);
    return;
  }
  // These spellings must be tried before "else", which is a prefix of two of them and would
  // swallow the start.
  if (isBufferAt_SkipIfYes("else if") || isBufferAt_SkipIfYes("elif") || isBufferAt_SkipIfYes("elseif")) {
    const bool truth = runPreprocessorCondition(getRestOfLine());
    if (fatal_) return;
    const PreprocessorLevelResult state = getPreprocessorBlockResult(currentPreprocessorLevel);
    // At most one branch of a chain is taken. With "#if 0", "#elif 1", "#else" the level goes
    // NotExecutedYet, Executing, SkipNextCalls; with "#if 1" first, the "#elif" already moves it
    // to SkipNextCalls, whatever its condition.
    if (state != PreprocessorLevelResult::NotExecutedYet) {
      setPreprocessorBlockResult(currentPreprocessorLevel, PreprocessorLevelResult::SkipNextCalls);
    } else if (truth) {
      setPreprocessorBlockResult(currentPreprocessorLevel, PreprocessorLevelResult::Executing);
    }
    return;
  }
  if (isBufferAt_SkipIfYes("else")) {
    const bool untaken = getPreprocessorBlockResult(currentPreprocessorLevel) == PreprocessorLevelResult::NotExecutedYet;
    setPreprocessorBlockResult(currentPreprocessorLevel,
                               untaken ? PreprocessorLevelResult::Executing : PreprocessorLevelResult::SkipNextCalls);
    return;
  }
  if (isBufferAt_SkipIfYes("endif")) {
    setPreprocessorBlockResult(currentPreprocessorLevel, PreprocessorLevelResult::Executing);
    --currentPreprocessorLevel;
    return;
  }
  scriptParserError("Failed to recognize # preprocessor command in file " + getOutFileName() + " at line " +
                    std::to_string(lineIndex));
}

}  // namespace SVM
