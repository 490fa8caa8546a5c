// HUD message, hint and dialog built-ins: centre prints go to the HUD's
// fast-notification feed, the hint arrow points at a UI element with a
// text, and an information box opens the message box. None of them makes
// the script wait; each does nothing while its panel is not loaded.
#include "core/engine_systems.h"
#include "engine/log.h"
#include "script/hint_arrow.h"
#include "script/script_thread.h"
#include "script_api/args.h"
#include "script_api/handles.h"
#include "script_api/registry.h"
#include "ui/hud/system_hud.h"

#include <string>

namespace SVM::FunctionAccessors {
namespace {

constexpr float kCenterPrintSeconds = 10.0f;

// The colour variants look exactly like the plain one; only their
// warning names them.
template <int Variant>
ValueRef centerPrint(ScriptThread*, Args args) {
  constexpr const char* kMissing[] = {"Center print requires argument",
                                      "Function_centerPrintRed: Center print requires argument",
                                      "Function_centerPrintGreen: Center print requires argument",
                                      "Function_centerPrintYellow: Center print requires argument"};
  if (args.empty()) {
    eng::logWarning("{}", kMissing[Variant]);
    return {};
  }
  const std::string text = getStringValueSafe(args, 0, "");
  const float seconds = args.size() >= 2 ? getFloatSafe(args, 1) : kCenterPrintSeconds;
  if (System_HUD::singleton) System_HUD::singleton->TriggerFastNotifcation(text, "", seconds);
  return {};
}

bool hintArgument(Args args, const char* handler) {
  if (hasArg(args, 0)) return true;
  eng::logWarning("{}: requires NON-null arg", handler);
  return false;
}

ValueRef Function_setUIHintArrowText(ScriptThread*, Args args) {
  if (hintArgument(args, "Function_setUIHintArrowText")) UICanvasHintArrow::setTextSafe(args[0]->getStringValue());
  return {};
}

ValueRef Function_setUIHintArrowPosition(ScriptThread*, Args args) {
  if (!hintArgument(args, "Function_setUIHintArrowPosition")) return {};
  if (eng::Object* target = sceneObjectOf(args[0])) UICanvasHintArrow::setPositionSafe(target);
  return {};
}

ValueRef Function_setUIHintArrowVisible(ScriptThread*, Args args) {
  if (hintArgument(args, "Function_setUIHintArrowVisible")) UICanvasHintArrow::setVisibleSafe(args[0]->isTrue());
  return {};
}

// The box stays open while the script goes on; nothing is called back.
ValueRef Function_showInfoBox(ScriptThread* thread, Args args) {
  if (args.size() < 2) {
    eng::logWarning("Function_showInfoBox: requites two arguments, check {}", thread ? thread->getCallStack() : "");
    return {};
  }
  System_SimplyDialog::SHOW_MESSAGEBOX_DIALOG(getStringValueSafe(args, 0, ""), getStringValueSafe(args, 1, ""), false,
                                              nullptr);
  return {};
}

}  // namespace

void addHudMessageHandlers(HandlerTable& t) {
  t["Function_centerPrint"] = &centerPrint<0>;
  t["Function_centerPrintRed"] = &centerPrint<1>;
  t["Function_centerPrintGreen"] = &centerPrint<2>;
  t["Function_centerPrintYellow"] = &centerPrint<3>;
  t["Function_setUIHintArrowText"] = &Function_setUIHintArrowText;
  t["Function_setUIHintArrowPosition"] = &Function_setUIHintArrowPosition;
  t["Function_setUIHintArrowVisible"] = &Function_setUIHintArrowVisible;
  t["Function_showInfoBox"] = &Function_showInfoBox;
}

}  // namespace SVM::FunctionAccessors
