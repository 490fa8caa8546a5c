#pragma once
// Fakes for the script language tests: a small scene, property tables, an
// evaluation context with its own variables, and a few built-ins.

#include "script/ast_input.h"
#include "script/builtins.h"
#include "script/object_accessor.h"
#include "script/scene_access.h"
#include "script/script_value.h"
#include "script/variable_list.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace script_test {

// A scene of named objects in a tree. Each object can carry a script object
// (id = object id + 1000) whose properties live in a map.
class FakeScene : public SVM::SceneAccess {
 public:
  struct Object {
    std::string name;
    std::uint64_t parent = 0;
    bool active = true;
    bool hasScriptObject = false;
    glm::vec3 position{0.0f};
  };

  FakeScene();
  ~FakeScene() override;

  // Adds an object; parent 0 makes it a root. Gives its id.
  std::uint64_t add(const std::string& name, std::uint64_t parent = 0, bool active = true);
  // Registers the object's script object with the script manager.
  void registerScriptObject(std::uint64_t object);
  static SVM::ObjectId scriptObjectOf(std::uint64_t object) { return {object + 1000}; }

  std::map<std::uint64_t, Object> objects;
  std::vector<std::uint64_t> registered;
  std::vector<std::string> created;

  SVM::ObjectId findFirstScriptObject(std::string_view name) override;
  SVM::ObjectId findActiveObject(std::string_view name) override;
  std::vector<SVM::ObjectId> rootObjects() override;
  std::vector<SVM::ObjectId> children(SVM::ObjectId object) override;
  std::string objectName(SVM::ObjectId object) override;
  SVM::ObjectId getSVMObject(SVM::ObjectId object, bool& copied) override;
  SVM::ObjectId objectOf(SVM::HandleTargetKind kind, SVM::ObjectId target) override;
  SVM::ObjectId componentOf(SVM::ObjectId object, SVM::HandleTargetKind kind) override;
  glm::vec3 worldPosition(SVM::ObjectId object) override;
  SVM::ObjectId createObject(std::string_view name) override;

 private:
  std::uint64_t next_ = 1;
};

// Script object properties as a map; arrays answer "Count".
class FakeProperties : public SVM::PropertyProvider {
 public:
  FakeProperties();
  ~FakeProperties() override;
  SVM::ValueRef getPropertyValue(SVM::SVMObjectAccessor& handle, std::string_view name) override;
  SVM::ValueRef setPropertyValue(SVM::SVMObjectAccessor& handle, std::string_view name, const SVM::ValueRef& value) override;

  // (script object id, property name) -> value
  std::map<std::pair<std::uint64_t, std::string>, SVM::ValueRef> values;
  std::vector<std::string> writes;  // "id:name" of every write
};

// A bare evaluation context over its own variable list, calling built-ins.
class TestContext : public SVM::ASTInput {
 public:
  SVM::ValueRef runFunctionCall(std::string_view name, std::span<const SVM::ValueRef> values,
                                SVM::SVMFunctionCallType& callType) override;
  void setVariable(std::string_view name, const SVM::ValueRef& value) override;
  SVM::ValueRef getVariable(std::string_view name) override;
  SVM::ValueRef resolveVariable(const SVM::ValueRef& value) override;
  void setDelayedReturnTarget(const SVM::ValueRef& value) override;
  void processASTError() override { ++astErrors; }

  // Parses and evaluates one expression; none when it cannot be built.
  SVM::ValueRef eval(std::string_view text);
  float number(std::string_view name);
  std::string text(std::string_view name);

  SVM::ASTVariableList vars;
  std::vector<std::string> delayedTargets;
  int astErrors = 0;
};

// Registers sin, sqrt, asin, makeArray, getArrayElement and, for calls that
// start script functions, "startThread" (reports call type ScriptThread).
class TestBuiltins {
 public:
  TestBuiltins();
  ~TestBuiltins();
  int calls = 0;
};

}  // namespace script_test
