/*
 * Builds script values and carries out the script operators on them. A value is one record with a
 * type tag and separate fields for numbers, text, vectors and handles; the make functions set the
 * tag and the matching field, and the getters switch on the tag and give a neutral result, such as
 * 0 or empty text, when the kind does not fit. Objects and arrays share the SVMObject tag and are
 * reached through the accessor in valueGo. The operators accept empty references, and add may
 * return one of its operands instead of a new record.
 */
#include "script/script_value.h"

#include "engine/log.h"
#include "script/binary_stream.h"
#include "script/record_pool.h"
#include "script/runtime_hooks.h"
#include "script/script_text.h"

#include <cmath>
#include <limits>

namespace SVM {

namespace {

// A Variable value can name a variable holding another Variable value
// (static initialisers keep names unresolved); a cycle of those must not
// recurse without end.
int g_variableReadDepth = 0;

// Depths 0 to 31 may read on, so 32 reads can nest and the next one gives 0.
constexpr int kMaxVariableReadDepth = 32;

ValueRef makeValue(ValueType type) {
  ValueRef v = makeRef<ScriptValue>();
  v->type = type;
  return v;
}

// Converts: text is parsed, a Variable is followed, and a missing value counts as 0.
float floatOf(const ValueRef& v) { return v ? v->getFloatValue() : 0.0f; }
// Takes the number field as it stands, without parsing text or following a Variable. multiply and
// divide read their left side this way, and logicalNot its operand.
float storedFloatOf(const ValueRef& v) { return v ? v->valueFloat : 0.0f; }

bool isTrueOrNone(const ScriptValue* v) { return v && v->isTrue(); }

}  // namespace

namespace {

// Deletes the kept number records when the thread ends.
struct KeptNumbersCleaner {
  bool armed = false;
  ~KeptNumbersCleaner();
};
thread_local KeptNumbersCleaner t_keptCleaner;

}  // namespace

KeptNumbersCleaner::~KeptNumbersCleaner() { ScriptValue::dropKeptNumbers(); }

void ScriptValue::deleteRecord(ScriptValue* value) { delete value; }

void ScriptValue::armKeptNumbers() {
  // Writing the flag uses the thread-local object, which ensures that it exists on this thread and
  // that its destructor runs when the thread ends.
  t_keptCleaner.armed = true;
  keptState_ = kKeptAlive;
}

void ScriptValue::dropKeptNumbers() {
  // The state is changed before the first delete, and the loop lowers the count before it frees a
  // record, so the list never counts a record that is already freed.
  keptState_ = kKeptGone;
  while (kept_.count > 0) delete kept_.records[--kept_.count];
}

void* ScriptValue::operator new(std::size_t size) { return RecordPool<ScriptValue>::allocate(size); }

void ScriptValue::operator delete(void* p, std::size_t size) { RecordPool<ScriptValue>::release(p, size); }

const char* valueTypeName(ValueType type) {
  switch (type) {
    case ValueType::Null: return "Null";
    case ValueType::Float: return "Float";
    case ValueType::String: return "String";
    case ValueType::Variable: return "Variable";
    case ValueType::SVMObject: return "SVMObject";
    case ValueType::Vector3: return "Vector3";
    case ValueType::ScriptThread: return "ScriptThread";
    case ValueType::BinaryStream: return "BinaryStream";
  }
  // Reached only by a number that matches none of the cases above.
  return "Unknown";
}

ValueRef ScriptValue::makeNull() { return makeValue(ValueType::Null); }

ValueRef ScriptValue::makeFloat(float number) {
  if (kPoolRecords) {
    // An empty result means that no kept record is at hand, and a new one is built below. The type
    // is not set on this path, so a kept record must already be a Float.
    if (ScriptValue* kept = takeKeptNumber()) {
      // A kept record holds nothing but a number; only the vector may differ.
      kept->valueFloat = number;
      kept->vec3 = glm::vec3(0.0f);
      return ValueRef(kept);
    }
  }
  ValueRef v = makeValue(ValueType::Float);
  v->valueFloat = number;
  return v;
}

// Truth has no type of its own: it is the number 1 or 0, so adding two true results gives 2.
ValueRef ScriptValue::makeBool(bool truth) { return makeFloat(truth ? 1.0f : 0.0f); }

ValueRef ScriptValue::makeString(std::string text) { return makeKind(ValueType::String, std::move(text)); }

ValueRef ScriptValue::makeKind(ValueType kind, std::string text) {
  ValueRef v = makeValue(kind);
  v->valueString = std::move(text);
  return v;
}

// Stores the name and where to look it up, not the variable's content. getFloatValue does the
// lookup at each call and so sees later changes; without a source it gives 0.
ValueRef ScriptValue::makeVariable(std::string_view name, ASTInput* src) {
  ValueRef v = makeValue(ValueType::Variable);
  v->valueString = name;
  if (src) v->src = src->link();
  return v;
}

ValueRef ScriptValue::makeVector(const glm::vec3& vec) {
  ValueRef v = makeValue(ValueType::Vector3);
  v->vec3 = vec;
  return v;
}

ValueRef ScriptValue::makeThread(std::shared_ptr<ScriptThread> thread) {
  ValueRef v = makeValue(ValueType::ScriptThread);
  v->scriptThread = std::move(thread);
  return v;
}

ValueRef ScriptValue::makeStream(std::shared_ptr<ScriptBinaryStream> stream) {
  ValueRef v = makeValue(ValueType::BinaryStream);
  v->binaryStream = std::move(stream);
  return v;
}

// An empty id still makes a handle, so isFalse does not report the value as false the way it does
// a Null value.
ValueRef ScriptValue::makeScriptObject(ObjectId svmObject) {
  return makeHandle(makeRef<SVMObjectAccessor>(HandleTargetKind::ScriptObject, svmObject));
}

ValueRef ScriptValue::makeHandle(HandleRef handle) {
  ValueRef v = makeValue(ValueType::SVMObject);
  v->valueGo = std::move(handle);
  return v;
}

ValueRef ScriptValue::makeArray(std::vector<ValueRef> list) {
  return makeHandle(makeRef<SVMObjectAccessor>(std::move(list)));
}

ValueRef ScriptValue::makeEngineObject(ObjectId object) {
  // No object gives a Null value, while a missing scene gives a handle with an empty id. Callers
  // that test the result must expect both.
  if (!object) return makeNull();
  SceneAccess* scene = sceneAccess();
  if (!scene) {
    eng::logWarning("ScriptValue: no scene to find the script object of an object");
    return makeScriptObject({});
  }
  bool copied = false;
  const ObjectId svmObject = scene->getSVMObject(object, copied);
  if (copied) eng::logWarning("Unimplemented for PostProcessor-generated prefabs!");
  return makeScriptObject(svmObject);
}

// Differs from makeEngineObject only for an empty id: the result is then a handle without a target
// instead of a Null value.
ValueRef ScriptValue::makeTransform(ObjectId object) {
  return object ? makeEngineObject(object) : makeScriptObject({});
}

ValueRef ScriptValue::makeTarget(HandleTargetKind kind, ObjectId target) {
  return makeHandle(makeRef<SVMObjectAccessor>(kind, target));
}

float ScriptValue::getFloatValue() const {
  switch (type) {
    case ValueType::Float: return valueFloat;
    case ValueType::String: return parseNumberOrZero(valueString);
    case ValueType::Variable: {
      // If variable x holds a value naming y, and y one naming x, the reads alternate until the
      // limit is reached; the 0 from there is then passed back through every level.
      if (!src || g_variableReadDepth >= kMaxVariableReadDepth) return 0.0f;
      ++g_variableReadDepth;
      const ValueRef target = src->read(valueString);
      const float f = target ? target->getFloatValue() : 0.0f;
      --g_variableReadDepth;
      return f;
    }
    // Null, objects, vectors, threads and streams have no number and count as 0.
    default: return 0.0f;
  }
}

int ScriptValue::getIntValue() const {
  const float f = getFloatValue();
  // Outside the integer range (and not-a-number) gives the smallest integer,
  // as the processor's truncating conversion does.
  if (!(f > -2147483904.0f && f < 2147483648.0f)) return std::numeric_limits<int>::min();
  // The fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2. The lower bound tested above
  // is the next float below -2147483648, so that value itself still converts.
  return static_cast<int>(f);
}

std::string ScriptValue::getStringValue() const {
  switch (type) {
    case ValueType::Float: return formatNumber(valueFloat);
    case ValueType::String: return valueString;
    case ValueType::SVMObject:
      return "[Object=" + (valueGo ? valueGo->getStringShortName() : std::string("GenericSVMObject")) + "]";
    case ValueType::Vector3: return formatVector(vec3);
    // A Variable gives empty text here; unlike getFloatValue, this method does not look the
    // variable up.
    default: return {};
  }
}

// Text is false only when empty, so the text "0" is not false although the number 0 is. A Variable
// is judged by its name, not by what it holds. Null, vectors, threads and streams are always
// false.
bool ScriptValue::isFalse() const {
  switch (type) {
    case ValueType::Float: return isFalseNumber(valueFloat);
    case ValueType::String: return valueString.empty();
    case ValueType::Variable: return valueString.empty();
    case ValueType::SVMObject: return !valueGo;
    default: return true;
  }
}

bool ScriptValue::isNonNumericalString() const {
  float ignored = 0.0f;
  return type == ValueType::String && !tryParseNumber(valueString, ignored);
}

std::string ScriptValue::getVariableName() const { return type == ValueType::Variable ? valueString : std::string(); }

// For logs: the text abc gives ScriptValue[String,abc], and a Null value gives ScriptValue[Null].
std::string ScriptValue::ToString() const {
  const std::string head = std::string("ScriptValue[") + valueTypeName(type);
  switch (type) {
    case ValueType::Float:
    case ValueType::String:
    case ValueType::Vector3: return head + "," + getStringValue() + "]";
    case ValueType::SVMObject: return head + "," + (valueGo ? valueGo->ToString() : std::string("null")) + "]";
    default: return head + "]";
  }
}

// The fallback is used only when the reference is empty. A Null value that is present gives 0, not
// the fallback; the float and string versions choose the same way.
int ScriptValue::getIntSafe(const ValueRef& value, int fallback) { return value ? value->getIntValue() : fallback; }

float ScriptValue::getFloatSafe(const ValueRef& value, float fallback) {
  return value ? value->getFloatValue() : fallback;
}

std::string ScriptValue::getStringSafe(const ValueRef& value, std::string_view fallback) {
  return value ? value->getStringValue() : std::string(fallback);
}

void ScriptValue::setX(float x) {
  if (type == ValueType::Vector3) vec3.x = x;
}
void ScriptValue::setY(float y) {
  if (type == ValueType::Vector3) vec3.y = y;
}
void ScriptValue::setZ(float z) {
  if (type == ValueType::Vector3) vec3.z = z;
}

// Gives the origin when the value is neither a vector nor an object with a transform, or when
// there is no scene, so a caller cannot tell these cases from a real position at zero.
glm::vec3 ScriptValue::getVec3OrPosition() const {
  if (type == ValueType::Vector3) return vec3;
  const ObjectId transform = getTransform();
  SceneAccess* scene = sceneAccess();
  if (transform && scene) return scene->worldPosition(transform);
  return glm::vec3(0.0f);
}

// Returns true when the value is missing, not when a position was found. The position is written
// in both cases, as the origin if there is nothing better.
bool ScriptValue::resolveVec3(const ValueRef& value, glm::vec3& position) {
  position = glm::vec3(0.0f);
  if (!value) return true;
  position = value->getVec3OrPosition();
  return false;
}

ObjectId ScriptValue::resolveTransform(const ValueRef& value) { return value ? value->getTransform() : ObjectId{}; }

// Text is tried first as a colour name in any letter case, then as an HTML colour. A vector
// supplies red, green and blue with full alpha. Anything else is white.
glm::vec4 ScriptValue::getColor() const {
  const glm::vec4 white(1.0f);
  if (type == ValueType::String) {
    struct Named {
      const char* name;
      glm::vec4 colour;
    };
    static const Named kNames[] = {
        {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"blue", {0, 0, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"yellow", {1, 0.92156863f, 0.015686275f, 1}},
        {"white", {1, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"pink", {1, 0.25f, 0.5f, 1}},
    };
    for (const Named& n : kNames) {
      if (equalsIgnoreCase(valueString, n.name)) return n.colour;
    }
    glm::vec4 parsed;
    return tryParseHtmlColor(valueString, parsed) ? parsed : white;
  }
  if (type == ValueType::Vector3) return glm::vec4(vec3, 1.0f);
  return white;
}

// Text that already holds "::" is kept. Otherwise the file the caller is running in goes in front:
// run called from maps/a becomes maps/a::run. Without a caller or a runtime the file part stays
// empty, giving ::run.
std::string ScriptValue::getFullFunctionName(const ScriptThread* caller) const {
  const std::string text = getStringValue();
  if (text.empty() || text.find("::") != std::string::npos) return text;
  ScriptRuntime* runtime = scriptRuntime();
  const std::string file = (caller && runtime) ? runtime->innermostFileName(*caller) : std::string();
  return file + "::" + text;
}

// Changes this record in place, so everyone who shares the reference sees the new content. Text is
// extended, not calculated: "1" with amount 2 becomes "12", while the number 1 becomes 3.
void ScriptValue::addToValue(int amount) {
  if (type == ValueType::String) {
    valueString += std::to_string(amount);
  } else if (type == ValueType::Float) {
    valueFloat += static_cast<float>(amount);
  } else {
    eng::logWarning("addToValue: not handled for {}", valueTypeName(type));
  }
}

ObjectId ScriptValue::getSVMObject() const { return valueGo ? valueGo->getSVMObject() : ObjectId{}; }

ObjectId ScriptValue::getGameObject() const {
  return (type == ValueType::SVMObject && valueGo) ? valueGo->getGameObject() : ObjectId{};
}

ObjectId ScriptValue::getTransform() const {
  return (type == ValueType::SVMObject && valueGo) ? valueGo->getTransform() : ObjectId{};
}

ObjectId ScriptValue::getComponent(HandleTargetKind kind) const {
  return (type == ValueType::SVMObject && valueGo) ? valueGo->getComponent(kind) : ObjectId{};
}

bool ScriptValue::isMaterial() const { return type == ValueType::SVMObject && valueGo && valueGo->isMaterial(); }

std::shared_ptr<eng::Material> ScriptValue::getMaterial() const {
  return (type == ValueType::SVMObject && valueGo) ? valueGo->getMaterial() : nullptr;
}

std::shared_ptr<const eng::Shader> ScriptValue::getShader() const {
  return (type == ValueType::SVMObject && valueGo) ? valueGo->getShader() : nullptr;
}

std::shared_ptr<eng::Sprite> ScriptValue::getSprite() const {
  return (type == ValueType::SVMObject && valueGo) ? valueGo->getSprite() : nullptr;
}

std::shared_ptr<eng::Texture2D> ScriptValue::getTexture() const {
  return (type == ValueType::SVMObject && valueGo) ? valueGo->getTexture() : nullptr;
}

// Arrays carry the same type tag as objects, so the accessor has to be asked which of the two it
// holds.
bool ScriptValue::isArray() const { return type == ValueType::SVMObject && valueGo && valueGo->isArray(); }

int ScriptValue::getArraySize() const { return valueGo ? valueGo->getArraySize() : 0; }

// The index is passed on as given; without a handle the result is an empty reference, not a Null
// value.
ValueRef ScriptValue::getArrayElement(int index) const { return valueGo ? valueGo->getArrayElement(index) : nullptr; }

ValueRef ScriptValue::getRandomArrayElement() const { return valueGo ? valueGo->getRandomArrayElement() : nullptr; }

ObjectId ScriptValue::getArrayGameObject(int index) const {
  return valueGo ? valueGo->getArrayGameObject(index) : ObjectId{};
}

void ScriptValue::shuffleArray() {
  if (valueGo) valueGo->shuffleArray();
}

int ScriptValue::getStreamSize() const { return binaryStream ? binaryStream->getSize() : 0; }

int ScriptValue::getStreamPosition() const { return binaryStream ? binaryStream->getPosition() : 0; }

namespace {

// `==` on two operands, either of which may be missing (read as a Null value).
bool equalsCore(const ScriptValue* a, const ScriptValue* b) {
  const ValueType ta = a ? a->type : ValueType::Null;
  const ValueType tb = b ? b->type : ValueType::Null;
  // With an object on one side, the result is the truth of the other side; which object it is
  // plays no part.
  if (ta == ValueType::SVMObject) return isTrueOrNone(b);
  if (tb == ValueType::SVMObject) return isTrueOrNone(a);
  const bool aText = ta == ValueType::String, bText = tb == ValueType::String;
  // Text is compared as text if both sides are text or one of them is not a number. So "abc"
  // against 0 is unequal, where a numeric comparison would read "abc" as 0. The text "5" against
  // the number 5 goes on to the numeric test below.
  if ((aText && a->isNonNumericalString()) || (bText && b->isNonNumericalString()) || (aText && bText)) {
    return (a ? a->getStringValue() : std::string()) == (b ? b->getStringValue() : std::string());
  }
  return ScriptValue::numbersEqual(a ? a->getFloatValue() : 0.0f, b ? b->getFloatValue() : 0.0f);
}

}  // namespace

ValueRef ScriptValue::myEquals(const ValueRef& other) const {
  return makeBool(equalsCore(this, other.get()));
}

bool joinedTextFits(std::size_t size) {
  if (size <= kMaxJoinedTextBytes) return true;
  // Kept for the whole run, so a script that joins in a loop logs the refusal once, though each
  // oversized join is still refused.
  static bool told = false;
  if (!told) {
    told = true;
    eng::logError("script: a text of {} bytes was refused (at most {} bytes are joined; the left text stays)", size,
                  kMaxJoinedTextBytes);
  }
  return false;
}

ValueRef add(const ValueRef& a, const ValueRef& b) {
  // A missing side turns into the word NULL next to text. Otherwise the other operand is returned
  // itself, not a copy, so a later addToValue on the result changes that operand too. Two missing
  // sides give an empty reference.
  if (!a) {
    if (b && b->type == ValueType::String) return ScriptValue::makeString("NULL" + b->valueString);
    return b;
  }
  if (!b) {
    if (a->type == ValueType::String) return ScriptValue::makeString(a->valueString + "NULL");
    return a;
  }
  // A text on either side joins the texts (two vectors are never texts).
  if (a->type == ValueType::String || b->type == ValueType::String) {
    // Measured before anything is copied: a refused join costs nothing, and
    // gives the left value itself.
    const std::size_t leftSize = a->type == ValueType::String ? a->valueString.size() : 0;
    const std::size_t rightSize = b->type == ValueType::String ? b->valueString.size() : 0;
    if (!joinedTextFits(leftSize + rightSize)) return a;
    std::string text = a->getStringValue();
    // A left side that is not text has a known length only after its conversion, so the limit is
    // tested again. For 5 + "ab" the first test counts 2 bytes, and this one 3.
    if (!joinedTextFits(text.size() + rightSize)) return a;
    text += b->getStringValue();
    return ScriptValue::makeString(std::move(text));
  }
  if (a->isVec3() && b->isVec3()) return ScriptValue::makeVector(a->vec3 + b->vec3);
  return ScriptValue::makeFloat(a->valueFloat + b->valueFloat);
}

// Text is parsed here, not joined: "7" - 2 gives 5, whereas "7" + 2 gives "72". A missing side
// counts as 0.
ValueRef subtract(const ValueRef& a, const ValueRef& b) {
  if (a && b && a->isVec3() && b->isVec3()) return ScriptValue::makeVector(a->vec3 - b->vec3);
  return ScriptValue::makeFloat(floatOf(a) - floatOf(b));
}

// A vector on either side is scaled by the other side's number: (2, 4, 6) times 0.5 is (1, 2, 3)
// in both orders. The left side is tested first, and a second vector then counts as 0.
ValueRef multiply(const ValueRef& a, const ValueRef& b) {
  if (a && a->isVec3()) return ScriptValue::makeVector(a->vec3 * floatOf(b));
  if (b && b->isVec3()) return ScriptValue::makeVector(b->vec3 * floatOf(a));
  return ScriptValue::makeFloat(storedFloatOf(a) * floatOf(b));
}

// Only the left side can be a vector. Zero is not tested for: floating-point division then yields
// infinity or not-a-number, which getIntValue later turns into the smallest integer.
ValueRef divide(const ValueRef& a, const ValueRef& b) {
  if (a && a->isVec3()) return ScriptValue::makeVector(a->vec3 / floatOf(b));
  return ScriptValue::makeFloat(storedFloatOf(a) / floatOf(b));
}

ValueRef equals(const ValueRef& a, const ValueRef& b) { return ScriptValue::makeBool(equalsCore(a.get(), b.get())); }

ValueRef logicalNot(const ValueRef& a) {
  return ScriptValue::makeBool(ScriptValue::isFalseNumber(storedFloatOf(a)));
}

// Negates the 1 or 0 from equals, so the two operators cannot disagree and a change to equalsCore
// reaches both.
ValueRef notEquals(const ValueRef& a, const ValueRef& b) { return logicalNot(equals(a, b)); }

// These four comparisons work on numbers only: the texts "9" and "10" compare as 9 and 10, not by
// their letters, and a missing side counts as 0. If a side is not-a-number, all four give 0.
ValueRef less(const ValueRef& a, const ValueRef& b) { return ScriptValue::makeBool(floatOf(a) < floatOf(b)); }
ValueRef more(const ValueRef& a, const ValueRef& b) { return ScriptValue::makeBool(floatOf(a) > floatOf(b)); }
ValueRef lessEq(const ValueRef& a, const ValueRef& b) { return ScriptValue::makeBool(floatOf(a) <= floatOf(b)); }
ValueRef moreEq(const ValueRef& a, const ValueRef& b) { return ScriptValue::makeBool(floatOf(a) >= floatOf(b)); }

}  // namespace SVM
