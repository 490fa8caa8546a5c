#pragma once
// An ordered list of named script variables with the member and `$Name`
// rules. Used for call-frame locals, file statics, script objects' user
// properties and the global stores.
//
// Reading splits a dotted name at its last ".", writing at its first:
// `a.b.c` is read as member c of (member b of a) and written by handing
// "b.c" to a's handle. A `$Name` read always looks up the scene object.

#include "script/record_pool.h"
#include "script/ref_counted.h"
#include "script/scene_access.h"
#include "script/script_value.h"
#include "script/string_map.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace SVM {

class ScriptThread;

struct ASTVariableValue {
  static void* operator new(std::size_t size) { return RecordPool<ASTVariableValue>::allocate(size); }
  static void operator delete(void* p, std::size_t size) { RecordPool<ASTVariableValue>::release(p, size); }

  std::string name;
  ValueRef value;  // shared with whoever else holds it; may be none
  // The value's text, or "NULL" without a value.
  std::string getStringValue() const;
};

class ASTVariableList : public RefCounted {
 public:
  ASTVariableList();
  ~ASTVariableList();
  ASTVariableList(const ASTVariableList&) = delete;
  ASTVariableList& operator=(const ASTVariableList&) = delete;

  int Count() const { return static_cast<int>(used_); }
  ASTVariableValue* getByIndex(int i) const;
  ASTVariableValue& registerVariable(std::string_view name);
  ASTVariableValue* findVariable(std::string_view name) const;
  // The same, trying first the position in `hint`, which is set to where the
  // name was found. Variables are never removed or reordered, so a hint that
  // names the same variable is always right.
  ASTVariableValue* findVariable(std::string_view name, std::uint32_t& hint) const {
    if (hint < used_) {
      ASTVariableValue* guess = vars_[hint].get();
      const std::string& n = guess->name;
      const std::size_t size = n.size();
      if (size == name.size() && size > 0 && n[0] == name[0] && (size == 1 || n.compare(1, size, name.substr(1)) == 0)) {
        return guess;
      }
    }
    return searchVariable(name, hint);
  }
  ASTVariableValue& registerVariable(std::string_view name, std::uint32_t& hint);
  void reserve(std::size_t count) { vars_.reserve(count); }
  // Drops every variable (their values are released) but keeps the records
  // for the next variables made, so a list used over and over (a call
  // frame's locals) stops allocating.
  void clearForReuse();
  // Releases every value (in creation order) but keeps the variables, for a
  // call frame that runs the same function again: its names come back in
  // the same places. A variable without a value reads, and is written,
  // like a missing one everywhere a frame's locals are reached; only
  // Count, hasVariableNamed and the listing tell them apart.
  void clearValues();
  bool hasVariableNamed(std::string_view name) const { return findVariable(name) != nullptr; }
  bool isVariableSet(std::string_view name) const { return findVariable(name) != nullptr; }

  // The thread, when given, only adds its call stack to error messages.
  ValueRef getVariableInternal(std::string_view name, const ScriptThread* threadOnlyForInfo = nullptr) const;
  bool getVariableBoolean(std::string_view name, bool fallback, const ScriptThread* thread = nullptr) const;
  int getVariableInteger(std::string_view name, int fallback, const ScriptThread* thread = nullptr) const;
  float getVariableFloat(std::string_view name, float fallback, const ScriptThread* thread = nullptr) const;
  void setVariableInternal(std::string_view name, const ValueRef& value);

  // The member chain of a dotted name read from the value of its first
  // segment, which ends at `dot` (the rules of getVariableInternal).
  static ValueRef readMemberChain(ValueRef value, std::string_view name, std::size_t dot,
                                  const ScriptThread* threadOnlyForInfo);
  // Writes the member (the whole text after the owner's ".") of an owner's
  // value: a vector's x, y or z, or an object's property; nothing else.
  static void writeMember(ScriptValue& owner, std::string_view member, const ValueRef& value);

  // Plain variables of this list only; false when the variable does not exist.
  bool isVariableTrue(std::string_view name) const;
  bool isVariableFalse(std::string_view name) const;
  bool isVariableIntegerValue(std::string_view name, int number) const;

  // "name=value, name=value" in creation order.
  std::string getVarsAsString() const;

  // Self-test helpers: log and give false on a missing or wrong variable.
  bool assertVariable(std::string_view name, float expected) const;
  bool assertVariable(std::string_view name, std::string_view expected) const;

  // The script object a `$` name (without the "$") stands for, or none.
  static ObjectId getSVMObjectForGetterName(std::string_view name);
  static ObjectId FindIncludingInactive(std::string_view name);
  static ObjectId FindInChildrenIncludingInactive(ObjectId object, std::string_view name);

 private:
  // Lists are searched in order while small; a name index is kept once a
  // list grows past kIndexFrom variables.
  static constexpr std::size_t kIndexFrom = 16;
  // Room made for a list's first variables at once.
  static constexpr std::size_t kFirstRoom = 4;
  ASTVariableValue* searchVariable(std::string_view name, std::uint32_t& hint) const;
  // The variables are the first used_ records; the records after them
  // belong to dropped variables (without values) and are taken again by
  // the next variables made.
  std::vector<std::unique_ptr<ASTVariableValue>> vars_;
  std::uint32_t used_ = 0;
  TextMap<std::uint32_t> index_;  // name -> position in vars_
};

}  // namespace SVM
