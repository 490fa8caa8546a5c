#pragma once
// The evaluation context of expression trees, and the resolver that turns
// names into constants while a tree is built.

#include "script/ref_counted.h"
#include "script/value_type.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace SVM {

class ScriptValue;
using ValueRef = RefPtr<ScriptValue>;
class ASTInput;
class ScriptFile;
class FrameScope;
class ScriptFunction;
struct ASTNode;
struct CallSiteCache;

// What a Variable value reads its variable through. It outlives the context
// that made it: when the context goes away, reads give nothing, or read the
// statics of the file the context handed over (a parser hands over its file;
// held weakly, since the file's statics may hold such values).
class ContextLink : public RefCounted {
 public:
  ContextLink();
  ~ContextLink();
  ValueRef read(std::string_view name) const;

 private:
  friend class ASTInput;
  ASTInput* input_ = nullptr;
  std::weak_ptr<ScriptFile> orphanFile_;
};

class ASTInput {
 public:
  ASTInput();
  virtual ~ASTInput();
  ASTInput(const ASTInput&) = delete;
  ASTInput& operator=(const ASTInput&) = delete;

  // Calls the function with the argument values; reports what the call did.
  virtual ValueRef runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                                   SVMFunctionCallType& callType) = 0;
  // The same for a call node of a tree, which may remember where it found
  // its function; contexts without script functions use runFunctionCall.
  virtual ValueRef runSiteCall(std::string_view name, CallSiteCache& site, std::span<const ValueRef> values,
                               SVMFunctionCallType& callType);
  virtual void setVariable(std::string_view name, const ValueRef& value) = 0;
  virtual ValueRef getVariable(std::string_view name) = 0;
  // For a Variable value the current value of the variable it names; any
  // other value unchanged.
  virtual ValueRef resolveVariable(const ValueRef& value) = 0;
  // The result of the script function just started goes to this variable.
  virtual void setDelayedReturnTarget(const ValueRef& value) = 0;
  // The same for a plain name of a tree of the function `owner` (none for a
  // tree of no function). Contexts that keep the node itself override this
  // to skip making the Variable value.
  virtual void setDelayedReturnNode(const ASTNode& node, const ScriptFunction* owner);
  virtual void processASTError() = 0;

  // resolveVariable of a Variable value of that name. Contexts whose
  // resolveVariable is a plain read override this to skip making the value.
  virtual ValueRef resolveName(std::string_view name);

  // The frame scope that getVariable, setVariable and resolveName of a plain
  // name (no ".", no leading "$") read and write directly, for contexts that
  // do nothing more for such names; none otherwise. Lets the evaluator reach
  // a variable without going through the name-based calls.
  virtual FrameScope* directScope() { return nullptr; }

  const RefPtr<ContextLink>& link() const { return link_; }

 protected:
  // Values made by this context read this file's statics once it is gone.
  void orphanTo(std::weak_ptr<ScriptFile> file);

 private:
  RefPtr<ContextLink> link_;
};

class ScriptConstantResolver {
 public:
  virtual ~ScriptConstantResolver() = default;
  // Kind Float: the text is a number replacing the name; String: the text
  // replaces the name; Null: nothing known under the name.
  virtual std::string resolveConstant(std::string_view name, ValueType& kind) = 0;
};

}  // namespace SVM
