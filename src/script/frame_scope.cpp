/*
 * Resolves the variable names of one call frame. Binding a function picks the static list of its
 * file and sizes the numbered slots; a name that fits neither goes to the by-name list. Linked
 * tree nodes skip that search and use the static or slot stored in the node, so both routes must
 * end at the same variable. FrameContext puts such a frame behind the evaluation interface.
 */
#include "script/frame_scope.h"

#include "engine/log.h"
#include "script/builtins.h"
#include "script/script_ast.h"
#include "script/script_file.h"

namespace SVM {

void FrameScope::bindFunction(const ScriptFunction* function) {
  function_ = function;
  fileId_ = function ? function->fileId : 0;
  statics_ = (function && function->ownerFile) ? function->ownerFile->staticVars.get() : nullptr;
  const std::size_t count = function ? function->locals.size() : 0;
  // Resizing keeps the slots that remain, so a value not cleared beforehand would show up as a
  // local of the new function.
  if (slots_.size() != count) slots_.resize(count);
}

bool FrameScope::isStaticVar(std::string_view name) const {
  const ASTVariableList* statics = nonEmptyStatics();
  // Without a dot, find gives npos and substr keeps the whole name; "a.b.c" is looked up as "a".
  return statics && statics->hasVariableNamed(name.substr(0, name.find('.')));
}

ValueRef FrameScope::getVariableInternal(std::string_view name) const {
  if (isStaticVar(name)) return statics_->getVariableInternal(name);
  const std::size_t dot = name.find('.');
  const std::uint32_t slot = slotOf(name.substr(0, dot));
  if (slot == kNoSlot) return vars.getVariableInternal(name);
  const ValueRef& value = slots_[slot].shared();
  if (dot == std::string_view::npos) return value;
  return ASTVariableList::readMemberChain(value, name, dot, nullptr);
}

void FrameScope::setVariableInternal(std::string_view name, const ValueRef& value) {
  if (isStaticVar(name)) {
    statics_->setVariableInternal(name, value);
    return;
  }
  const std::size_t dot = name.find('.');
  const std::uint32_t slot = slotOf(name.substr(0, dot));
  if (slot == kNoSlot) {
    vars.setVariableInternal(name, value);
  } else if (dot == std::string_view::npos) {
    slots_[slot].set(value);
  } else if (const LocalSlot& owner = slots_[slot]; owner.value) {
    // A plain number has no members to write.
    ASTVariableList::writeMember(*owner.value, name.substr(dot + 1), value);
  }
}

void FrameScope::setLocal(std::string_view name, const ValueRef& value) {
  const std::uint32_t slot = slotOf(name);
  if (slot == kNoSlot) {
    vars.setVariableInternal(name, value);
  } else {
    slots_[slot].set(value);
  }
}

ValueRef FrameScope::readName(const ASTNode& node, bool linked) const {
  // The slot index is used unchecked, so linked may be true only for a tree of the bound function.
  if (linked) return node.staticVar ? node.staticVar->value : slots_[node.slot].shared();
  return getVariableInternal(node.stringValue);
}

void FrameScope::writeName(const ASTNode& node, bool linked, ValueRef value) {
  if (!linked) {
    setVariableInternal(node.stringValue, value);
  } else if (node.staticVar) {
    node.staticVar->value = std::move(value);
  } else {
    slots_[node.slot].set(std::move(value));
  }
}

bool FrameScope::nameIsSet(const ASTNode& node, bool linked) const {
  if (!linked) return getVariableInternal(node.stringValue) != nullptr;
  // Asking the slot itself avoids making a shared record just to test a plain number.
  return node.staticVar ? node.staticVar->value != nullptr : slots_[node.slot].isSet();
}

ValueRef* FrameScope::plainRecord(const ASTNode& node, bool linked) {
  std::uint32_t slot = kNoSlot;
  if (linked) {
    if (node.staticVar) return &node.staticVar->value;
    slot = node.slot;
  } else if (isStaticVar(node.stringValue)) {
    // The lookup can be dereferenced because isStaticVar has just found this name, which has no
    // dot.
    return &statics_->findVariable(node.stringValue)->value;
  } else {
    slot = slotOf(node.stringValue);
  }
  if (slot == kNoSlot) {
    ASTVariableValue* var = vars.findVariable(node.stringValue);
    return var ? &var->value : nullptr;
  }
  LocalSlot& local = slots_[slot];
  // The address stays good only until the slots are resized for another function.
  return local.holdsNumber ? nullptr : &local.value;
}

ValueRef FrameContext::runFunctionCall(std::string_view name, std::span<const ValueRef> values,
                                       SVMFunctionCallType& callType) {
  ValueRef result = defaultFunctionCallHandler(name, values, callType);
  if (callType == SVMFunctionCallType::Failed) eng::logError("Function {} not found!", name);
  return result;
}

ValueRef FrameContext::resolveVariable(const ValueRef& value) {
  // Follows one step only: a variable whose value is again a variable reference is returned as
  // that reference.
  return (value && value->type == ValueType::Variable) ? getVariable(value->valueString) : value;
}

}  // namespace SVM
