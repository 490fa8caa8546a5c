#pragma once
#include <cstdint>

namespace SVM {

// Kind of a script value. The numbers are stable.
enum class ValueType : std::int32_t {
  Null = 0,
  Float = 1,
  String = 2,
  Variable = 3,
  SVMObject = 4,
  Vector3 = 5,
  ScriptThread = 6,
  BinaryStream = 7,
};

const char* valueTypeName(ValueType type);

// What an evaluated call did.
enum class SVMFunctionCallType : std::int32_t {
  None = 0,
  Failed = 1,
  BuiltInFunction = 2,
  ScriptThread = 3,
};

}  // namespace SVM
