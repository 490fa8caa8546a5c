/*
 * Feeds whole script texts to the parser and checks the result code, the blocks, functions and
 * enums, the static variables computed during the parse, and the loading of scripts by name. Most
 * tests use parse(), which returns the file and the result after its parser is gone. Tests of
 * loading and of lifetime create a ScriptParser themselves. FakeRuntime and FakeTextSource
 * register themselves as global hooks while they live, so each has to exist before the call that
 * needs it.
 */
#include "parse_helpers.h"
#include "script_test_support.h"

#include "engine/log.h"
#include "script/runtime_hooks.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace SVM;
using script_test::FakeTextSource;
using script_test::parse;
using script_test::staticNumber;

TEST(ScriptParseDriver, ResultsOfBrokenFiles) {
  struct Case {
    const char* text;
    ParseResult result;
  };
  // An open quote swallows everything up to the end of the text, closing braces included, so it is
  // reported as a quote error and not as a missing brace. NotSet is the result where the braces
  // balance but a statement, condition or for header cannot be built. Empty text and a lone
  // comment are valid files.
  const Case cases[] = {
      {"void MyTest() { g_a += \"x; }", ParseResult::EndOfFileInsideQuote},
      {"void MyTest() {\na = 1;\n\"\n}", ParseResult::EndOfFileInsideQuote},
      {"void MyTest() { } }", ParseResult::MissingOpenCurlyBrace},
      {"void MyTest() { {", ParseResult::MissingClosingCurlyBrace},
      {"enum GameStage\nA,\nB,\n}\n{\n", ParseResult::EnumHeaderMissingBrace},
      {"}\nenum GameStage\nA,\nB,\n{", ParseResult::UnexpectedEndOfFileInEnum},
      {"void f() { enumCount = 1; }", ParseResult::EnumHeaderMissingBrace},
      {"void f() { for(;;) { } }", ParseResult::NotSet},
      {"void f() { for(a = 0; a < 1) { } }", ParseResult::NotSet},
      {"void f() { return -1; }", ParseResult::NotSet},
      {"void f() { x = ; }", ParseResult::NotSet},
      {"void f() { if() { } }", ParseResult::NotSet},
      {"static_var = ;", ParseResult::NotSet},
      {"void f() { for(a = 0; }", ParseResult::NotSet},
      {"", ParseResult::Ok},
      {"// only a comment", ParseResult::Ok},
  };
  for (const Case& c : cases) {
    eng::LogCapture log;
    const auto parsed = parse(c.text);
    // Comparing names instead of codes makes a failing row print something readable.
    EXPECT_EQ(parseResultName(parsed.result), std::string(parseResultName(c.result))) << c.text;
    // A file is handed out exactly when the result is Ok; a failed parse leaves no partial file.
    EXPECT_EQ(parsed.file != nullptr, c.result == ParseResult::Ok) << c.text;
  }
  eng::LogCapture log;
  // The level goes 1, 0, -1 over the three braces, and the final -1 is what the warning reports.
  parse("void MyTest() { } }");
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "ScriptParser[t.txt] curly brace level mismatch -1"));
  parse("enum E } {");
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "There should be an opening brace directly after enum header"));
  parse("} enum E {");
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Unexpected end of file found in enum"));
}

TEST(ScriptParseDriver, StaticVariablesAreEvaluatedWhileParsing) {
  eng::LogCapture log;
  // The initialisers below run inside parse(), so the builtins must be in place before that call.
  script_test::TestBuiltins builtins;
  const auto parsed = parse(
      "static_var g_a = 5 + 2*5;\n"
      "static_var g_b = (5+2)*5;\n"
      "static_var g_plain;\n"
      "static_var g_text = \"te\" + \"st\";\n"
      "static_var g_c = nosuch(1);\n"
      "static_var g_array = makeArray(2020, 10, 30);\n"
      "static_var g_less = g_a - 1;\n"
      "static_var g_same = g_a == 15;\n"
      "static_var g_twice = 1;\n"
      "static_var g_twice = 2;\n"
      "void MyTest(){ }");
  ASSERT_TRUE(parsed.file);
  const ScriptFile& f = *parsed.file;
  // 5 + 2*5 is 15 and (5+2)*5 is 35, so brackets and rank count here as they do in function
  // bodies.
  EXPECT_EQ(staticNumber(f, "g_a"), 15);
  EXPECT_EQ(staticNumber(f, "g_b"), 35);
  // A declaration without an initialiser creates the variable but leaves its value null, which the
  // listing below prints as NULL. The name is asserted first because the next line dereferences
  // the lookup.
  ASSERT_TRUE(f.staticVars->hasVariableNamed("g_plain"));
  EXPECT_EQ(f.staticVars->findVariable("g_plain")->value, nullptr);
  EXPECT_EQ(script_test::staticText(f, "g_text"), "test");
  // The unknown function gives no value, but the variable still ends up holding 0.
  EXPECT_EQ(staticNumber(f, "g_c"), 0);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Compile time function call to nosuch"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Compile time function call to makeArray"));
  EXPECT_EQ(f.staticVars->getVariableInternal("g_array")->getArraySize(), 3);
  // Later initialisers see earlier ones.
  EXPECT_EQ(staticNumber(f, "g_less"), 14);
  EXPECT_EQ(staticNumber(f, "g_same"), 1);
  // The second declaration replaces the value of the first, and the listing shows the name once.
  EXPECT_EQ(staticNumber(f, "g_twice"), 2);
  EXPECT_EQ(f.getStaticVarsString(),
            "g_a=15, g_b=35, g_plain=NULL, g_text=test, g_c=0, g_array=[Object=GenericSVMObject], g_less=14, "
            "g_same=1, g_twice=2");
  // The three blocks are the header, "{" and "}". The static variables stand before the header and
  // so do not belong to the function.
  EXPECT_TRUE(f.funcs.size() == 1 && f.funcs[0]->blocks.size() == 3);
}

TEST(ScriptParseDriver, EnumsNumberTheirValues) {
  // g_early uses LATE before its enum appears and still gets 1, so enum values must be known
  // before static variables are evaluated. Numbering starts at 0 in each enum, and ";" separates
  // values as "," does.
  const auto parsed = parse(
      "static_var g_early = LATE;\n"
      "enum GameStage\n{\nGS_ZERO,\nGS_ONE,\nGS_TWO,\nGS_THREE,\nGS_FOUR,\nGS_FIVE,\nGS_SIX,\n}\n"
      "enum Second { P, Q; R , \tS }\n"
      "enum Third { EARLY, LATE }\n"
      "static_var g_a = GS_TWO;\n"
      "static_var g_b = GS_FIVE;\n"
      "static_var g_s = S;\n");
  ASSERT_TRUE(parsed.file);
  const ScriptFile& f = *parsed.file;
  ASSERT_EQ(f.enums.size(), 3u);
  // GS_ZERO to GS_SIX make seven; the comma after GS_SIX adds no further value.
  EXPECT_EQ(f.enums[0].vals.size(), 7u);
  EXPECT_EQ(f.enums[1].vals.back().label, "S");
  EXPECT_EQ(f.enums[1].vals.back().index, 3);
  EXPECT_EQ(f.enums[2].findValue("LATE")->index, 1);
  EXPECT_EQ(staticNumber(f, "g_a"), 2);
  EXPECT_EQ(staticNumber(f, "g_b"), 5);
  EXPECT_EQ(staticNumber(f, "g_s"), 3);
  EXPECT_EQ(staticNumber(f, "g_early"), 1);
  EXPECT_TRUE(f.funcs.empty());

  ScriptFile& file = *parsed.file;
  // kind is written on both paths: a known label gives its number as text with Float, and an
  // unknown name comes back unchanged with String.
  ValueType kind = ValueType::Null;
  EXPECT_EQ(file.resolveConstant("GS_SIX", kind), "6");
  EXPECT_EQ(kind, ValueType::Float);
  EXPECT_EQ(file.resolveConstant("other", kind), "other");
  EXPECT_EQ(kind, ValueType::String);
}

TEST(ScriptParseDriver, FunctionsShareTheFileBlocks) {
  eng::LogCapture log;
  const auto parsed = parse(
      "enum E { A }\n"
      "static_var s = 1;\n"
      "void first(var a, var b) { x = 1; }\n"
      "done:\n"
      "void second() { }\n");
  ASSERT_TRUE(parsed.file);
  const ScriptFile& f = *parsed.file;
  ASSERT_EQ(f.funcs.size(), 2u);
  const ScriptFunction* first = f.findFunction("first");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->getFQFN(), "t.txt::first");
  ASSERT_EQ(first->args.size(), 2u);
  EXPECT_EQ(first->args[1].name, "b");
  EXPECT_EQ(first->args[1].type, "var");
  // Every block after a header up to the next header belongs to it.
  ASSERT_EQ(first->blocks.size(), 5u);
  // The five are the header 0, "{" 1, "x = 1" 2, "}" 3 and "done:" 4, so a label past the closing
  // brace still counts as part of first.
  EXPECT_EQ(first->blocks[4]->type, BlockType::Label);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(first->blocks[static_cast<std::size_t>(i)]->indexInFunction, i);
  EXPECT_TRUE(first->isBlockType(2, BlockType::Operand_Generic));
  // A block of another type and an index past the end both give null, so callers need one check
  // for the two cases.
  EXPECT_EQ(first->getBlockOnlyIf(2, BlockType::Label), nullptr);
  EXPECT_EQ(first->getBlockOnlyIf(9, BlockType::Label), nullptr);
  EXPECT_EQ(f.blocks[0]->indexInFunction, -1);  // the enum belongs to no function
  EXPECT_EQ(f.getFunction(1)->name, "second");
  EXPECT_EQ(f.getFunction(2), nullptr);
  EXPECT_EQ(f.findFunction(""), nullptr);
  EXPECT_TRUE(f.isBlock(0, BlockType::EnumHeader));
  EXPECT_FALSE(f.isBlock(-1, BlockType::EnumHeader));

  // File ids rise by one per parsed file. The comparison holds because no other file is parsed
  // between these two.
  const auto other = parse("void x() { }");
  EXPECT_EQ(other.file->uniqueFileID, f.uniqueFileID + 1);

  f.printStaticVariablesList();
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Static variables of t.txt"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Var - s value 1"));
  EXPECT_TRUE(f.assertStaticVariable("s", 1.0f));
}

TEST(ScriptParseDriver, ForHeadersGetThreeTrees) {
  const auto parsed = parse("void f() { for(g = 0; g < 3; g += 1) { } for(a = \"x;y\"; a < 1; a += 1) { } }");
  ASSERT_TRUE(parsed.file);
  const auto& blocks = parsed.file->blocks;
  // The blocks are the function header 0, "{" 1, the first for 2, its braces 3 and 4, and the
  // second for 5.
  ASSERT_EQ(blocks[2]->type, BlockType::Operand_For);
  EXPECT_EQ(blocks[2]->ast_for_startOperand->dump(), "(= g 0)");
  EXPECT_EQ(blocks[2]->ast->dump(), "(< g 3)");
  EXPECT_EQ(blocks[2]->ast_for_postOperation->dump(), "(+= g 1)");
  // A ";" inside quotes gives four parts: reported, no trees.
  ASSERT_EQ(blocks[5]->type, BlockType::Operand_For);
  // The file is still returned, so code that walks the blocks has to expect a for block whose
  // trees are null.
  EXPECT_EQ(blocks[5]->ast, nullptr);
  EXPECT_EQ(blocks[5]->ast_for_startOperand, nullptr);
}

// Records what startFirstFunctionOn asks of the runtime. The destructor clears the hook whatever
// it holds, so two of these must not overlap in time.
class FakeRuntime : public ScriptRuntime {
 public:
  FakeRuntime() { setScriptRuntime(this); }
  ~FakeRuntime() override { setScriptRuntime(nullptr); }
  std::string currentThreadInfo() override { return "[x]"; }
  std::string callStack(const ScriptThread&) override { return ""; }
  std::string innermostFileName(const ScriptThread&) override { return ""; }
  std::shared_ptr<ScriptThread> runScriptFileOn(ObjectId object, const std::shared_ptr<ScriptFile>& file,
                                                ScriptFunction& function) override {
    started = function.getFQFN();
    onObject = object.value;
    keptFile = file;
    // The returned thread is really an int, enough for a non-null result. It must not be
    // dereferenced as a ScriptThread, and the deleter casts back so that the type deleted is the
    // type that was allocated.
    return std::shared_ptr<ScriptThread>(reinterpret_cast<ScriptThread*>(new int(0)),
                                         [](ScriptThread* p) { delete reinterpret_cast<int*>(p); });
  }
  void setArguments(ScriptThread&, std::span<const ValueRef> args, int argsOfs) override {
    // argsOfs is the number of leading arguments to skip: two arguments with an offset of 1 leave
    // one.
    boundArgs = static_cast<int>(args.size()) - argsOfs;
  }
  void updateThread(ScriptThread&, float dt) override { stepped = dt; }

  std::string started;
  std::uint64_t onObject = 0;
  std::shared_ptr<ScriptFile> keptFile;
  // The -1 here and in stepped cannot come from the calls below, so a hook that was not called is
  // distinguishable from one called with 0.
  int boundArgs = -1;
  float stepped = -1;
};

TEST(ScriptParseDriver, StartingTheFirstFunction) {
  eng::LogCapture log;
  const auto empty = parse("static_var a = 1; enum E { X }");
  ASSERT_TRUE(empty.file);
  // Without functions the start fails softly, with null and a warning.
  EXPECT_EQ(empty.file->startFirstFunctionOn({5}, true, {}, 0), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Given file t.txt has no functions!"));

  const auto parsed = parse("void Main(var a) { } void Other() { }");
  EXPECT_EQ(parsed.file->startFirstFunctionOn({5}, true, {}, 0), nullptr);  // no run time yet
  // Created only now, because the call above needs the state without a runtime.
  FakeRuntime runtime;
  const ValueRef args[] = {ScriptValue::makeFloat(1), ScriptValue::makeFloat(2)};
  EXPECT_NE(parsed.file->startFirstFunctionOn({5}, true, args, 1), nullptr);
  EXPECT_EQ(runtime.started, "t.txt::Main");
  EXPECT_EQ(runtime.onObject, 5u);
  EXPECT_EQ(runtime.keptFile, parsed.file);
  EXPECT_EQ(runtime.boundArgs, 1);
  // The new thread gets its first small step within the start call itself.
  EXPECT_FLOAT_EQ(runtime.stepped, 0.0001f);
}

TEST(ScriptParseDriver, LoadingScriptsByName) {
  eng::LogCapture log;
  testing_support::TempDir dir;
  // The content root is a subfolder of the temporary folder, which leaves room for outside.txt
  // next to it, on disk but out of the root.
  const auto root = dir.path() / "content";
  std::filesystem::create_directories(root / "maps");
  std::ofstream(root / "maps" / "a.txt") << "void f() { x = 1; }";
  // The bytes are the UTF-8 byte order mark, which the parser has to skip. The literal is split
  // because a hex escape takes in all hex digits that follow, and the "e" of enum is one.
  std::ofstream(root / "maps" / "bom.txt") << "\xEF\xBB\xBF" "enum E { A } static_var g = A;";
  std::ofstream(root / "maps" / "broken.txt") << "void f() {";
  std::ofstream(dir.path() / "outside.txt") << "void secret() { }";

  FakeTextSource source;
  source.setContentRoots({root});
  // The key is url, "|" and entry. A name is cut after ".class", and the entry keeps its leading
  // slash.
  source.http["http://host/pack.class|/dir/s.txt"] = "void h() { t = \"\xE9\"; }";

  ScriptParser p1;
  const auto a = p1.parseFile("maps/a.txt");
  ASSERT_TRUE(a);
  // The file keeps the name it was asked for, not the path on disk.
  EXPECT_EQ(a->fileName, "maps/a.txt");
  EXPECT_TRUE(a->findFunction("f"));

  ScriptParser p2;
  const auto bom = p2.parseFile("maps/bom.txt");
  ASSERT_TRUE(bom);
  EXPECT_EQ(bom->enums.size(), 1u);

  ScriptParser p3;
  EXPECT_EQ(p3.parseFile("maps/broken.txt"), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "ScriptParser error for maps/broken.txt -> MissingClosingCurlyBrace"));

  // Names that leave the content folders never read the disk; they go on to
  // the bundles, which do not have them (an empty file).
  const std::vector<std::string> outsideNames = {"../outside.txt", (dir.path() / "outside.txt").string(),
                                                 "maps/../../outside.txt"};
  for (const std::string& name : outsideNames) {
    ScriptParser p;
    const auto file = p.parseFile(name);
    ASSERT_TRUE(file) << name;
    // outside.txt defines one function, so a filled list would mean that it had been read.
    EXPECT_TRUE(file->funcs.empty()) << name;
  }
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "is not a name inside the content folders"));

  ScriptParser p4;
  const auto http = p4.parseFile("http://host/pack.class/dir/s.txt");
  ASSERT_TRUE(http);
  // The single byte outside ASCII has become "?".
  EXPECT_EQ(http->blocks[2]->buffer, "t = \"?\"");

  ScriptParser p5;
  // An http name that yields nothing is an error with a null file, unlike the missing bundle names
  // above, which give an empty one.
  EXPECT_EQ(p5.parseFile("http://host/no-bundle.txt"), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "ScriptParser error for http://host/no-bundle.txt"));

  source.bundles["pack.class/b.txt"] = "void b() { }";
  ScriptParser p6;
  EXPECT_TRUE(p6.parseFile("pack.class/b.txt")->findFunction("b"));
}

TEST(ScriptParseDriver, SafeContentNames) {
  struct Case {
    const char* name;
    bool safe;
  };
  // ".." is refused as a whole path part, with either kind of slash, but "a..b" is an ordinary
  // name. Absolute paths, drive letters, server paths and the empty name are refused too.
  const Case cases[] = {
      {"maps/a.txt", true}, {"a.txt", true},       {"pack.class/x/y.txt", true}, {"..", false},
      {"../a", false},      {"a/../../b", false},   {"a\\..\\b", false},          {"/etc/passwd", false},
      {"\\\\server\\x", false}, {"C:/x.txt", false}, {"", false},                {"a..b/c", true},
  };
  for (const Case& c : cases) EXPECT_EQ(isSafeContentName(c.name), c.safe) << c.name;
}

TEST(ScriptParseDriver, ValuesMadeWhileParsingOutliveTheParser) {
  std::shared_ptr<ScriptFile> file;
  {
    ScriptParser parser;
    // The parse-time context leaves the right side of "=" unresolved, so
    // g_alias holds a name that is read through the parser.
    file = parser.parseText("static_var g_a = 4; static_var g_alias = g_a;", "t.txt");
  }
  ASSERT_TRUE(file);
  // This returns the stored value as it is, here a reference to a name. getFloatValue then follows
  // g_a to 4, although the parser has been destroyed.
  const ValueRef alias = file->staticVars->getVariableInternal("g_alias");
  ASSERT_TRUE(alias);
  EXPECT_EQ(alias->type, ValueType::Variable);
  EXPECT_EQ(alias->getFloatValue(), 4.0f);

  // Two names that name each other must not recurse without end.
  ScriptParser cyclic;
  const auto loop = cyclic.parseText("static_var a = b; static_var b = a;", "t.txt");
  ASSERT_TRUE(loop);
  // Reading a leads to b and back to a; the chase ends with 0.
  EXPECT_EQ(loop->staticVars->getVariableInternal("a")->getFloatValue(), 0.0f);
}

}  // namespace
