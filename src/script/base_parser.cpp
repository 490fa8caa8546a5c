/*
 * Scans one text through a shared cursor and counts line feeds on the way. Word readers and tests
 * first skip white space and comments, so a test can move the cursor even when it fails.
 * beginParse has to run first, since it sets the text and starts the line count. parseWord leaves
 * its result in the shared buffer, which the next word overwrites.
 */
#include "script/base_parser.h"

#include "script/script_text.h"

namespace SVM {

void BaseParser::beginParse(std::string text) {
  s = std::move(text);
  pos = 0;
  lineIndex = 1;
}

bool BaseParser::parseComment() {
  if (size() - pos < 2 || s[pos] != '/') return false;
  if (s[pos + 1] == '*') {
    skipMultiLineComment();
    return true;
  }
  if (s[pos + 1] == '/') {
    skipRestOfLine();
    return true;
  }
  return false;
}

void BaseParser::skipRestOfLine() {
  const std::size_t lf = s.find('\n', static_cast<std::size_t>(pos));
  if (lf == std::string::npos) {
    pos = size();
    return;
  }
  pos = static_cast<int>(lf) + 1;
  ++lineIndex;
}

void BaseParser::skipMultiLineComment() {
  while (pos < size()) {
    if (s[pos] == '*' && pos + 1 < size() && s[pos + 1] == '/') {
      pos += 2;
      return;
    }
    if (s[pos] == '\n') ++lineIndex;
    ++pos;
  }
}

std::string BaseParser::getRestOfLine() {
  const std::size_t lf = s.find('\n', static_cast<std::size_t>(pos));
  if (lf == std::string::npos) {
    pos = size();
    return {};
  }
  std::string_view line(s.data() + pos, lf - static_cast<std::size_t>(pos));
  pos = static_cast<int>(lf) + 1;
  ++lineIndex;
  // The array has no terminating zero, so its length must be given.
  const std::string_view ws(g_whitespaces, 4);
  const std::size_t b = line.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  line = line.substr(b, line.find_last_not_of(ws) - b + 1);
  if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
  return std::string(line);
}

bool BaseParser::isNotOnlySpaces(std::string_view text) { return text.find_first_not_of(' ') != std::string_view::npos; }

bool BaseParser::skipWhiteSpaces(bool bAllowLineBreak) {
  while (pos < size()) {
    const char c = s[pos];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos;
    } else if (c == '\n') {
      // Stops on the line feed without consuming it; true tells the caller that the line ended.
      if (!bAllowLineBreak) return true;
      ++lineIndex;
      ++pos;
    } else if (!parseComment()) {
      return false;
    }
  }
  return false;
}

bool BaseParser::isAtEOF() {
  skipWhiteSpaces(true);
  return size() - pos <= 1;
}

bool BaseParser::isNextWordStartingWithDigit() {
  skipWhiteSpaces(true);
  return pos < size() && s[pos] >= '0' && s[pos] <= '9';
}

bool BaseParser::isNextWordInTheSameLineStartingWithDigit() {
  skipWhiteSpaces(false);
  return pos < size() && s[pos] >= '0' && s[pos] <= '9';
}

bool BaseParser::isAtWordExt(std::string_view word, bool bAllowLineBreak, bool bDoSkip,
                             bool bMustHaveWhiteSpaceAtEnd) {
  skipWhiteSpaces(bAllowLineBreak);
  if (size() - pos < static_cast<int>(word.size())) return false;
  if (std::string_view(s).substr(static_cast<std::size_t>(pos), word.size()) != word) return false;
  const int after = pos + static_cast<int>(word.size());
  // The end of the text counts as white space. When none is demanded, a prefix matches too: "for"
  // is found at "format".
  const bool endsInSpace = after >= size() || isAnyWhiteSpace(s[after]);
  if (!endsInSpace && bMustHaveWhiteSpaceAtEnd) return false;
  if (bDoSkip) pos = after;
  return true;
}

// A stop character ends the word and stays unread, so a call standing on one gives an empty word;
// the caller has to consume it or a loop would not advance. A quoted word ignores the stop set and
// may span lines.
std::string BaseParser::parseWord(std::string_view stopSet) {
  skipWhiteSpaces(true);
  buffer.clear();
  if (pos >= size()) return buffer;
  if (s[pos] == '"') {
    ++pos;
    while (pos < size() && s[pos] != '"') {
      if (s[pos] == '\n') ++lineIndex;
      buffer += s[pos++];
    }
    if (pos < size()) ++pos;  // the closing quote
    bWasPreviousTokenInQuote = true;
    return buffer;
  }
  while (pos < size() && !isAnyWhiteSpace(s[pos]) && !isCharInStr(s[pos], stopSet)) buffer += s[pos++];
  bWasPreviousTokenInQuote = false;
  return buffer;
}

bool BaseParser::parseFloat(float& number) {
  lastFloatParseWord = parseWord();
  return !tryParseNumber(lastFloatParseWord, number);
}

std::string BaseParser::getEverythingUntilClosingCurlyBrace() {
  skipWhiteSpaces(true);
  const int start = pos;
  // Starts at 1 for the brace already passed. In "x{y}} z" the depth goes 2, 1, 0 and the result
  // is "x{y}".
  int depth = 1;
  while (true) {
    skipWhiteSpaces(true);
    if (pos >= size()) return s.substr(static_cast<std::size_t>(start));
    if (s[pos] == '{') {
      ++depth;
      ++pos;
    } else if (s[pos] == '}') {
      if (--depth == 0) {
        std::string inner = s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(pos - start));
        ++pos;
        return inner;
      }
      ++pos;
    } else {
      // Taking a whole word lets a quoted one hide its braces from the count. Both braces are stop
      // characters, so "a}" still leaves the "}" to be counted.
      parseWord("{}");
    }
  }
}

// The cursor stays before the inserted text, so that is read next.
void BaseParser::insertAtCurrentPos(std::string_view text) { s.insert(static_cast<std::size_t>(pos), text); }

}  // namespace SVM
