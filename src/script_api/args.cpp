/*
 * Reads single arguments by position; the typed readers all go through argAt, so a list that is
 * too short and an absent value end in the same default.
 */
#include "script_api/args.h"

namespace SVM::FunctionAccessors {

ValueRef argAt(std::span<const ValueRef> args, int position) {
  // With two arguments, positions 0 and 1 are read and 2 gives none. The sign is tested first, so
  // the cast only sees values it can hold.
  if (position < 0 || static_cast<std::size_t>(position) >= args.size()) return {};
  return args[static_cast<std::size_t>(position)];
}

std::string getStringValueSafe(const ValueRef& value) { return value ? value->getStringValue() : "NULL"; }

std::string getStringValueSafe(std::span<const ValueRef> args, int position, std::string_view fallback) {
  const ValueRef value = argAt(args, position);
  return value ? value->getStringValue() : std::string(fallback);
}

float getFloatSafe(std::span<const ValueRef> args, int position) {
  const ValueRef value = argAt(args, position);
  return value ? value->getFloatValue() : 0.0f;
}

glm::vec3 getVec3Safe(std::span<const ValueRef> args, int position) {
  const ValueRef value = argAt(args, position);
  return value ? value->getVec3OrPosition() : glm::vec3(0.0f);
}

ObjectId getGameObjectSafe(std::span<const ValueRef> args, int position) {
  const ValueRef value = argAt(args, position);
  return value ? value->getGameObject() : ObjectId{};
}

}  // namespace SVM::FunctionAccessors
