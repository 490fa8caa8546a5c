/*
 * Feeds short script texts with # directives to the parser and compares what comes through: the
 * statements kept, the parse result, the block list and the log. Many cases share one helper that
 * wraps the directives in a function body and turns the outcome into one string, so a failed parse
 * and a wrong statement list both show up as a plain mismatch. Include cases fill a fake text
 * source first, and log captures collect the messages that the tests then look up.
 */
#include "parse_helpers.h"

#include "engine/log.h"

#include <gtest/gtest.h>

namespace {

using namespace SVM;
using script_test::FakeTextSource;
using script_test::parse;
using script_test::statements;

// The statements kept of a function body holding the directives.
std::string kept(const std::string& body) {
  const auto parsed = parse("void f() {\n" + body + "\n}\n");
  if (!parsed.file) return std::string("<no file: ") + parseResultName(parsed.result) + ">";
  return statements(*parsed.file);
}

TEST(ScriptPreprocessor, ConditionsChooseTheText) {
  eng::LogCapture log;
  struct Case {
    const char* body;
    const char* kept;
  };
  // A chain keeps its first true branch: with 0, 1, 1 and an #else, b = 1 stays and c = 1 goes
  // although its condition is true as well. "FOO == 0" holds for the unknown name, while a bare
  // "#if FOO" fails the file in a later test.
  const Case cases[] = {
      {"#if ZENTA_ANDROID\na = 1;\n#endif\nz = 0;", "a = 1 | z = 0"},
      {"#if ZENTA_IOS\na = 1;\n#endif\nz = 0;", "z = 0"},
      {"#if DEBUG\na = 1;\n#endif\nz = 0;", "z = 0"},
      {"#if ZENTA_EDITOR\na = 1;\n#endif\nz = 0;", "z = 0"},
      {"#if ZENTA_IOS || ZENTA_ANDROID\na = 1;\n#endif", "a = 1"},
      {"#if XMLNAME == \"\"\na = 1;\n#endif", "a = 1"},
      {"#if FOO == 0\na = 1;\n#endif", "a = 1"},
      {"#if 0\na = 1;\n#elif 1\nb = 1;\n#elif 1\nc = 1;\n#else\nd = 1;\n#endif", "b = 1"},
      {"#if 0\na = 1;\n#else if 0\nb = 1;\n#elseif 1\nc = 1;\n#else\nd = 1;\n#endif", "c = 1"},
      {"#if 0\na = 1;\n#else\nb = 1;\n#endif", "b = 1"},
      {"#if 1\na = 1;\n#else\nb = 1;\n#endif", "a = 1"},
      {"#if 0\na = 1;\n#else // comment\nb = 1;\n#endif", "b = 1"},
      {"#if 1\n#if 0\na = 1;\n#else\nb = 1;\n#endif\n#endif", "b = 1"},
      {"#if 0\n#if 1\na = 1;\n#endif\nb = 1;\n#endif\nc = 1;", "c = 1"},
      // Decided when the block completes: a statement ending in disabled text
      // is dropped, text left over from a disabled stretch joins the next block.
      {"x = 1\n#if 0\n;\n#endif\ny = 2;", "y = 2"},
      {"#if 0\na = 1\n#endif\n+ 2;", "a = 1+ 2"},
      // An #endif without an #if leaves later levels unrecorded (enabled).
      {"#endif\n#if 0\na = 1;\n#endif", "a = 1"},
      {"#else\na = 1;", "a = 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(kept(c.body), c.kept) << c.body;
}

// The 32 enabled levels use up the record, so "#if 0" is level 33 and its condition has no effect:
// inner = 1 stays, where a shallower "#if 0" would drop it.
TEST(ScriptPreprocessor, NestingBeyond32LevelsIsNotRecorded) {
  std::string body;
  for (int i = 0; i < 32; ++i) body += "#if 1\n";
  body += "#if 0\ninner = 1;\n#endif\n";
  for (int i = 0; i < 32; ++i) body += "#endif\n";
  body += "after = 1;";
  EXPECT_EQ(kept(body), "inner = 1 | after = 1");
}

// The fourth case puts "#if FOO" inside a disabled block and still fails, so conditions are
// evaluated even where their text is not kept.
TEST(ScriptPreprocessor, ConditionsWithoutAValueFailTheFile) {
  const char* cases[] = {
      "#if FOO\na = 1;\n#endif",
      "#if ZENTA_ANDROID // comment\na = 1;\n#endif",
      "#ifdef X\na = 1;\n#endif",
      "#if 0\n#if FOO\n#endif\n#endif",
      "#if nosuch()\n#endif",
      "#if\n#endif",
  };
  for (const char* body : cases) {
    eng::LogCapture log;
    EXPECT_EQ(kept(body), "<no file: NotSet>") << body;
  }
  // A directive on the last line without a line feed has an empty argument.
  eng::LogCapture log;
  const auto parsed = parse("void f() { }\n#if ZENTA_ANDROID");
  EXPECT_EQ(parsed.result, ParseResult::NotSet);
}

TEST(ScriptPreprocessor, UnknownDirectivesAreLoggedAndReadAsText) {
  eng::LogCapture log;
  EXPECT_EQ(kept("# include x;\ny = 1;"), "include x | y = 1");
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Error while parsing script t.txt"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Failed to recognize # preprocessor command in file t.txt at line 2"));
}

// The brace of the disabled a() raises the depth to 1, so b() sits at level 1 and its own brace
// opens level 2. The one closing brace returns to 1, not 0, so no function is completed although
// the file parses.
TEST(ScriptPreprocessor, BracesInDisabledTextStillCount) {
  const auto parsed = parse("#if 0\nvoid a() {\n#else\nvoid b() {\n#endif\nx = 1;\n}\n");
  ASSERT_TRUE(parsed.file);
  EXPECT_EQ(script_test::blockList(*parsed.file), "gen@1 void b() | {@2 | gen@2 x = 1 | }@1");
  EXPECT_TRUE(parsed.file->funcs.empty());
}

TEST(ScriptPreprocessor, IncludesInsertTextAtTheNextLine) {
  eng::LogCapture log;
  FakeTextSource source;
  source.bundles["lib.class/a.txt"] = "z = 1;\n";
  source.bundles["lib.class/outer.txt"] = "#include lib.class/a.txt\nw = 2;\n";
  const auto parsed = parse("void f() {\n#include lib.class/a.txt\nb = 2;\n#include \"lib.class/outer.txt\"\nc = 3;\n}");
  ASSERT_TRUE(parsed.file);
  EXPECT_EQ(statements(*parsed.file), "z = 1 | b = 2 | z = 1 | w = 2 | c = 3");
  const auto& blocks = parsed.file->blocks;
  // Included lines count as lines of the including file.
  EXPECT_EQ(blocks[2]->line, 3);
  EXPECT_EQ(blocks[3]->line, 4);
  EXPECT_EQ(blocks[6]->line, 9);
  EXPECT_TRUE(log.entries().empty());
}

TEST(ScriptPreprocessor, IncludesThatFailOrAreDisabled) {
  eng::LogCapture log;
  FakeTextSource source;
  source.bundles["lib.class/a.txt"] = "z = 1;\n";
  EXPECT_EQ(kept("#include missing.txt\nb = 2;"), "b = 2");
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Failed to open include file missing.txt!"));
  // The count is compared after a disabled include of a file that does exist, to show that its
  // text is not even read.
  const int reads = source.bundleReads;
  EXPECT_EQ(kept("#if 0\n#include lib.class/a.txt\n#endif\nb = 2;"), "b = 2");
  EXPECT_EQ(source.bundleReads, reads);

  log.clear();
  // With no line feed after it the path is lost, so the error names no file although the source
  // holds this one. Unlike a condition in the same place, the include does not fail the parse.
  const auto parsed = parse("void f() { }\n#include lib.class/a.txt");
  ASSERT_TRUE(parsed.file);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Failed to open include file !"));
}

TEST(ScriptPreprocessor, SelfIncludeStopsAtTheDepthLimit) {
  eng::LogCapture log;
  FakeTextSource source;
  source.bundles["self.class/s.txt"] = "#include self.class/s.txt\nq = 1;\n";
  source.bundles["self.class/twice.txt"] = "#include self.class/twice.txt\n#include self.class/twice.txt\n";
  const auto parsed = parse("void f() {\n#include self.class/s.txt\n}");
  ASSERT_TRUE(parsed.file);
  EXPECT_EQ(parsed.result, ParseResult::Ok);
  int copies = 0;
  // Each include that is served brings one "q = 1", so the sum of the matches is the number of
  // levels reached.
  for (const auto& b : parsed.file->blocks) copies += b->buffer == "q = 1";
  EXPECT_EQ(copies, ScriptParser::kMaxIncludeDepth);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Includes nested deeper than 16 files"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Failed to open include file self.class/s.txt!"));

  // A file that includes itself twice would double at every level.
  log.clear();
  // The depth limit alone would allow 1 + 2 + 4 and so on over 16 levels, 65535 files in all, so a
  // second limit on the total has to stop this one.
  const auto doubled = parse("void f() {\n#include self.class/twice.txt\n}");
  ASSERT_TRUE(doubled.file);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Included text grows past 1024 files"));
}

}  // namespace
