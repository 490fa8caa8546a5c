#pragma once
// A dynamic value of the script language. Values are shared by reference:
// a variable, an argument, a return value, an array element and a handle all
// hold the same record, and an in-place change (a vector member, addToValue)
// is seen by every holder. Operators always give a new record.

#include "script/ast_input.h"
#include "script/object_accessor.h"
#include "script/record_pool.h"
#include "script/ref_counted.h"
#include "script/value_type.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace SVM {

class ScriptThread;
class ScriptBinaryStream;

class ScriptValue final : public RefCounted {
 public:
  // Records are recycled through a per-thread free list: expressions make
  // one record per operation (not in sanitizer builds, which must see every
  // use after free).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  // The last reference is gone. A plain number record (a Float holding
  // nothing else) is kept whole for the next number made, so numbers skip
  // making and destroying the record's fields; any other record is deleted.
  // Not in sanitizer builds, which must see every use after free.
  static void releaseRecord(ScriptValue* value) {
    if (kPoolRecords && value->isBareNumber() && keepNumberRecord(value)) return;
    deleteRecord(value);
  }
  // Out of line, so the places that drop a reference stay small.
  [[gnu::noinline]] static void deleteRecord(ScriptValue* value);
  // Deletes the kept number records and keeps no more on this thread; run
  // when the thread ends.
  static void dropKeptNumbers();

  // Constructors, one per kind of argument.
  static ValueRef makeNull();
  static ValueRef makeFloat(float number);
  static ValueRef makeBool(bool truth);
  static ValueRef makeString(std::string text);
  static ValueRef makeKind(ValueType kind, std::string text);
  static ValueRef makeVariable(std::string_view name, ASTInput* src);
  static ValueRef makeVector(const glm::vec3& v);
  static ValueRef makeThread(std::shared_ptr<ScriptThread> thread);
  static ValueRef makeStream(std::shared_ptr<ScriptBinaryStream> stream);
  // An object value with a new handle on a script object (none allowed).
  static ValueRef makeScriptObject(ObjectId svmObject);
  static ValueRef makeHandle(HandleRef handle);
  static ValueRef makeArray(std::vector<ValueRef> list);
  // Null without an object; else an object value on the object's script
  // object (attached when missing).
  static ValueRef makeEngineObject(ObjectId object);
  // The same for a transform, except that a missing one gives an object
  // value with an empty handle.
  static ValueRef makeTransform(ObjectId object);
  // An object value on a new handle holding a component or engine thing.
  static ValueRef makeTarget(HandleTargetKind kind, ObjectId target);

  // Conversions.
  float getFloatValue() const;
  int getIntValue() const;
  std::string getStringValue() const;
  bool isFalse() const;
  bool isTrue() const { return !isFalse(); }
  bool isNonNumericalString() const;
  std::string getVariableName() const;
  std::string ToString() const;

  // The number rules of conversions and `==`, in single precision: a number
  // is false below 0.0001 (0.0001 itself is true), two numbers are equal
  // within 0.001.
  static bool isFalseNumber(float f) { return std::fabs(f) < kFalseBelow; }
  static bool numbersEqual(float a, float b) { return std::fabs(a - b) < kEqualWithin; }
  static constexpr float kFalseBelow = 0.0001f;
  static constexpr float kEqualWithin = 0.001f;

  static bool isNull(const ValueRef& value) { return !value || value->type == ValueType::Null; }
  static int getIntSafe(const ValueRef& value, int fallback);
  static float getFloatSafe(const ValueRef& value, float fallback);
  static std::string getStringSafe(const ValueRef& value, std::string_view fallback);

  // Vectors.
  const glm::vec3& getVec3() const { return vec3; }
  bool isVec3() const { return type == ValueType::Vector3; }
  void setX(float x);
  void setY(float y);
  void setZ(float z);
  glm::vec3 getVec3OrPosition() const;
  // Position is zero and, for a given value, its getVec3OrPosition; true
  // exactly when no value was given.
  static bool resolveVec3(const ValueRef& value, glm::vec3& position);
  static ObjectId resolveTransform(const ValueRef& value);

  glm::vec4 getColor() const;
  // A function path: the text when it holds "::", else the file of the
  // caller's innermost frame + "::" + the text.
  std::string getFullFunctionName(const ScriptThread* caller) const;
  void addToValue(int amount);

  // Object read-outs: none unless this is an object value.
  ObjectId getSVMObject() const;
  ObjectId getGameObject() const;
  ObjectId getTransform() const;
  ObjectId getComponent(HandleTargetKind kind) const;
  ObjectId getMeshRenderer() const { return getComponent(HandleTargetKind::MeshRenderer); }
  ObjectId getText() const { return getComponent(HandleTargetKind::Text); }
  ObjectId getImage() const { return getComponent(HandleTargetKind::Image); }
  ObjectId getButton() const { return getComponent(HandleTargetKind::Button); }
  // The held thing of these kinds (never one found on an object), or none.
  std::shared_ptr<eng::Material> getMaterial() const;
  std::shared_ptr<const eng::Shader> getShader() const;
  std::shared_ptr<eng::Sprite> getSprite() const;
  std::shared_ptr<eng::Texture2D> getTexture() const;
  bool isMaterial() const;

  // Arrays.
  bool isArray() const;
  int getArraySize() const;
  ValueRef getArrayElement(int index) const;
  ValueRef getRandomArrayElement() const;
  ObjectId getArrayGameObject(int index) const;
  void shuffleArray();

  // Streams.
  bool isBinaryStream() const { return type == ValueType::BinaryStream && binaryStream != nullptr; }
  ScriptBinaryStream* getBinaryStream() const { return binaryStream.get(); }
  int getStreamSize() const;
  int getStreamPosition() const;

  // `==`: always a Float 1 or 0.
  ValueRef myEquals(const ValueRef& other) const;

  // Fields, in the record's order.
  std::shared_ptr<ScriptThread> scriptThread;
  std::shared_ptr<ScriptBinaryStream> binaryStream;
  ValueType type = ValueType::Null;
  float valueFloat = 0.0f;
  std::string valueString;
  glm::vec3 vec3{0.0f};
  HandleRef valueGo;
  // The context that made a Variable value; the variable is read through it.
  RefPtr<ContextLink> src;

 private:
  bool isBareNumber() const {
    return type == ValueType::Float && !src && !valueGo && !scriptThread && !binaryStream && valueString.empty();
  }
  // False when the store of kept number records is full or gone (thread end).
  static bool keepNumberRecord(ScriptValue* value) {
    if (keptState_ != kKeptAlive) {
      if (keptState_ == kKeptGone) return false;
      armKeptNumbers();
    }
    KeptNumbers& kept = kept_;
    if (kept.count >= kKeptNumbers) return false;
    kept.records[kept.count++] = value;
    return true;
  }
  static ScriptValue* takeKeptNumber() {
    KeptNumbers& kept = kept_;
    return kept.count > 0 ? kept.records[--kept.count] : nullptr;
  }
  static void armKeptNumbers();

  // Number records kept whole after their last reference went, per thread.
  // Trivially destructible, so reaching it costs no per-access check; a
  // cleaner deletes the kept records when the thread ends.
  static constexpr std::uint32_t kKeptNumbers = 1024;
  struct KeptNumbers {
    ScriptValue* records[kKeptNumbers];
    std::uint32_t count;
  };
  enum KeptState { kKeptNotMade = 0, kKeptAlive = 1, kKeptGone = 2 };
  static inline thread_local KeptNumbers kept_{};
  static inline thread_local int keptState_ = kKeptNotMade;
};

// The longest text a script can make by joining texts (`+`, `+=`): a join
// that would pass it gives the left value unchanged (the record itself),
// with one error logged for the run, so a script that doubles a text in a
// loop cannot take the game's memory or time.
inline constexpr std::size_t kMaxJoinedTextBytes = 16u << 20;
// Whether a text of `size` bytes may be made by a join; logs the first refusal.
bool joinedTextFits(std::size_t size);

// Operators of the language; each gives a new value, except `+` with a
// missing operand, which gives the other operand itself, and `+` of texts
// too long together, which gives the left operand itself.
ValueRef add(const ValueRef& a, const ValueRef& b);
ValueRef subtract(const ValueRef& a, const ValueRef& b);
ValueRef multiply(const ValueRef& a, const ValueRef& b);
ValueRef divide(const ValueRef& a, const ValueRef& b);
ValueRef equals(const ValueRef& a, const ValueRef& b);
ValueRef notEquals(const ValueRef& a, const ValueRef& b);
ValueRef less(const ValueRef& a, const ValueRef& b);
ValueRef more(const ValueRef& a, const ValueRef& b);
ValueRef lessEq(const ValueRef& a, const ValueRef& b);
ValueRef moreEq(const ValueRef& a, const ValueRef& b);
ValueRef logicalNot(const ValueRef& a);

}  // namespace SVM
