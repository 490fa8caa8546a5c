#include "script/frame_scope.h"

#include "script/script_file.h"

namespace SVM {

ASTVariableList* FrameScope::staticList() const {
  return (function && function->ownerFile) ? function->ownerFile->staticVars.get() : nullptr;
}

bool FrameScope::isStaticVar(std::string_view name) const {
  const ASTVariableList* statics = staticList();
  return statics && statics->hasVariableNamed(name.substr(0, name.find('.')));
}

ValueRef FrameScope::getVariableInternal(std::string_view name) const {
  return isStaticVar(name) ? staticList()->getVariableInternal(name) : vars.getVariableInternal(name);
}

void FrameScope::setVariableInternal(std::string_view name, const ValueRef& value) {
  if (isStaticVar(name)) {
    staticList()->setVariableInternal(name, value);
  } else {
    vars.setVariableInternal(name, value);
  }
}

}  // namespace SVM
