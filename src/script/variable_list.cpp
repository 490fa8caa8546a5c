/*
 * Stores named script values in creation order and reads or writes them by plain name, by
 * "owner.member" path or by "$Name", which is looked up in the scene. The first used_ entries of
 * vars_ are the live variables; records after them are spares kept for reuse. Short lists are
 * scanned, and from kIndexFrom variables on index_ maps each name to its slot, so both must stay
 * in step. Reads start in getVariableInternal and follow members in readMemberChain; writes go
 * through setVariableInternal, which passes members of a held value to writeMember.
 */
#include "script/variable_list.h"

#include "engine/log.h"
#include "script/object_accessor.h"
#include "script/runtime_hooks.h"
#include "script/script_text.h"
#include "script/script_value.h"

#include <cmath>

namespace SVM {

namespace {

// The largest 32-bit number, passed as the slot hint when the caller remembers no slot.
constexpr std::uint32_t kNoHint = ~std::uint32_t{0};

// One handle shared by every list: a `$Name.member` access points it at the
// found script object just before asking it for the member.
SVMObjectAccessor& tempHackAccessor() {
  // Its target is whatever the last access left there, so setScriptObject must come before each
  // use.
  static const HandleRef accessor = makeRef<SVMObjectAccessor>();
  return *accessor;
}

// Each result is a new record, so changing it leaves the vector alone. For (3, 4, 0) sqrMagnitude
// is 25, magnitude 5 and normalized (0.6, 0.8, 0); a length of 0.00001 or less normalizes to zero,
// which avoids dividing by zero.
ValueRef vectorMember(const glm::vec3& v, std::string_view member) {
  if (member == "x") return ScriptValue::makeFloat(v.x);
  if (member == "y") return ScriptValue::makeFloat(v.y);
  if (member == "z") return ScriptValue::makeFloat(v.z);
  const float sqr = v.x * v.x + v.y * v.y + v.z * v.z;
  if (member == "magnitude") return ScriptValue::makeFloat(std::sqrt(sqr));
  if (member == "sqrMagnitude") return ScriptValue::makeFloat(sqr);
  if (member == "normalized") {
    const float length = std::sqrt(sqr);
    return ScriptValue::makeVector(length > 0.00001f ? v / length : glm::vec3(0.0f));
  }
  eng::logError("Unknown member of Vector3 {}", member);
  return nullptr;
}

}  // namespace

std::string ASTVariableValue::getStringValue() const { return value ? value->getStringValue() : "NULL"; }

ASTVariableList::ASTVariableList() = default;
ASTVariableList::~ASTVariableList() = default;

ASTVariableValue* ASTVariableList::getByIndex(int i) const {
  return (i >= 0 && i < Count()) ? vars_[static_cast<std::size_t>(i)].get() : nullptr;
}

ASTVariableValue& ASTVariableList::registerVariable(std::string_view name) {
  std::uint32_t hint = kNoHint;
  return registerVariable(name, hint);
}

// Gives the existing variable or takes the next slot, reusing a spare record there if one is left.
// Records are held by pointer, so a returned reference stays good when vars_ grows. The hint
// receives the slot of a new variable.
ASTVariableValue& ASTVariableList::registerVariable(std::string_view name, std::uint32_t& hint) {
  if (used_ > 0) {
    if (ASTVariableValue* existing = findVariable(name, hint)) return *existing;
  }
  if (used_ == vars_.size()) {
    if (vars_.capacity() == 0) vars_.reserve(kFirstRoom);
    vars_.push_back(std::make_unique<ASTVariableValue>());
  }
  ASTVariableValue& added = *vars_[used_];
  // A dropped variable's record often comes back under the same name.
  if (std::string_view(added.name) != name) added.name.assign(name);
  hint = used_++;
  // On reaching kIndexFrom the index is filled with every live variable, the new one included;
  // after that each new variable adds its own entry.
  if (used_ == kIndexFrom) {
    for (std::uint32_t i = 0; i < used_; ++i) index_.emplace(vars_[i]->name, i);
  } else if (used_ > kIndexFrom) {
    index_.emplace(added.name, hint);
  }
  return added;
}

// Records and their names stay as spares, so refilling the list needs few allocations. The index
// must be emptied too, or old names would still be found.
void ASTVariableList::clearForReuse() {
  if (!index_.empty()) index_.clear();
  // Values are released in creation order, as when the list is destroyed.
  for (std::uint32_t i = 0; i < used_; ++i) vars_[i]->value = nullptr;
  used_ = 0;
}

// Unlike clearForReuse, the variables stay registered: each is still found, holds no value and
// counts as false.
void ASTVariableList::clearValues() {
  for (std::uint32_t i = 0; i < used_; ++i) vars_[i]->value = nullptr;
}

ASTVariableValue* ASTVariableList::findVariable(std::string_view name) const {
  std::uint32_t hint = kNoHint;
  return findVariable(name, hint);
}

// Compares length, then first letter, then the rest, so most mismatches end early; the empty test
// guards n[0]. The hint changes only on a match.
ASTVariableValue* ASTVariableList::searchVariable(std::string_view name, std::uint32_t& hint) const {
  const std::size_t count = used_;
  if (count < kIndexFrom) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& n = vars_[i]->name;
      if (n.size() == name.size() && (n.empty() || (n[0] == name[0] && n.compare(1, n.npos, name.substr(1)) == 0))) {
        hint = static_cast<std::uint32_t>(i);
        return vars_[i].get();
      }
    }
    return nullptr;
  }
  const auto it = index_.find(name);
  if (it == index_.end()) return nullptr;
  hint = it->second;
  return vars_[it->second].get();
}

ValueRef ASTVariableList::getVariableInternal(std::string_view name, const ScriptThread* thread) const {
  if (name.empty()) return nullptr;
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    // A name that finds nothing still gives an object value, one without an object, rather than
    // null.
    if (name[0] == '$') return ScriptValue::makeScriptObject(getSVMObjectForGetterName(name.substr(1)));
    const ASTVariableValue* var = findVariable(name);
    return var ? var->value : nullptr;
  }

  // The chain is walked from the left: the value of each owner prefix, then
  // its member. (The same as splitting at the last "." and reading the owner
  // by these rules, without recursing once per ".".)
  ValueRef value;
  if (name[0] == '$') {
    // "$Name.member": the member of the found script object; nothing found
    // gives none without a message.
    const std::size_t next = name.find('.', dot + 1);
    // In "$Door.pos.x" the first dot is at 5 and the next at 9, so the member is "pos" and the
    // walk goes on from 9 with "x". If nothing was found, that further step logs the null owner.
    const std::string_view member = name.substr(dot + 1, next == std::string_view::npos ? next : next - dot - 1);
    if (const ObjectId found = getSVMObjectForGetterName(name.substr(1, dot - 1))) {
      SVMObjectAccessor& accessor = tempHackAccessor();
      accessor.setScriptObject(found);
      value = accessor.getPropertyValue(member);
    }
    dot = next;
  } else if (dot > 0) {
    const ASTVariableValue* var = findVariable(name.substr(0, dot));
    if (var) value = var->value;
  }
  return readMemberChain(std::move(value), name, dot, thread);
}

// Each dot marks the member to read next: "a.b.c" reads "b" of "a" at dot 1, then "c" of "a.b" at
// dot 3. A null owner stops the walk with an error, but a null result of the last member is simply
// returned. With no dot left the value comes back unchanged.
ValueRef ASTVariableList::readMemberChain(ValueRef value, std::string_view name, std::size_t dot,
                                          const ScriptThread* thread) {
  for (; dot != std::string_view::npos; dot = name.find('.', dot + 1)) {
    const std::size_t next = name.find('.', dot + 1);
    const std::string_view owner = name.substr(0, dot);
    const std::string_view member = name.substr(dot + 1, next == std::string_view::npos ? next : next - dot - 1);
    if (!value) {
      std::string message = fmt::format("getVariableInternal: {} is null (of {})", owner, member);
      ScriptRuntime* runtime = scriptRuntime();
      if (thread && runtime) message += " Check thread " + runtime->callStack(*thread);
      eng::logError("{}", message);
      return nullptr;
    }
    switch (value->type) {
      case ValueType::Vector3: value = vectorMember(value->vec3, member); break;
      case ValueType::SVMObject: value = value->valueGo ? value->valueGo->getPropertyValue(member) : nullptr; break;
      default:
        eng::logError("Owner is not an object, it's {}, can't get {}! See {}.", valueTypeName(value->type), member,
                      currentThreadInfoIfPossible());
        return nullptr;
    }
  }
  return value;
}

bool ASTVariableList::getVariableBoolean(std::string_view name, bool fallback, const ScriptThread* thread) const {
  const ValueRef v = getVariableInternal(name, thread);
  return v ? v->isTrue() : fallback;
}

int ASTVariableList::getVariableInteger(std::string_view name, int fallback, const ScriptThread* thread) const {
  const ValueRef v = getVariableInternal(name, thread);
  return v ? v->getIntValue() : fallback;
}

float ASTVariableList::getVariableFloat(std::string_view name, float fallback, const ScriptThread* thread) const {
  const ValueRef v = getVariableInternal(name, thread);
  return v ? v->getFloatValue() : fallback;
}

// Splits at the first dot only, so for "a.b.c" the owner "a" gets the member "b.c" whole. A plain
// name is created when missing, but a missing owner is not: that write is dropped without a
// message.
void ASTVariableList::setVariableInternal(std::string_view name, const ValueRef& value) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    registerVariable(name).value = value;
    return;
  }
  const std::string_view owner = name.substr(0, dot);
  const std::string_view member = name.substr(dot + 1);
  if (!owner.empty() && owner[0] == '$') {
    const ObjectId found = getSVMObjectForGetterName(owner.substr(1));
    if (!found) return;
    SVMObjectAccessor& accessor = tempHackAccessor();
    accessor.setScriptObject(found);
    accessor.setPropertyValue(member, value);
    return;
  }
  const ASTVariableValue* var = findVariable(owner);
  if (var && var->value) writeMember(*var->value, member, value);
}

// Changes the record in place, so every holder of it sees the new member. A null value writes 0
// into a vector; unknown vector members and other kinds of target are ignored.
void ASTVariableList::writeMember(ScriptValue& target, std::string_view member, const ValueRef& value) {
  if (target.type == ValueType::Vector3) {
    const float f = value ? value->getFloatValue() : 0.0f;
    if (member == "x") target.vec3.x = f;
    else if (member == "y") target.vec3.y = f;
    else if (member == "z") target.vec3.z = f;
  } else if (target.type == ValueType::SVMObject && target.valueGo) {
    target.valueGo->setPropertyValue(member, value);
  }
}

bool ASTVariableList::isVariableTrue(std::string_view name) const {
  const ASTVariableValue* var = findVariable(name);
  return var && var->value && var->value->isTrue();
}

// A variable that exists without a value is false; one that does not exist is neither true nor
// false. The name is matched whole, with no walk along dots.
bool ASTVariableList::isVariableFalse(std::string_view name) const {
  const ASTVariableValue* var = findVariable(name);
  return var && (!var->value || var->value->isFalse());
}

bool ASTVariableList::isVariableIntegerValue(std::string_view name, int number) const {
  const ASTVariableValue* var = findVariable(name);
  return var && var->value && var->value->getIntValue() == number;
}

std::string ASTVariableList::getVarsAsString() const {
  std::string out;
  for (std::size_t i = 0; i < used_; ++i) {
    if (i) out += ", ";
    out += vars_[i]->name + "=" + vars_[i]->getStringValue();
  }
  return out;
}

bool ASTVariableList::assertVariable(std::string_view name, float expected) const {
  const ASTVariableValue* var = findVariable(name);
  if (!var) {
    eng::logError("assertVariable: {} is not present at all, it should be {}", name, formatNumber(expected));
    return false;
  }
  const float actual = var->value ? var->value->getFloatValue() : 0.0f;
  if (std::fabs(actual - expected) <= 0.01f) return true;
  eng::logError("assertVariable: {} has wrong value, has {},  should be {}", name, formatNumber(actual),
                formatNumber(expected));
  return false;
}

// A variable without a value compares as the text "NULL"; a missing one fails without a message.
bool ASTVariableList::assertVariable(std::string_view name, std::string_view expected) const {
  const ASTVariableValue* var = findVariable(name);
  if (!var) return false;
  const std::string actual = var->getStringValue();
  if (actual == expected) return true;
  eng::logError("assertVariable: {} has wrong value, has {},  should be {}", name, actual, expected);
  return false;
}

// Registered script objects win over other scene objects of the same name, and active objects over
// inactive ones. The walk over the whole scene comes last because it costs the most.
ObjectId ASTVariableList::getSVMObjectForGetterName(std::string_view name) {
  SceneAccess* scene = sceneAccess();
  if (!scene) {
    eng::logWarning("No scene to look up the object {}", name);
    return {};
  }
  if (const ObjectId registered = scene->findFirstScriptObject(name)) return registered;
  ObjectId object = scene->findActiveObject(name);
  if (!object) object = FindIncludingInactive(name);
  if (!object) return {};
  bool copied = false;
  return scene->getSVMObject(object, copied);
}

// Depth first: a root and everything under it are searched before the next root, so a deep match
// under the first root beats a second root of that name.
ObjectId ASTVariableList::FindIncludingInactive(std::string_view name) {
  SceneAccess* scene = sceneAccess();
  if (!scene) return {};
  for (const ObjectId root : scene->rootObjects()) {
    if (scene->objectName(root) == name) return root;
    if (const ObjectId found = FindInChildrenIncludingInactive(root, name)) return found;
  }
  return {};
}

ObjectId ASTVariableList::FindInChildrenIncludingInactive(ObjectId object, std::string_view name) {
  SceneAccess* scene = sceneAccess();
  if (!scene) return {};
  for (const ObjectId child : scene->children(object)) {
    if (scene->objectName(child) == name) return child;
    if (const ObjectId found = FindInChildrenIncludingInactive(child, name)) return found;
  }
  return {};
}

}  // namespace SVM
