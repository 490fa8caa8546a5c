#pragma once
// How built-ins read their arguments. Positions count from 0; an argument
// is absent when its expression gave no value. Each helper falls back to a
// default instead of failing.

#include "script/scene_access.h"
#include "script/script_value.h"

#include <glm/vec3.hpp>

#include <span>
#include <string>
#include <string_view>

namespace SVM::FunctionAccessors {

// The argument at the position, or none when it is missing or absent.
ValueRef argAt(std::span<const ValueRef> args, int position);
// True when the argument at the position exists and is present.
inline bool hasArg(std::span<const ValueRef> args, int position) { return argAt(args, position) != nullptr; }

// The value's text reading; "NULL" for an absent value.
std::string getStringValueSafe(const ValueRef& value);
// The text reading of the argument, or the default when it is missing or absent.
std::string getStringValueSafe(std::span<const ValueRef> args, int position, std::string_view fallback);
// The numeric reading of the argument; 0 when it is missing or absent.
float getFloatSafe(std::span<const ValueRef> args, int position);
// A vector's vector, else the world position of the object the argument
// stands for, else (0, 0, 0).
glm::vec3 getVec3Safe(std::span<const ValueRef> args, int position);
// The scene object the argument stands for, or none.
ObjectId getGameObjectSafe(std::span<const ValueRef> args, int position);

}  // namespace SVM::FunctionAccessors
