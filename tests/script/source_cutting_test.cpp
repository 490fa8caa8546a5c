/*
 * Checks how script text is cut into blocks and how the scanner underneath reads words, numbers
 * and lines. Small scripts go through parse(), and blockList() flattens the blocks of the
 * resulting file into one string that is compared whole. The other tests look at a block's line,
 * level and buffer directly, call the keyword matcher by itself, or drive a BaseParser. Reads on
 * that parser share one position, so each expectation there depends on the reads before it.
 */
#include "parse_helpers.h"

#include "engine/log.h"

#include <gtest/gtest.h>

namespace {

using namespace SVM;
using script_test::blockList;
using script_test::parse;

// Each expected entry is a block's kind, its depth after the @ and its text. An opening brace
// shows the depth it leads into and a closing one the depth it returns to, so an empty body reads
// {@1 and then }@0.
TEST(ScriptBlockCutting, BlocksOfSmallFiles) {
  eng::LogCapture log;
  struct Case {
    const char* text;
    const char* blocks;
  };
  // A bare \n inside a statement vanishes, joining a and b to ab, while \r\n leaves one space. A
  // return needs a space after it to count as one: return(5) stays generic. Any colon ends a
  // label, even the one in a ? b : c.
  const Case cases[] = {
      {"void f() {\nx = a\n+ b;\n}", "fn@0 void f() | {@1 | gen@1 x = a+ b | }@0"},
      {"void f() {\nx = a\nb;\n}", "fn@0 void f() | {@1 | gen@1 x = ab | }@0"},
      {"void f() {\r\nx = a\r\n+ b;\r\n}", "fn@0 void f() | {@1 | gen@1 x = a + b | }@0"},
      {"void f() { a = \"x;y:{}\"; }", "fn@0 void f() | {@1 | gen@1 a = \"x;y:{}\" | }@0"},
      {"void f() { a = \"//#x\"; }", "fn@0 void f() | {@1 | gen@1 a = \"//#x\" | }@0"},
      {"void f() { ;; ;  \t ; }", "fn@0 void f() | {@1 | }@0"},
      {"void f() { /*/ x\ny; }", "fn@0 void f() | {@1 | gen@1 xy | }@0"},
      {"void f() { x /* note */ = 1; // rest\n}", "fn@0 void f() | {@1 | gen@1 x  = 1 | }@0"},
      {"void f() { return(5); return (5); }", "fn@0 void f() | {@1 | gen@1 return(5) | ret@1 (5) | }@0"},
      {"void f() { breakfast = 1; returnValue = 2; continued = 3; gotoX = 4; iffy = 5; elsewhere = 6; }",
       "fn@0 void f() | {@1 | gen@1 breakfast = 1 | gen@1 returnValue = 2 | gen@1 continued = 3 | "
       "gen@1 gotoX = 4 | gen@1 iffy = 5 | gen@1 elsewhere = 6 | }@0"},
      {"void f() { if (x > 1) { } else if(b) { } else { } while(a != b) { } }",
       "fn@0 void f() | {@1 | if@1 x > 1 | {@2 | }@1 | elif@1 b | {@2 | }@1 | else@1 | {@2 | }@1 | "
       "while@1 a != b | {@2 | }@1 | }@0"},
      {"void f() { i f(x) { } elseif(x) { } }", "fn@0 void f() | {@1 | if@1 x | {@2 | }@1 | elif@1 x | {@2 | }@1 | }@0"},
      {"void f() { while(1) { return a+b; goto skipper; break; continue; } skipper: }",
       "fn@0 void f() | {@1 | while@1 1 | {@2 | ret@2 a+b | goto@2 skipper | break@2 | cont@2 | }@1 | "
       "label@1 skipper | }@0"},
      {"void f() { for(a = 0; a < 5; a += 1) { } }", "fn@0 void f() | {@1 | for@1 a = 0;a < 5;a += 1 | {@2 | }@1 | }@0"},
      {"void f() { start: a ? b : c; }", "fn@0 void f() | {@1 | label@1 start | label@1 a ? b | gen@1 c | }@0"},
      {"void f() { else x = 1; }", "fn@0 void f() | {@1 | else@1  x = 1 | }@0"},
      {"x = 5;", "fn@0 x = 5"},
      {"static_var g; staticky = 2;", "static@0 static_var g | static@0 staticky = 2"},
      {"void f() { } trailing text", "fn@0 void f() | {@1 | }@0"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse(c.text);
    ASSERT_TRUE(parsed.file) << c.text;
    EXPECT_EQ(blockList(*parsed.file), c.blocks) << c.text;
  }
}

TEST(ScriptBlockCutting, LinesAndDepths) {
  const auto parsed = parse("void MyTest()\n{\na = \"x\ny\";\nb = 1;\n}");
  ASSERT_TRUE(parsed.file);
  const auto& b = parsed.file->blocks;
  // Header, opening brace, two statements and closing brace. The check is fatal because the lines
  // below index up to b[4].
  ASSERT_EQ(b.size(), 5u);
  // A block's line is the line of what completed it.
  EXPECT_EQ(b[0]->line, 2);
  EXPECT_EQ(b[0]->level, 0);
  EXPECT_EQ(b[1]->level, 1);
  EXPECT_EQ(b[2]->buffer, "a = \"xy\"");
  EXPECT_EQ(b[2]->line, 4);
  EXPECT_EQ(b[3]->line, 5);
  EXPECT_EQ(b[4]->line, 6);
  EXPECT_EQ(b[4]->level, 0);
  EXPECT_EQ(b[3]->ToString(), "[Operand_Generic; 1] b = 1");
}

// Spaces are skipped in the text and in the keyword alike, and after is an index into the text as
// written: "else if(" ends at 8 in "else if(12)" but at 7 in "elseif(1)".
TEST(ScriptBlockCutting, KeywordMatcher) {
  struct Case {
    const char* text;
    const char* match;
    // Asks for the keyword to end where the match ends, so "elsex" is no "else".
    bool whole;
    bool result;
    int after;
  };
  const Case cases[] = {
      {"if (4==12)", "if(", false, true, 4},      {"if (4==12)", "while(", false, false, -1},
      {"ifendex(12)", "if(", false, false, -1},   {"else if(12)", "if(", false, false, -1},
      {"else if(12)", "else if(", false, true, 8}, {"else", "else", true, true, 4},
      {"elseif(1)", "else if(", false, true, 7},  {"i f(x)", "if(", false, true, 4},
      {"else  x", "else", true, true, 4},         {"elsex", "else", true, false, -1},
      {"ret", "return", true, false, -1},
  };
  for (const Case& c : cases) {
    // 99 is not expected by any case, so a failed match has to write -1 itself.
    int after = 99;
    EXPECT_EQ(ScriptParser::startsWithIgnoreSpaces(c.text, c.match, after, c.whole), c.result) << c.text;
    EXPECT_EQ(after, c.after) << c.text;
  }
}

TEST(ScriptBlockCutting, ScannerBasics) {
  class Scanner : public BaseParser {
   public:
    using BaseParser::pos;
  } p;
  p.beginParse("  first \"two words\" 3.5 x{y}  ");
  EXPECT_EQ(p.parseWord(), "first");
  EXPECT_FALSE(p.wasPreviousTokenInQuote());
  EXPECT_EQ(p.parseWord(), "two words");
  EXPECT_TRUE(p.wasPreviousTokenInQuote());
  float f = 0;
  // False goes together with a successful read here: f does receive 3.5.
  EXPECT_FALSE(p.parseFloat(f));
  EXPECT_EQ(f, 3.5f);
  // The brace is passed as a stop character; the word ends before it and gives x instead of x{y}.
  EXPECT_EQ(p.parseWord("{"), "x");
  EXPECT_TRUE(p.isAtWord("{", true, false));
  // The text comes back without its braces, and the closing one is consumed, which leaves only
  // spaces before the end.
  EXPECT_EQ(p.getEverythingUntilClosingCurlyBrace(), "y");
  EXPECT_TRUE(p.isAtEOF());

  p.beginParse("// note\n  12 \"a\nb\"\n");
  EXPECT_TRUE(p.isNextWordStartingWithDigit());
  // Looking for the digit has already carried the scanner past the comment line.
  EXPECT_EQ(p.getLineNumber(), 2);
  EXPECT_TRUE(p.parseFloat(f) == false);
  // Unlike the block cutter, the scanner keeps a line break inside quotes, and counts it.
  EXPECT_EQ(p.parseWord(), "a\nb");
  EXPECT_EQ(p.getLineNumber(), 3);

  p.beginParse("word\nnext");
  EXPECT_FALSE(p.isAtWordNoLineBreak("wor", false, true));
  EXPECT_TRUE(p.isAtWordNoLineBreak("word", true, true));
  EXPECT_TRUE(p.isAtEOL());
  // Nothing is left on the first line, yet the call still moves on to the second.
  EXPECT_EQ(p.getRestOfLine(), "");
  EXPECT_EQ(p.getLineNumber(), 2);
  p.beginParse("  \"quoted\"  \nrest");
  EXPECT_EQ(p.getRestOfLine(), "quoted");
  // This reads what remained of the first line after the quoted text, so it is empty and not
  // "rest".
  EXPECT_EQ(p.getRestOfLine(), "");
  EXPECT_TRUE(BaseParser::isNotOnlySpaces(" a "));
  EXPECT_FALSE(BaseParser::isNotOnlySpaces("   "));
}

}  // namespace
