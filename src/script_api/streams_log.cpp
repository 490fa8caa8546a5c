// Binary-stream built-ins (a little-endian byte buffer built and read field
// by field) and the log built-ins that write script text to the log.
#include "engine/log.h"
#include "script/binary_stream.h"
#include "script_api/args.h"
#include "script_api/registry.h"

#include <algorithm>
#include <cstdint>

namespace SVM::FunctionAccessors {
namespace {

// A reader needs exactly one present stream argument.
bool checkStreamReadArgs(Args args) { return args.size() == 1 && args[0] && args[0]->isBinaryStream(); }
// A writer (and seek) needs exactly two present arguments, the first a stream.
bool checkStreamWriteArgs(Args args) {
  // The size test comes first because the later terms index args[0] and args[1]; both must be
  // present before isBinaryStream() is asked.
  return args.size() == 2 && args[0] && args[1] && args[0]->isBinaryStream();
}

// Gives the stream to write to, or null after logging the caller's message. Callers need only test
// the pointer; the second argument is then known to be present as well.
ScriptBinaryStream* writable(const char* message, Args args) {
  if (checkStreamWriteArgs(args)) return args[0]->getBinaryStream();
  eng::logWarning("{}", message);
  return nullptr;
}

// The reading counterpart of writable(). It checks the arguments only, so each reader still has to
// ask hasBytes() before it takes anything from the stream.
ScriptBinaryStream* readable(const char* message, Args args) {
  if (checkStreamReadArgs(args)) return args[0]->getBinaryStream();
  eng::logWarning("{}", message);
  return nullptr;
}

// True when the stream holds `count` more bytes at its position.
bool hasBytes(const ScriptBinaryStream& s, int count) { return s.getPosition() + count <= s.getSize(); }

// Every call makes a new stream and hands it to the script value through a shared pointer.
ValueRef Function_createBinaryStream(ScriptThread*, Args) {
  return ScriptValue::makeStream(std::make_shared<ScriptBinaryStream>());
}

ValueRef Function_writeByte(ScriptThread*, Args args) {
  if (auto* s = writable("Function_writeByte: requires two arguments (stream and byte)", args)) {
    // Keeps the low eight bits, so 300 is written as 44 and -1 as 255. The step through an
    // unsigned type gives negative numbers a defined bit pattern for the mask.
    s->WriteByte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(args[1]->getIntValue()) & 0xFFu));
  }
  return {};
}

ValueRef Function_writeInt(ScriptThread*, Args args) {
  if (auto* s = writable("Function_writeInt: requires two arguments (stream and va)", args)) {
    s->WriteInt(args[1]->getIntValue());
  }
  return {};
}

ValueRef Function_writeFloat(ScriptThread*, Args args) {
  if (auto* s = writable("Function_writeFloat: requires two arguments (stream and va)", args)) {
    s->WriteFloat(args[1]->getFloatValue());
  }
  return {};
}

ValueRef Function_writeStr(ScriptThread*, Args args) {
  if (auto* s = writable("Function_writeStr: requires two arguments (stream and va)", args)) {
    s->WriteStr(args[1]->getStringValue());
  }
  return {};
}

ValueRef Function_seek(ScriptThread*, Args args) {
  if (auto* s = writable("Function_seek: requires two arguments (stream and va)", args)) {
    const int position = args[1]->getIntValue();
    // A negative position is dropped without a message and the stream stays where it was.
    if (position >= 0) s->seek(position);
  }
  return {};
}

ValueRef Function_readByte(ScriptThread*, Args args) {
  auto* s = readable("Function_readByte: requires argument (stream)", args);
  // The null test has to stand before hasBytes(), which dereferences the stream. A stream with too
  // few bytes left gives no value, without a log line and without moving the position.
  if (!s || !hasBytes(*s, 1)) return {};
  return ScriptValue::makeFloat(static_cast<float>(s->ReadByte()));
}

ValueRef Function_readInt(ScriptThread*, Args args) {
  auto* s = readable("Function_readInt: requires argument (stream)", args);
  if (!s || !hasBytes(*s, 4)) return {};
  // Integers reach the script as floats, which hold whole numbers exactly only up to 16777216; a
  // stored 16777217 comes back as 16777216.
  return ScriptValue::makeFloat(static_cast<float>(s->ReadInt()));
}

ValueRef Function_readFloat(ScriptThread*, Args args) {
  auto* s = readable("Function_readFloat: requires argument (stream)", args);
  if (!s || !hasBytes(*s, 4)) return {};
  return ScriptValue::makeFloat(s->ReadFloat());
}

ValueRef Function_readStr(ScriptThread*, Args args) {
  auto* s = readable("Function_readStr: requires argument (stream)", args);
  if (!s || !hasBytes(*s, 1)) return {};
  // A text without its 0 byte before the end is no text.
  const auto& bytes = s->getMemoryStream();
  // Searches from the current position to the end of the buffer for the closing 0. The hasBytes()
  // test above must come first, since it rules out a start beyond the last byte. On failure the
  // position is unchanged.
  if (std::find(bytes.begin() + s->getPosition(), bytes.end(), std::uint8_t{0}) == bytes.end()) return {};
  return ScriptValue::makeString(s->ReadStr());
}

// One script name serves two kinds of value: a stream answers with its byte offset as a number, an
// object with a vector. A present value of another kind gives nothing and logs nothing.
ValueRef Function_getPosition(ScriptThread*, Args args) {
  if (args.size() != 1 || !args[0]) {
    eng::logWarning("Function_getPosition: requires one argument (stream or transform)");
    return {};
  }
  const ValueRef& v = args[0];
  if (v->isBinaryStream()) return ScriptValue::makeFloat(static_cast<float>(v->getStreamPosition()));
  if (v->type == ValueType::SVMObject && v->getTransform()) return ScriptValue::makeVector(v->getVec3OrPosition());
  return {};
}

// --- log lines ---------------------------------------------------------------------

enum class Level { Info, Warning, Error };

// Writes one log line per argument, so a call without arguments logs nothing. The level is a
// template parameter, which leaves a single log call in each instance.
template <Level L>
void writeLines(const char* prefix, Args args) {
  for (const ValueRef& v : args) {
    const std::string line = getStringValueSafe(v);
    // The script's text is passed as an argument and not as the format, so braces in it are
    // printed as they are.
    if constexpr (L == Level::Info) eng::logInfo("{}{}", prefix, line);
    if constexpr (L == Level::Warning) eng::logWarning("{}{}", prefix, line);
    if constexpr (L == Level::Error) eng::logError("{}{}", prefix, line);
  }
}

ValueRef Function_printf(ScriptThread*, Args args) {
  writeLines<Level::Info>("[SVM]: ", args);
  return {};
}
// Differs from printf only in its prefix, which lets a reader of the log tell the channels apart.
ValueRef Function_printf2(ScriptThread*, Args args) {
  writeLines<Level::Info>("[SVM2]: ", args);
  return {};
}
ValueRef Function_printf3(ScriptThread*, Args args) {
  writeLines<Level::Info>("[SVM3]: ", args);
  return {};
}
ValueRef Function_warning(ScriptThread*, Args args) {
  writeLines<Level::Warning>("[SVM]: ", args);
  return {};
}
ValueRef Function_error(ScriptThread*, Args args) {
  writeLines<Level::Error>("[SVM]: ", args);
  return {};
}
// Logs at the same level as error, under its own prefix, and then returns normally to the caller.
ValueRef Function_fatalError(ScriptThread*, Args args) {
  writeLines<Level::Error>("[SVM ERROR] : ", args);
  return {};
}
ValueRef Function_consolePrintf(ScriptThread*, Args args) {
  // There is no console: the joined text goes nowhere.
  std::string joined;
  // The arguments are still converted to text here, although the result is dropped.
  for (const ValueRef& v : args) joined += getStringValueSafe(v);
  return {};
}

}  // namespace

// The keys must match the handler names of the fixed list letter for letter. They are string
// literals, so the table's string views stay valid for the whole run. A name assigned twice would
// keep the later handler.
void addStreamLogHandlers(HandlerTable& t) {
  t["Function_createBinaryStream"] = &Function_createBinaryStream;
  t["Function_writeByte"] = &Function_writeByte;
  t["Function_writeInt"] = &Function_writeInt;
  t["Function_writeFloat"] = &Function_writeFloat;
  t["Function_writeStr"] = &Function_writeStr;
  t["Function_seek"] = &Function_seek;
  t["Function_readByte"] = &Function_readByte;
  t["Function_readInt"] = &Function_readInt;
  t["Function_readFloat"] = &Function_readFloat;
  t["Function_readStr"] = &Function_readStr;
  t["Function_getPosition"] = &Function_getPosition;
  t["Function_printf"] = &Function_printf;
  t["Function_printf2"] = &Function_printf2;
  t["Function_printf3"] = &Function_printf3;
  t["Function_warning"] = &Function_warning;
  t["Function_error"] = &Function_error;
  t["Function_fatalError"] = &Function_fatalError;
  t["Function_consolePrintf"] = &Function_consolePrintf;
}

}  // namespace SVM::FunctionAccessors
