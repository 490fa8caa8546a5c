#pragma once
// The built-in functions scripts call by name. The fixed list maps every
// script name to its handler (a few handlers answer to two or three names);
// registerScriptBuiltins() fills the script engine's dispatcher from it once,
// at start-up.

#include "script/builtins.h"
#include "script/script_value.h"

#include <cstddef>
#include <map>
#include <span>
#include <string_view>

namespace SVM::FunctionAccessors {

inline constexpr std::size_t kBuiltinCount = 588;
inline constexpr std::size_t kHandlerCount = 568;

// Which group of built-ins a handler belongs to.
enum class Family {
  Registry,
  Lib,  // flow, maths and text, arrays, byte streams and log lines
  Objects,
  Transforms,
  Components,
  Reflection,
  Menus,
  Canvases,
  Layout,
  HudMessages,
  CameraInput,
  Downloads,
  World,
  Characters,
  Bots,
  GameFlow,
  Events,
  Globals,
  Items,
  Combat,
  Platform,
  Network,
};

const char* familyName(Family family);

struct FunctionAccessor {
  std::string_view name;     // the script name
  std::string_view handler;  // "Function_" + the handler's name, used in its messages
  Family family;
};

// The fixed list, in registration order.
std::span<const FunctionAccessor> list();

using Args = std::span<const ValueRef>;
using Handler = ValueRef (*)(ScriptThread* thread, Args args);
// Built handlers by handler name ("Function_printf").
using HandlerTable = std::map<std::string_view, Handler>;

// Each family adds the handlers it has built.
void addRegistryHandlers(HandlerTable& table);
void addFlowHandlers(HandlerTable& table);
void addMathTextHandlers(HandlerTable& table);
void addArrayHandlers(HandlerTable& table);
void addStreamLogHandlers(HandlerTable& table);
void addObjectHandlers(HandlerTable& table);
void addTransformHandlers(HandlerTable& table);
void addComponentHandlers(HandlerTable& table);
void addReflectionHandlers(HandlerTable& table);
void addCanvasHandlers(HandlerTable& table);
void addLayoutHandlers(HandlerTable& table);
void addHudMessageHandlers(HandlerTable& table);
void addCameraInputHandlers(HandlerTable& table);
void addDownloadHandlers(HandlerTable& table);
void addCharacterHandlers(HandlerTable& table);
void addBotHandlers(HandlerTable& table);
void addGameFlowHandlers(HandlerTable& table);
void addEventHandlers(HandlerTable& table);
void addGlobalHandlers(HandlerTable& table);
void addItemHandlers(HandlerTable& table);
void addCombatHandlers(HandlerTable& table);
void addPlatformHandlers(HandlerTable& table);
void addNetworkHandlers(HandlerTable& table);
// The built-ins kept as names without an effect, across several families.
void addStubHandlers(HandlerTable& table);

// Every built handler, by handler name.
const HandlerTable& builtHandlers();

}  // namespace SVM::FunctionAccessors

// Registers every built-in of the fixed list with the dispatcher
// (SVM::FunctionAccessors::api()); only the first call registers. Each call
// installs the script engine's side of the core's hooks (game_link.h).
void registerScriptBuiltins();
