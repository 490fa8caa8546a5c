/*
 * Lets Variable values be read through a shared link that outlives their context. A live context
 * answers the read; its destructor clears the back pointer, and reads then turn to the statics of
 * the file given to orphanTo. Two of the default methods wrap a name in a Variable value for
 * contexts that have no shorter way.
 */
#include "script/ast_input.h"

#include "script/script_value.h"
#include "script/script_ast.h"
#include "script/script_file.h"

namespace SVM {

ContextLink::ContextLink() = default;
ContextLink::~ContextLink() = default;

ValueRef ContextLink::read(std::string_view name) const {
  if (input_) return input_->getVariable(name);
  // The lock keeps the file alive during the lookup.
  if (const std::shared_ptr<ScriptFile> file = orphanFile_.lock()) return file->staticVars->getVariableInternal(name);
  return nullptr;
}

ASTInput::ASTInput() : link_(makeRef<ContextLink>()) { link_->input_ = this; }

ASTInput::~ASTInput() { link_->input_ = nullptr; }

ValueRef ASTInput::resolveName(std::string_view name) {
  return resolveVariable(ScriptValue::makeVariable(name, this));
}

ValueRef ASTInput::runSiteCall(std::string_view name, CallSiteCache&, std::span<const ValueRef> values,
                               SVMFunctionCallType& callType) {
  return runFunctionCall(name, values, callType);
}

void ASTInput::setDelayedReturnNode(const ASTNode& node, const ScriptFunction*) {
  setDelayedReturnTarget(ScriptValue::makeVariable(node.stringValue, this));
}

void ASTInput::orphanTo(std::weak_ptr<ScriptFile> file) { link_->orphanFile_ = std::move(file); }

}  // namespace SVM
