/*
 * Holds the parts of a parsed script and answers lookups on them. addBlock fills the file's list,
 * and functions point into those blocks; numberLocals gives parameters and plain names their
 * slots, leaving out the static variables, which belong to the file as a whole.
 * startFirstFunctionOn hands the file to the script run time as a new thread. Lookups by index or
 * name return null or false when nothing fits.
 */
#include "script/script_file.h"

#include "engine/log.h"
#include "script/runtime_hooks.h"
#include "script/script_value.h"

namespace SVM {

const char* parseResultName(ParseResult result) {
  switch (result) {
    case ParseResult::Ok: return "Ok";
    case ParseResult::GenericError: return "GenericError";
    case ParseResult::NotSet: return "NotSet";
    case ParseResult::MissingClosingCurlyBrace: return "MissingClosingCurlyBrace";
    case ParseResult::MissingOpenCurlyBrace: return "MissingOpenCurlyBrace";
    case ParseResult::EndOfFileInsideQuote: return "EndOfFileInsideQuote";
    case ParseResult::EnumHeaderMissingBrace: return "EnumHeaderMissingBrace";
    case ParseResult::UnexpectedEndOfFileInEnum: return "UnexpectedEndOfFileInEnum";
  }
  return "GenericError";
}

bool ScriptFunction::isBlockType(int i, BlockType type) const { return getBlockOnlyIf(i, type) != nullptr; }

// Takes an index that may lie outside the function, so a caller can probe the neighbour of a
// block, such as one past the last, and get null.
ScriptBlock* ScriptFunction::getBlockOnlyIf(int i, BlockType type) const {
  if (i < 0 || i >= static_cast<int>(blocks.size())) return nullptr;
  ScriptBlock* b = blocks[static_cast<std::size_t>(i)];
  return b->type == type ? b : nullptr;
}

const std::string& ScriptFunction::getFileName() const { return ownerFile->fileName; }

void ScriptFunction::addArgument(std::string type, std::string argName) {
  // Worked out here, before argName is moved from in the next line, so that later code need not
  // search the name for a dot again.
  const bool plainName = argName.find('.') == std::string::npos;
  args.push_back({std::move(argName), std::move(type), plainName});
}

std::string ScriptFunction::getFQFN() const { return getFileName() + "::" + name; }

// Needs the arguments and blocks in place. Parameters are added before the trees are bound, which
// gives them the lowest slots and lets the bodies refer to slots that already exist.
void ScriptFunction::numberLocals() {
  const ASTVariableList* statics = ownerFile ? ownerFile->staticVars.get() : nullptr;
  fileId = ownerFile ? ownerFile->uniqueFileID : 0;
  for (ScriptFunctionArgument& arg : args) {
    const bool isStatic = statics && statics->hasVariableNamed(arg.name);
    arg.slot = (isSlotName(arg.name) && !isStatic) ? locals.add(arg.name) : kNoSlot;
  }
  // With parameters a, s, b where s is a static of the file, the slots are 0, kNoSlot, 1; the
  // count stops at s and is 1, so b is not set by its position.
  slotsInOrder = 0;
  while (slotsInOrder < args.size() && args[slotsInOrder].slot == slotsInOrder) ++slotsInOrder;
  for (ScriptBlock* block : blocks) {
    // A for header's parts in the order of the text: start, condition, step.
    for (ScriptAST* ast : {block->ast_for_startOperand.get(), block->ast.get(), block->ast_for_postOperation.get()}) {
      if (ast) ast->bindLocals(this, locals, statics);
    }
  }
}

void ScriptEnum::addValue(std::string valueLabel, int index) { vals.push_back({std::move(valueLabel), index}); }

const ScriptEnumValue* ScriptEnum::findValue(std::string_view valueLabel) const {
  for (const ScriptEnumValue& v : vals) {
    if (v.label == valueLabel) return &v;
  }
  return nullptr;
}

// Ids count up from 1, which leaves 0 for a function that is not yet numbered or has no file.
ScriptFile::ScriptFile(std::string name)
    : uniqueFileID(++uniqueIndexer), staticVars(makeRef<ASTVariableList>()), fileName(std::move(name)) {}

ScriptFile::~ScriptFile() = default;

ScriptBlock& ScriptFile::addBlock(BlockType type, std::string text, int line, int level) {
  // The list holds pointers, so growing it moves no block: the raw pointers kept by functions and
  // jump links, and the reference returned here, stay valid.
  auto& block = blocks.emplace_back(std::make_unique<ScriptBlock>());
  block->type = type;
  block->buffer = std::move(text);
  block->line = line;
  block->level = level;
  return *block;
}

ScriptFunction* ScriptFile::findFunction(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const auto& f : funcs) {
    if (f->name == name) return f.get();
  }
  return nullptr;
}

ScriptFunction* ScriptFile::getFunction(int i) const {
  return (i >= 0 && i < static_cast<int>(funcs.size())) ? funcs[static_cast<std::size_t>(i)].get() : nullptr;
}

bool ScriptFile::isBlock(int i, BlockType type) const {
  return i >= 0 && i < static_cast<int>(blocks.size()) && blocks[static_cast<std::size_t>(i)]->type == type;
}

// Enums are searched in order, so an earlier one wins when two share a label. A value of index 3
// comes back as "3" with kind Float.
std::string ScriptFile::resolveConstant(std::string_view name, ValueType& kind) {
  for (const ScriptEnum& e : enums) {
    if (const ScriptEnumValue* v = e.findValue(name)) {
      kind = ValueType::Float;
      return std::to_string(v->index);
    }
  }
  kind = ValueType::String;
  return std::string(name);
}

bool ScriptFile::assertStaticVariable(std::string_view name, float number) const {
  return staticVars->assertVariable(name, number);
}

bool ScriptFile::assertStaticVariable(std::string_view name, std::string_view text) const {
  return staticVars->assertVariable(name, text);
}

void ScriptFile::printStaticVariablesList() const {
  eng::logInfo("Static variables of {}", fileName);
  for (int i = 0; i < staticVars->Count(); ++i) {
    const ASTVariableValue* v = staticVars->getByIndex(i);
    eng::logInfo("Var - {} value {}", v->name, v->getStringValue());
  }
}

std::string ScriptFile::getStaticVarsString() const { return staticVars ? staticVars->getVarsAsString() : ""; }

std::shared_ptr<ScriptThread> ScriptFile::startFirstFunctionOn(ObjectId object, bool bImmediateRunOnce,
                                                               std::span<const ValueRef> args, int argsOfs) {
  if (funcs.empty()) {
    eng::logWarning("Given file {} has no functions!", fileName);
    return nullptr;
  }
  ScriptRuntime* runtime = scriptRuntime();
  if (!runtime) {
    eng::logError("No script manager to run {}", funcs.front()->getFQFN());
    return nullptr;
  }
  // lock() yields null for a file that no shared_ptr owns, where shared_from_this would throw.
  const std::shared_ptr<ScriptFile> self = weak_from_this().lock();
  if (!self) {
    eng::logError("Script file {} is not shared and cannot run", fileName);
    return nullptr;
  }
  std::shared_ptr<ScriptThread> thread = runtime->runScriptFileOn(object, self, *funcs.front());
  if (thread) {
    runtime->setArguments(*thread, args, argsOfs);
    // Comes after the arguments, since the update may already run blocks that read them; the step
    // of 0.0001 lets almost no time pass.
    if (bImmediateRunOnce) runtime->updateThread(*thread, 0.0001f);
  }
  return thread;
}

}  // namespace SVM
