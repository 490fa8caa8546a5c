// Binary streams (their byte layouts, reads past the end) and log lines,
// run through the interpreter; the headless script command prints them.

#include "builtin_fixture.h"

#include "script/script_command.h"
#include "support/temp_dir.h"

#include <fstream>

namespace script_api_test {
namespace {

struct Layout {
  const char* writes;  // statements on a new stream s
  // Decimal text of each byte in stream order, as printf shows it, so a byte of 44 is the string
  // "44".
  std::vector<std::string> bytes;
};

// Integers go low byte first, so -2 gives 254, 255, 255, 255. A byte keeps its low eight bits: 300
// - 256 = 44. Strings end in a zero byte, and the two-byte é becomes a single 63. Seeking past the
// end and writing fills the gap with zeros; a seek to -1 leaves the position alone, so the 6 lands
// after the integer.
const Layout kLayouts[] = {
    {"writeInt(s, 1); writeStr(s, \"ab\");", {"1", "0", "0", "0", "97", "98", "0"}},
    {"writeByte(s, 300);", {"44"}},
    {"writeByte(s, -1);", {"255"}},
    {"writeFloat(s, 1);", {"0", "0", "128", "63"}},
    {"writeInt(s, -2);", {"254", "255", "255", "255"}},
    {"writeStr(s, \"\");", {"0"}},
    {"writeStr(s, \"\xC3\xA9!\");", {"63", "33", "0"}},
    {"writeInt(s, 7); seek(s, 10); writeByte(s, 1);", {"7", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1"}},
    {"writeInt(s, 0); seek(s, 1); writeByte(s, 9);", {"0", "9", "0", "0"}},
    {"writeInt(s, 5); seek(s, -1); writeByte(s, 6);", {"5", "0", "0", "0", "6"}},
};

using Streams = BuiltinTest;

TEST_F(Streams, ByteLayouts) {
  for (const Layout& l : kLayouts) {
    // The size is taken before the rewind and bounds the loop, so no read passes the end and adds
    // a NULL line.
    EXPECT_EQ(run(std::string("s = createBinaryStream(); ") + l.writes +
                  " n = getSize(s); seek(s, 0); i = 0; while (i < n) { printf(readByte(s)); i += 1; }"),
              l.bytes)
        << l.writes;
  }
}

TEST_F(Streams, ReadsBackWhatWasWritten) {
  // The integer takes 4 bytes and "ab" with its zero 3, hence 7. Reading both returns to 7, where
  // the new byte and float bring the size to 12. The last readByte finds nothing and leaves the
  // position at 12.
  EXPECT_EQ(run("s = createBinaryStream(); writeInt(s, 1); writeStr(s, \"ab\"); printf(getSize(s)); "
                "printf(getPosition(s)); seek(s, 0); printf(readInt(s)); printf(readStr(s)); "
                "writeByte(s, -1); writeFloat(s, 2.5); seek(s, 7); printf(readByte(s)); printf(readFloat(s)); "
                "printf(readByte(s)); printf(getPosition(s)); printf(size(s));"),
            (std::vector<std::string>{"7", "7", "1", "ab", "255", "2.5", "NULL", "12", "12"}));
}

TEST_F(Streams, ReadsPastTheEndGiveNoValue) {
  // Two bytes are too few for an integer, and no zero ends the string. Both failed reads leave the
  // position at 0, so readByte still gets 97.
  EXPECT_EQ(run("s = createBinaryStream(); writeByte(s, 97); writeByte(s, 98); seek(s, 0); printf(readInt(s)); "
                "printf(readStr(s)); printf(getPosition(s)); printf(readByte(s)); printf(getPosition(s)); "
                "printf(readFloat(createBinaryStream()));"),
            (std::vector<std::string>{"NULL", "NULL", "0", "97", "1", "NULL"}));
}

TEST_F(Streams, PositionOfAnObjectIsItsWorldPosition) {
  eng::Object* crate = engine.createObject("Crate");
  crate->setPosition({1, 2, 3});
  SVM::ScriptManager::getSVMObject(crate);
  EXPECT_EQ(run("printf(getPosition($Crate)); printf(getPosition(5));"),
            (std::vector<std::string>{"(1.00, 2.00, 3.00)", "NULL"}));
}

using LogLines = BuiltinTest;

TEST_F(LogLines, OneLinePerArgumentAtTheLevelOfTheBuiltIn) {
  // The abs() without arguments yields NULL, which still gets its own line, while printf() logs
  // none. The final "after" shows that fatalError does not end the thread.
  run("printf(\"a\", abs()); printf2(1.5); printf3(\"c\"); warning(\"w\"); error(\"e\"); fatalError(\"x\"); "
      "consolePrintf(\"hidden\"); printf(); printf(\"after\");");
  std::vector<std::pair<eng::LogLevel, std::string>> lines;
  for (const auto& e : log.entries()) lines.emplace_back(e.level, e.message);
  using L = eng::LogLevel;
  const std::vector<std::pair<eng::LogLevel, std::string>> expected = {
      {L::Info, "[SVM]: a"},        {L::Info, "[SVM]: NULL"},   {L::Info, "[SVM2]: 1.5"},
      {L::Info, "[SVM3]: c"},       {L::Warning, "[SVM]: w"},   {L::Error, "[SVM]: e"},
      {L::Error, "[SVM ERROR] : x"}, {L::Info, "[SVM]: after"},
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(LogLines, TheScriptCommandPrintsTheLinesOfASampleScript) {
  testing_support::TempDir dir;
  const auto path = dir.path() / "sample.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the command opens it.
  std::ofstream(path) << "void main() { printf(\"hello \" + 1); delay_frames(2); printf(toUpper(\"done\")); }\n";
  EXPECT_EQ(SVM::runScriptCommand(engine, {path.string(), "", 100}), 0);
  EXPECT_EQ(printed(), (std::vector<std::string>{"hello 1", "DONE"}));
}

}  // namespace
}  // namespace script_api_test
