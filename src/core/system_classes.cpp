/*
 * Keeps one ordered table of service classes and reads the settings a class declares about itself.
 * The first declaration or lookup fills in the built-in classes, so they precede whatever a later
 * layer adds, and a class declared under a name already present never makes a second entry.
 * Lookups scan that table, while the settings come straight from the type's registered static
 * fields and so work for undeclared types too.
 */
#include "core/system_classes.h"

#include "core/debug_overlays.h"
#include "core/engine_systems.h"
#include "core/event_manager.h"
#include "core/fast_timer.h"
#include "core/main_play.h"
#include "core/placeholder_services.h"
#include "core/scene_base_setup.h"
#include "core/settings.h"
#include "core/simply_data.h"
#include "core/system_main.h"
#include "core/timer_manager.h"

#include "engine/log.h"

namespace {

// A function-local static is built on first use, so a declaration made during another file's
// static initialisation still finds a ready table.
std::vector<SystemClass>& storage() {
  static std::vector<SystemClass> classes;
  return classes;
}

bool& builtInDeclared() {
  static bool declared = false;
  return declared;
}

// The core's own service classes, in declaration order: the Engine group in the
// order every main scene loads it, then the Game-group services (the core's
// own and the stand-ins of the later subsystems', which load them by name).
void declareBuiltIn() {
  // The flag goes up before the first declaration because each Declare below comes back through
  // declareClass into this function; set later, it would recurse without end.
  if (builtInDeclared()) return;
  builtInDeclared() = true;
  SystemClasses::Declare<System_AbcCrossPromocji>();
  SystemClasses::Declare<System_ActionChooser>();
  SystemClasses::Declare<System_AdsSystem>();
  SystemClasses::Declare<System_AutoQualityChooser>();
  SystemClasses::Declare<EventManager>();
  SystemClasses::Declare<Module_FastTimer>();
  SystemClasses::Declare<System_InputAction>();
  SystemClasses::Declare<System_Main>();
  SystemClasses::DeclarePlaceholder<System_Multiplayer>();
  SystemClasses::Declare<System_SimplyData>();
  SystemClasses::Declare<System_SimplyDialog>();
  SystemClasses::Declare<TimerManager>();
  SystemClasses::Declare<System_UINotification>();
  SystemClasses::Declare<System_InGameScreenshoot>();
  SystemClasses::Declare<System_SceneBaseSetup>();
  SystemClasses::Declare<System_MainPlay>();
  SystemClasses::Declare<System_Settings>();
  SystemClasses::Declare<System_DbgTxt>();
  SystemClasses::Declare<System_VirtualDebugConsole>();
  declarePlaceholderServices();
}

const eng::FieldInfo* declaration(const eng::TypeInfo& type, std::string_view name) {
  return type.findStatic(name);
}

}  // namespace

void core_detail::declareClass(const SystemClass& cls) {
  declareBuiltIn();
  auto& classes = storage();
  for (SystemClass& c : classes) {
    if (c.type == cls.type) return;
    if (c.type->name != cls.type->name) continue;
    if (c.placeholder && !cls.placeholder) {
      c = cls;  // the subsystem's own class takes the stand-in's place
    } else if (!cls.placeholder) {
      eng::logError("SystemClasses: a second service class named {} was declared; the first one stays",
                    cls.type->name);
    }
    return;
  }
  classes.push_back(cls);
}

const std::vector<SystemClass>& SystemClasses::All() {
  declareBuiltIn();
  return storage();
}

const SystemClass* SystemClasses::Find(const eng::TypeInfo& type) {
  for (const SystemClass& c : All())
    if (c.type == &type) return &c;
  return nullptr;
}

const SystemClass* SystemClasses::FindByName(std::string_view name) {
  for (const SystemClass& c : All())
    if (c.type->name == name) return &c;
  return nullptr;
}

SystemGroup SystemClasses::GroupOf(const eng::TypeInfo& type) {
  const eng::FieldInfo* f = declaration(type, "__group");
  if (!f) return SystemGroup::Default;
  const auto value = eng::fromVariant<int>(f->get(nullptr));
  // A value that does not convert to int also gives Default. A number is cut to 16 bits but not
  // checked against the enumerators.
  return value ? static_cast<SystemGroup>(static_cast<int16_t>(*value)) : SystemGroup::Default;
}

std::optional<int> SystemClasses::ExecuteOrderOf(const eng::TypeInfo& type) {
  const eng::FieldInfo* f = declaration(type, "__executeOrder");
  if (!f) return std::nullopt;
  return eng::fromVariant<int>(f->get(nullptr));
}

bool SystemClasses::SupportsSceneChanging(const eng::TypeInfo& type) {
  const eng::FieldInfo* f = declaration(type, "__isSupportingSceneChanging");
  if (!f) return false;
  return eng::fromVariant<bool>(f->get(nullptr)).value_or(false);
}
