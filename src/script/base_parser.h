#pragma once
// A small generic text scanner: position, line counter, comment skipping,
// line and word reading. The script parser uses its comment and line
// operations; the word and number readers serve other simple formats.

#include <string>
#include <string_view>

namespace SVM {

class BaseParser {
 public:
  static constexpr char g_whitespaces[4] = {' ', '\r', '\t', '\n'};

  virtual ~BaseParser() = default;

  // s = text, pos = 0, lineIndex = 1 (depth and buffer are kept).
  void beginParse(std::string text);
  // At "/*" or "//" skips the comment and gives true; otherwise moves nothing.
  bool parseComment();
  void skipRestOfLine();
  // From the "/" of "/*" to just past the next "*/"; the "*" of the opening
  // pair may close it ("/*/" is a whole comment).
  void skipMultiLineComment();
  // The rest of the line, trimmed, one pair of enclosing quotes removed; the
  // line feed is consumed and counted. Without a line feed: the empty text.
  std::string getRestOfLine();
  static bool isNotOnlySpaces(std::string_view text);

  // General scanner.
  bool skipWhiteSpaces(bool bAllowLineBreak);
  bool isAtEOL() { return skipWhiteSpaces(false); }
  bool isAtEOF();
  bool isNextWordStartingWithDigit();
  bool isNextWordInTheSameLineStartingWithDigit();
  bool isAtWordExt(std::string_view word, bool bAllowLineBreak, bool bDoSkip, bool bMustHaveWhiteSpaceAtEnd);
  bool isAtWord(std::string_view word, bool bDoSkip, bool bMustHaveWhiteSpaceAtEnd) {
    return isAtWordExt(word, true, bDoSkip, bMustHaveWhiteSpaceAtEnd);
  }
  bool isAtWordNoLineBreak(std::string_view word, bool bDoSkip, bool bMustHaveWhiteSpaceAtEnd) {
    return isAtWordExt(word, false, bDoSkip, bMustHaveWhiteSpaceAtEnd);
  }
  // A word up to white space or a character of stopSet; a word starting with
  // a quote runs to the closing quote.
  std::string parseWord(std::string_view stopSet = {});
  const std::string& getLastStoredWord() const { return buffer; }
  // Reads a word and converts it; true when the word is NOT a number.
  bool parseFloat(float& number);
  const std::string& getLastFloatParseWord() const { return lastFloatParseWord; }
  // Called just after a "{": the text up to the matching "}", without it.
  std::string getEverythingUntilClosingCurlyBrace();
  void insertAtCurrentPos(std::string_view text);
  static bool isCharInStr(char ch, std::string_view text) { return text.find(ch) != std::string_view::npos; }
  static bool isAnyWhiteSpace(char ch) { return ch == '\t' || ch == '\n' || ch == '\r' || ch == ' '; }
  int getLineNumber() const { return lineIndex; }
  bool wasPreviousTokenInQuote() const { return bWasPreviousTokenInQuote; }

 protected:
  int pos = 0;
  int lineIndex = 0;
  int level = 0;
  std::string s;
  std::string buffer;
  bool bWasPreviousTokenInQuote = false;
  bool bInsideQuote = false;
  std::string lastFloatParseWord;

  int size() const { return static_cast<int>(s.size()); }
};

}  // namespace SVM
