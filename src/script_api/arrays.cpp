// Array built-ins. A script array is an object value whose handle holds a
// list of values; arrays are shared by reference, so a change through one
// value is seen through every value that holds the same list.
#include "engine/log.h"
#include "engine/random.h"
#include "script/object_accessor.h"
#include "script_api/alive.h"
#include "script_api/args.h"
#include "script_api/handles.h"
#include "script_api/registry.h"

#include <string>
#include <vector>

namespace SVM::FunctionAccessors {
namespace {

// Sizes and indexes go back to scripts as floats, which hold every whole number exactly only up to
// 16777216.
ValueRef number(float v) { return ScriptValue::makeFloat(v); }

// The list of an array value, or null.
std::vector<ValueRef>* listOf(const ValueRef& value) {
  if (!value || !value->isArray()) return nullptr;
  // Points at the handle's own list and not at a copy, so a change made through it needs no store
  // back into the value.
  return &value->valueGo->list();
}

// Signed, so that a script's index of -1 can be compared with it directly; against an unsigned
// size the -1 would turn into a huge number.
int count(const std::vector<ValueRef>& list) { return static_cast<int>(list.size()); }

// The list of the first argument, or null after the handler's error.
std::vector<ValueRef>* firstArray(const char* handler, Args args) {
  // A missing argument and a value of another kind both come back as null here and share one
  // message; handlers that word the two cases differently call listOf themselves.
  std::vector<ValueRef>* list = listOf(argAt(args, 0));
  if (!list) eng::logError("{}: first argument should be an array", handler);
  return list;
}

// Copies the references and not the values behind them, so the new array shares its elements with
// whoever passed them. Absent arguments keep their place as empty elements, and a call without
// arguments makes an empty array.
ValueRef Function_makeArray(ScriptThread*, Args args) {
  return ScriptValue::makeArray(std::vector<ValueRef>(args.begin(), args.end()));
}

ValueRef Function_getSize(ScriptThread*, Args args) {
  const ValueRef v = argAt(args, 0);
  if (!v) {
    eng::logWarning("Function_getSize: requires one argument (stream )");
    return {};
  }
  if (v->isArray()) return number(static_cast<float>(v->getArraySize()));
  if (v->isBinaryStream()) return number(static_cast<float>(v->getStreamSize()));
  // A value that is neither an array nor a stream gives no value and no message.
  return {};
}

ValueRef Function_getArrayElement(ScriptThread*, Args args) {
  const ValueRef v = argAt(args, 0);
  if (!v) {
    eng::logError("Function_getArrayElement: first argument is NULL");
    return {};
  }
  const std::vector<ValueRef>* list = listOf(v);
  if (!list) {
    eng::logError("Function_getArrayElement: first argument should be an array");
    return {};
  }
  if (!hasArg(args, 1)) return {};
  const int index = args[1]->getIntValue();
  // With 3 elements, indexes 0 to 2 are read; -1 and 3 give no value without a message, so a
  // script can run past the end to find it.
  if (index < 0 || index >= count(*list)) return {};
  return (*list)[static_cast<std::size_t>(index)];
}

ValueRef Function_setArrayElement(ScriptThread*, Args args) {
  // The new value is tested by count alone: an absent third argument passes and empties the
  // element, while an absent array or index ends the call before anything is logged.
  if (!hasArg(args, 0) || !hasArg(args, 1) || args.size() < 3) return {};
  std::vector<ValueRef>* list = firstArray("Function_setArrayElement", args);
  if (!list) return {};
  const int index = args[1]->getIntValue();
  // Writing never grows the list. With 3 elements, index 3 is refused with an error; adding there
  // is the work of insertToArray or addToArrayEnd.
  if (index < 0 || index >= count(*list)) {
    eng::logError("setArrayElement: SVM array index out of range ({}) while size is {}", index, count(*list));
    return {};
  }
  (*list)[static_cast<std::size_t>(index)] = args[2];
  return {};
}

ValueRef Function_addToArrayEnd(ScriptThread*, Args args) {
  // Only the place of the second argument is required, so an absent value is appended as an empty
  // element.
  if (!hasArg(args, 0) || args.size() < 2) return {};
  if (std::vector<ValueRef>* list = firstArray("Function_addToArrayEnd", args)) list->push_back(args[1]);
  return {};
}

ValueRef Function_addToArrayFront(ScriptThread*, Args args) {
  if (!hasArg(args, 0) || args.size() < 2) return {};
  // Moves every present element up by one: an index a script kept from before the call now names
  // the element that stood one place earlier.
  if (std::vector<ValueRef>* list = firstArray("Function_addToArrayFront", args)) list->insert(list->begin(), args[1]);
  return {};
}

ValueRef Function_insertToArray(ScriptThread*, Args args) {
  if (!hasArg(args, 0) || !hasArg(args, 1) || args.size() < 3) return {};
  std::vector<ValueRef>* list = firstArray("Function_insertToArray", args);
  if (!list) return {};
  const int index = args[1]->getIntValue();
  // The size itself is a legal position here, unlike in setArrayElement: with 3 elements, index 3
  // appends, while 4 is ignored without a message.
  if (index < 0 || index > count(*list)) return {};
  list->insert(list->begin() + index, args[2]);
  return {};
}

ObjectId transformOf(const ValueRef& v) { return v ? v->getTransform() : ObjectId{}; }

// Removes every match and not just the first. Elements are compared by the transform they stand
// for, not by the language's "==" that findArrayElement uses for plain values.
ValueRef Function_removeFromArray(ScriptThread*, Args args) {
  // An absent value to remove has no effect (it would match every element without a scene object).
  if (!hasArg(args, 0) || !hasArg(args, 1)) return {};
  std::vector<ValueRef>* list = firstArray("Function_removeFromArray", args);
  if (!list) return {};
  // Elements without a live scene object all share the empty transform.
  const ObjectId target = transformOf(args[1]);
  // Going from the back keeps the positions still to be visited unchanged. With matches at 1 and
  // 2, erasing 2 leaves 1 where it was; a forward walk would erase 1 and then step over the match
  // that slid into its place.
  for (int i = count(*list) - 1; i >= 0; --i) {
    if (transformOf((*list)[static_cast<std::size_t>(i)]) == target) list->erase(list->begin() + i);
  }
  return {};
}

// Edits the shared list in place and answers nothing; the elements that stay keep their order.
ValueRef Function_removeDeadOrNullGameObjectsFromArray(ScriptThread*, Args args) {
  const ValueRef v = argAt(args, 0);
  if (!v) {
    eng::logError("Function_removeDeadOrNullGameObjectsFromArray: first argument is NULL");
    return {};
  }
  std::vector<ValueRef>* list = listOf(v);
  if (!list) {
    eng::logError("Function_removeDeadOrNullGameObjectsFromArray: first argument should be an array");
    return {};
  }
  // Keeps every element that still stands for a scene object that is no dead
  // character; the rest (absent values, destroyed objects, dead characters,
  // values that are no object) go.
  std::erase_if(*list, [](const ValueRef& e) { return !isLiveObject(sceneObjectOf(e)); });
  return {};
}

// Object values match when they stand for the same thing: the same scene
// object, or the same handle (arrays, materials). Other values compare
// under the language's "==".
bool sameElement(const ValueRef& element, const ValueRef& value) {
  // Both references are read without a test, so the caller must pass present values;
  // findArrayElement skips empty elements and turns an absent value away before it gets here.
  const bool elementIsObject = element->type == ValueType::SVMObject;
  const bool valueIsObject = value->type == ValueType::SVMObject;
  if (elementIsObject || valueIsObject) {
    // An object never matches a plain value, so the "==" at the end only ever compares two plain
    // values.
    if (!elementIsObject || !valueIsObject) return false;
    if (element->valueGo == value->valueGo) return true;
    const ObjectId a = element->getGameObject();
    // The test of a matters: two different handles that stand for no scene object both give an
    // empty id and would otherwise count as the same element.
    return a && a == value->getGameObject();
  }
  return element->myEquals(value)->isTrue();
}

// Searches from the front and answers the first match: looking for 7 in 5, 7, 7 gives 1. A search
// that finds nothing gives -1, while a refused call gives no value, so a script can tell the two
// apart.
ValueRef Function_findArrayElement(ScriptThread*, Args args) {
  if (args.size() != 2) {
    eng::logError("Function_findArrayElement: requirse two arguments");
    return {};
  }
  if (!args[0]) {
    eng::logError("Function_findArrayElement: first argument is NULL");
    return {};
  }
  const std::vector<ValueRef>* list = listOf(args[0]);
  if (!list) {
    eng::logError("Function_findArrayElement: first argument should be an array, it's {}!", args[0]->ToString());
    return {};
  }
  // An absent value is no value to look for (it would equal an element 0).
  if (!args[1]) return {};
  for (int i = 0; i < count(*list); ++i) {
    const ValueRef& e = (*list)[static_cast<std::size_t>(i)];
    if (e && sameElement(e, args[1])) return number(static_cast<float>(i));
  }
  return number(-1.0f);
}

// Checks of clampArrayIndex and wrapArrayIndex; the list, or null after the error.
const std::vector<ValueRef>* indexArgs(const char* handler, Args args) {
  // Each failing branch logs its own message and falls through to the one null return. A list
  // coming back therefore also proves that args[1] is present, which both callers rely on when
  // they read the index.
  if (args.size() != 2) {
    eng::logError("{}: requirse two arguments", handler);
  } else if (!args[0]) {
    eng::logError("{}: first argument is NULL", handler);
  } else if (!args[1]) {
    eng::logError("{}: 2nd argument is NULL", handler);
  } else if (const std::vector<ValueRef>* list = listOf(args[0])) {
    return list;
  } else {
    eng::logError("{}: first argument should be an array", handler);
  }
  return nullptr;
}

ValueRef Function_clampArrayIndex(ScriptThread*, Args args) {
  const std::vector<ValueRef>* list = indexArgs("Function_clampArrayIndex", args);
  if (!list) return {};
  const int n = count(*list);
  const int index = args[1]->getIntValue();
  // An empty array has no valid index, and the formula below would turn a negative index into 0,
  // hence the fixed -1. With 3 elements, -2 gives 0, 1 stays 1 and 5 gives 2.
  if (n == 0) return number(-1.0f);
  return number(static_cast<float>(index < 0 ? 0 : (index >= n ? n - 1 : index)));
}

ValueRef Function_wrapArrayIndex(ScriptThread*, Args args) {
  const std::vector<ValueRef>* list = indexArgs("Function_wrapArrayIndex", args);
  if (!list) return {};
  const int n = count(*list);
  const int index = args[1]->getIntValue();
  // Leaving the range at one end lands on the other end, however far the index went; this is no
  // modulo. With 3 elements, -1 and -5 both give 2, and 3 and 7 both give 0.
  if (index < 0) return number(static_cast<float>(n - 1));
  if (index >= n) return number(0.0f);
  return number(static_cast<float>(index));
}

ValueRef Function_radomizeArrayOrder(ScriptThread*, Args args) {
  if (args.empty()) {
    eng::logError("Function_radomizeArrayOrder - first argument is required");
    return {};
  }
  if (!args[0]) {
    eng::logError("Function_radomizeArrayOrder - first argument is NULL");
    return {};
  }
  if (!args[0]->isArray()) {
    eng::logError("Function_radomizeArrayOrder - first argument is not an array");
    return {};
  }
  // Shuffles in place and hands back the same value, so the script's own array changes too and the
  // result is no separate copy.
  args[0]->shuffleArray();
  return args[0];
}

ValueRef Function_chooseRandomly(ScriptThread*, Args args) {
  // Two or more arguments are the candidates themselves, so an array among them is picked whole;
  // only a lone array is looked into below. An absent argument can be picked as well and then
  // gives no value.
  if (args.size() >= 2) return args[static_cast<std::size_t>(eng::random().rangeInt(0, static_cast<int>(args.size())))];
  const ValueRef v = argAt(args, 0);
  if (!v) return {};
  if (v->isArray()) return v->getRandomArrayElement();
  return v;
}

ValueRef Function_arrayToStrings(ScriptThread*, Args args) {
  const ValueRef v = argAt(args, 0);
  if (!v) return {};
  std::string joined;
  // A present value that is no array leaves the text empty, while an absent one has already ended
  // the call without a value. Empty elements are written out: a, an empty element and b give "a,
  // NULL, b".
  if (const std::vector<ValueRef>* list = listOf(v)) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (i) joined += ", ";
      joined += getStringValueSafe((*list)[i]);
    }
  }
  return ScriptValue::makeString(std::move(joined));
}

}  // namespace

// The keys are what a handler is found by, so their spelling has to stay as it is,
// Function_radomizeArrayOrder included. Assigning to a key that is already there replaces the
// earlier handler.
void addArrayHandlers(HandlerTable& t) {
  t["Function_makeArray"] = &Function_makeArray;
  t["Function_getSize"] = &Function_getSize;
  t["Function_getArrayElement"] = &Function_getArrayElement;
  t["Function_setArrayElement"] = &Function_setArrayElement;
  t["Function_addToArrayEnd"] = &Function_addToArrayEnd;
  t["Function_addToArrayFront"] = &Function_addToArrayFront;
  t["Function_insertToArray"] = &Function_insertToArray;
  t["Function_removeFromArray"] = &Function_removeFromArray;
  t["Function_removeDeadOrNullGameObjectsFromArray"] = &Function_removeDeadOrNullGameObjectsFromArray;
  t["Function_findArrayElement"] = &Function_findArrayElement;
  t["Function_clampArrayIndex"] = &Function_clampArrayIndex;
  t["Function_wrapArrayIndex"] = &Function_wrapArrayIndex;
  t["Function_radomizeArrayOrder"] = &Function_radomizeArrayOrder;
  t["Function_chooseRandomly"] = &Function_chooseRandomly;
  t["Function_arrayToStrings"] = &Function_arrayToStrings;
}

}  // namespace SVM::FunctionAccessors
