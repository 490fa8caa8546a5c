#pragma once
// Turns one script file's text into a parsed file in a fixed series of
// passes: the character pass (which cuts the text into blocks and reads the
// "#" directives), the brace check, classification, enums, for headers,
// expression trees, functions with the static variables, and the jump links.
// A parser object serves one file.

#include "script/ast_input.h"
#include "script/base_parser.h"
#include "script/preprocessor_tool.h"
#include "script/script_file.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SVM {

class ScriptParser : public BaseParser, public ASTInput {
 public:
  // An include chain deeper than this is refused like an include that
  // cannot be opened (it stops a file that includes itself).
  static constexpr int kMaxIncludeDepth = 16;
  // One parse inserts at most this many included files and bytes (a file
  // that includes itself twice would otherwise double at every level).
  static constexpr int kMaxIncludes = 1024;
  static constexpr std::size_t kMaxIncludedBytes = 4u << 20;

  ScriptParser();
  ~ScriptParser() override;

  // The parsed file, or none; lastParseResult tells why.
  std::shared_ptr<ScriptFile> parseText(std::string text, std::string name);
  // Loads the text of a script name (content folder, "http" bundle address,
  // downloaded bundle) and parses it; logs when the result is not Ok.
  std::shared_ptr<ScriptFile> parseFile(const std::string& fileName);

  ParseResult lastParseResult = ParseResult::Ok;

  // The tree of a text with the file's enum values as constants.
  std::unique_ptr<ScriptAST> parseAST(std::string_view text);
  void processBlock(ScriptBlock& block);
  void processStaticVariable(ScriptBlock& block);
  void logParseMessage(std::string_view) {}

  // Parse-time evaluation of static initialisers.
  ValueRef runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                           SVMFunctionCallType& callType) override;
  void setVariable(std::string_view name, const ValueRef& value) override;
  ValueRef getVariable(std::string_view name) override;
  // Unchanged: a Variable operand is read through this parser when an
  // operator converts it.
  ValueRef resolveVariable(const ValueRef& value) override { return value; }
  void setDelayedReturnTarget(const ValueRef& value) override;
  void processASTError() override;
  static ValueRef defaultFunctionCallHandler(std::string_view name, std::span<const ValueRef> values,
                                             SVMFunctionCallType& callType);

  // Block cutting and classification.
  void endBufferParse(BlockType defaultBlockType);
  void addBlock(BlockType type, std::string text);
  void preprocessBlock(int i);
  void determineOperandType(ScriptBlock& block);
  static bool startsWithIgnoreSpaces(std::string_view text, std::string_view match, int& after,
                                     bool bRequireSpaceAfter);

  // Directives.
  char safeGetChar(int i) const;
  bool isBufferAt(std::string_view text) const;
  bool isBufferAt_SkipIfYes(std::string_view text);
  void setPreprocessorBlockResult(int level, PreprocessorLevelResult state);
  PreprocessorLevelResult getPreprocessorBlockResult(int level) const;
  void determinePreprocessorCommandsCulling();
  bool runPreprocessorCondition(std::string_view text);
  void insertIncludeFileContent(std::string_view path);
  // Logs that the file failed, at the line when one is known (above 0), then the message.
  void scriptParserError(std::string_view message, int line = 0);
  void failedStatement(const ScriptBlock& block);
  std::string getOutFileName() const { return outFile ? outFile->fileName : "ERROR"; }

  // Header reading and jump links of function i.
  void linkFunction(int i);
  static ScriptBlock* findClosingBrace(const std::vector<ScriptBlock*>& blocks, int from);
  static ScriptBlock* findLabel(const std::vector<ScriptBlock*>& blocks, std::string_view name);
  static ScriptBlock* findJumpTargetOutsideElseIfBlock(const std::vector<ScriptBlock*>& blocks, int i);
  static bool hasMatchingForOrWhile(const std::vector<ScriptBlock*>& blocks, int i);
  void linkBreak(const std::vector<ScriptBlock*>& blocks, int i);
  void linkContinue(const std::vector<ScriptBlock*>& blocks, int i);

  // A small word reader over one text (function headers, enum names).
  class ParseUtil {
   public:
    void setup(std::string_view text) {
      s = text;
      p = 0;
      w.clear();
    }
    std::string getNextWord();
    bool checkChar(char ch);
    bool isAtEnd() const { return p == s.size(); }

    std::string_view s;
    std::size_t p = 0;
    std::string w;
  };

  std::unique_ptr<ScriptParserPreprocessorTool> preprocessorTool;
  std::optional<std::array<PreprocessorLevelResult, 32>> preprocessorBlockResults;
  int currentPreprocessorLevel = -1;
  bool bBlockedByPreprocessor = false;
  std::shared_ptr<ScriptFile> outFile;

 private:
  void characterPass(std::string text);
  void readDirective();
  bool enumPass();
  bool forHeaderPass();
  void functionPass();
  void loopSearch(const std::vector<ScriptBlock*>& blocks, int i, std::string_view error);

  // A fatal error (an expression that cannot be built): the parse gives no file.
  bool fatal_ = false;
  // Ends of the included texts that enclose the read position, innermost last.
  std::vector<std::size_t> includeEnds_;
  std::size_t includedBytes_ = 0;
  int includeCount_ = 0;
};

}  // namespace SVM
