#include "script/ast_input.h"

#include "script/script_value.h"
#include "script/variable_list.h"

namespace SVM {

ContextLink::ContextLink() = default;
ContextLink::~ContextLink() = default;

ValueRef ContextLink::read(std::string_view name) const {
  if (input_) return input_->getVariable(name);
  if (orphanList_) return orphanList_->getVariableInternal(name);
  return nullptr;
}

ASTInput::ASTInput() : link_(makeRef<ContextLink>()) { link_->input_ = this; }

ASTInput::~ASTInput() { link_->input_ = nullptr; }

ValueRef ASTInput::resolveName(std::string_view name) {
  return resolveVariable(ScriptValue::makeVariable(name, this));
}

void ASTInput::orphanTo(RefPtr<ASTVariableList> list) { link_->orphanList_ = std::move(list); }

}  // namespace SVM
