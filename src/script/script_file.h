#pragma once
// A parsed script file: its flat block list (which owns the blocks), the
// functions that share it, its enums and its static variables. Files do not
// change after parsing, except for the values of their static variables.

#include "script/ast_input.h"
#include "script/local_slots.h"
#include "script/ref_counted.h"
#include "script/scene_access.h"
#include "script/script_block.h"
#include "script/variable_list.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SVM {

class ScriptFile;
class ScriptThread;

enum class ParseResult : std::int32_t {
  Ok = 0,
  GenericError = 1,
  NotSet = 2,
  MissingClosingCurlyBrace = 3,
  MissingOpenCurlyBrace = 4,
  EndOfFileInsideQuote = 5,
  EnumHeaderMissingBrace = 6,
  UnexpectedEndOfFileInEnum = 7,
};

const char* parseResultName(ParseResult result);

struct ScriptFunctionArgument {
  std::string name;
  std::string type;  // read but never used
  // Known to hold no "." (set by addArgument).
  bool plainName = false;
  // The parameter's local slot, set when the file is linked; kNoSlot for a
  // name that has none (a static of the file, "$x", a member "a.b").
  std::uint32_t slot = kNoSlot;
};

class ScriptFunction {
 public:
  bool isBlockType(int i, BlockType type) const;
  ScriptBlock* getBlockOnlyIf(int i, BlockType type) const;
  const std::string& getFileName() const;
  void addArgument(std::string type, std::string name);
  // fileName + "::" + name
  std::string getFQFN() const;
  // Numbers the locals once the header is read and the blocks linked: the
  // parameters, then every other plain name of the blocks' trees in the
  // order they appear; names of the file's statics get no slot.
  void numberLocals();
  // Decides how the block loop runs each block (after numberLocals).
  void planBlocks();

  ScriptFile* ownerFile = nullptr;
  // The unique id of the owner file, set with the locals (0 before).
  int fileId = 0;
  std::vector<ScriptBlock*> blocks;  // starting with the header block
  std::string name;                  // empty when the header is faulty
  std::vector<ScriptFunctionArgument> args;
  // The local names, numbered when the file is linked (parameters first).
  FunctionLocals locals;
  // How many parameters come first whose slot is their own position (set
  // with the locals): a call sets those by their position.
  std::uint32_t slotsInOrder = 0;
};

struct ScriptEnumValue {
  std::string label;
  int index = 0;
};

class ScriptEnum {
 public:
  void addValue(std::string label, int index);
  void addValue(std::string label) { addValue(std::move(label), getLastIndex() + 1); }
  int getLastIndex() const { return vals.empty() ? -1 : vals.back().index; }
  const ScriptEnumValue* findValue(std::string_view label) const;

  std::string label;  // not set by the parser
  std::vector<ScriptEnumValue> vals;
};

class ScriptFile : public ScriptConstantResolver, public std::enable_shared_from_this<ScriptFile> {
 public:
  explicit ScriptFile(std::string fileName);
  ~ScriptFile() override;
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  ScriptBlock& addBlock(BlockType type, std::string text, int line, int level);
  // The first function of that exact name; a function with a faulty header
  // has no name and is never found.
  ScriptFunction* findFunction(std::string_view name) const;
  ScriptFunction* getFunction(int i) const;
  bool isBlock(int i, BlockType type) const;

  // The file's enum values: kind Float and the index as text for the first
  // enum value of that label, else kind String and the name itself.
  std::string resolveConstant(std::string_view name, ValueType& kind) override;

  bool assertStaticVariable(std::string_view name, float number) const;
  bool assertStaticVariable(std::string_view name, std::string_view text) const;
  void printStaticVariablesList() const;
  std::string getStaticVarsString() const;

  // Starts the first function as a new thread on the object through the
  // script run time; none when the file has no functions or nothing ran.
  std::shared_ptr<ScriptThread> startFirstFunctionOn(ObjectId object, bool bImmediateRunOnce,
                                                     std::span<const ValueRef> args, int argsOfs);

  static inline int uniqueIndexer = 0;
  int uniqueFileID = 0;
  std::vector<ScriptEnum> enums;
  std::vector<std::unique_ptr<ScriptBlock>> blocks;
  std::vector<std::unique_ptr<ScriptFunction>> funcs;
  RefPtr<ASTVariableList> staticVars;
  std::string fileName;
  ObjectId textAsset;  // recorded by the script manager
};

}  // namespace SVM
