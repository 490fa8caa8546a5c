// Event and callback built-ins: script functions registered on named game
// events and on single objects (triggers, usable objects, bots, pickups,
// bullet targets), and events posted by scripts. A function name without
// "::" belongs to the calling thread's file, so these need a calling thread.
#include "bots/character_ai.h"
#include "characters/body/character.h"
#include "modes/func_button.h"
#include "script/generic_events.h"
#include "script/script_triggers.h"
#include "script_api/arg_checks.h"
#include "script_api/handles.h"
#include "survival/item_pickup.h"

#include <string>

namespace SVM::FunctionAccessors {
namespace {

// The function path of the argument; false without a calling thread or
// without the argument (the call then does nothing).
bool functionPath(ScriptThread* thread, Args args, int position, std::string& path) {
  // The path is written only when the result is true, so the callers return at once on false and
  // don't register an empty name. For rows that don't count their arguments, this is also where a
  // missing function name is caught.
  const ValueRef value = argAt(args, position);
  if (!thread || !value) return false;
  path = value->getFullFunctionName(thread);
  return true;
}

// One body serves both forms: the template argument decides whether the function is set as the
// event's handler or added to it. The event name in args[0] is read without a test, because the
// rows for both forms list checks for its absence and for its not being text.
template <bool Replace>
ValueRef eventHandler(ScriptThread* thread, Args args) {
  std::string path;
  if (!functionPath(thread, args, 1, path)) return {};
  const std::string name = args[0]->getStringValue();
  if (Replace) {
    GenericEvents::setGenericEventHandler(name, std::move(path));
  } else {
    GenericEvents::addGenericEventHandler(name, std::move(path));
  }
  return {};
}

// How the three posting forms differ: whether the handlers run at once,
// whether they run on the second argument's object, and what the caller gets.
enum class Post { Later, Now, NowOnSelf };

// The template argument settles at compile time which arguments are read and what is returned. A
// caller gets the handlers' result only from the Now form. The other two return an empty
// reference, including NowOnSelf, although its handlers also run at once.
template <Post Form>
ValueRef post(ScriptThread*, Args args) {
  const std::string name = args[0]->getStringValue();
  const ObjectId self = Form == Post::NowOnSelf ? getGameObjectSafe(args, 1) : ObjectId{};
  // Marks where the handlers' own arguments begin. For Later and Now that is right after the event
  // name, so ("boom", 5) passes 5 from position 1. NowOnSelf has the object in between, so
  // ("boom", obj, 5) passes 5 from position 2.
  const int offset = Form == Post::NowOnSelf ? 2 : 1;
  const ValueRef result = GenericEvents::postGenericEvent(name, self, args, offset, Form != Post::Later);
  return Form == Post::Now ? result : ValueRef{};
}

// The scene object is dereferenced without a test here and in the similar handlers below. What
// guards it is the noObject(0) check in each of their rows, so that check can't be dropped without
// adding a test here. An object without the trigger component is passed over silently.
ValueRef onPlayerEnter(ScriptThread* thread, Args args) {
  std::string path;
  if (!functionPath(thread, args, 1, path)) return {};
  if (auto* trigger = sceneObjectOf(args[0])->getComponent<TriggerOneTimeSpawn>())
    trigger->setOnPlayerTriggerEnter(path);
  return {};
}

ValueRef onPlayerUse(ScriptThread* thread, Args args) {
  std::string path;
  if (!functionPath(thread, args, 1, path)) return {};
  eng::Object* object = sceneObjectOf(args[0]);
  // The two tests are independent: an object with both components gets the function on both. The
  // path is therefore passed on as it is and not moved, since the second call may still need it.
  if (auto* use = object->getComponent<TriggerUse>()) use->setOnPlayerUse(path);
  if (auto* button = object->getComponent<FuncButton>()) button->setOnPlayerUse(path);
  return {};
}

// The function is kept on the bot's brain component. An object without one registers nothing, and
// the script isn't told.
ValueRef onPathDone(ScriptThread* thread, Args args) {
  std::string path;
  if (!functionPath(thread, args, 1, path)) return {};
  if (auto* brain = sceneObjectOf(args[0])->getComponent<CharacterAI>()) brain->setOnPathDone(path);
  return {};
}

// A plain object becomes a bullet target.
ValueRef onBulletHit(ScriptThread* thread, Args args) {
  std::string path;
  if (!functionPath(thread, args, 1, path)) return {};
  eng::Object* object = sceneObjectOf(args[0]);
  // An existing listener is reused, so registering again sets the function on the same component
  // instead of adding a second one. This differs from the trigger and pickup handlers, which do
  // nothing when their component is missing.
  auto* listener = object->getComponent<OnBulletHitListener>();
  if (!listener) listener = object->addComponent<OnBulletHitListener>();
  listener->setOnBulletHit(path);
  return {};
}

// Doesn't look for a component itself: the object and the path go to OnDeathListener's static
// function, which handles the registration.
ValueRef onDeath(ScriptThread* thread, Args args) {
  std::string path;
  if (!functionPath(thread, args, 1, path)) return {};
  OnDeathListener::setOnDeathListener(sceneObjectOf(args[0]), path);
  return {};
}

// Works only on an object that already has an ItemPickup. Unlike onBulletHit, it adds no component
// to make the object fit.
ValueRef pickUpHandler(ScriptThread* thread, Args args) {
  std::string path;
  if (!functionPath(thread, args, 1, path)) return {};
  if (auto* pickup = sceneObjectOf(args[0])->getComponent<ItemPickup>()) pickup->setOnPlayerPickup(path);
  return {};
}

// Kept on the character; the character never runs it.
ValueRef onDamageTaken(ScriptThread* thread, Args args) {
  std::string path;
  if (!functionPath(thread, args, 1, path)) return {};
  if (auto* ch = sceneObjectOf(args[0])->getComponent<Character>()) ch->setOnDamageTaken(path);
  return {};
}

// Ties each built-in's name to its checks and to the function that does the work. The checks run
// from general to specific: argument count, then null arguments, then whether an argument is an
// object or text. The functions above read their arguments relying on these checks, so change a
// row and its function together. The designators must follow the order in which Row declares its
// fields. The array is constexpr because addRows takes it as a template argument.
constexpr Row kRows[] = {
    {.handler = "Function_setGenericEventHandler",
     .checks = {fewer(2, "Function_setGenericEventHandler: requires NON-null arg"),
                absent(0, "Function_setGenericEventHandler: requires NON-null arg [0]"),
                absent(1, "Function_setGenericEventHandler: requires NON-null arg [1]"),
                noText(0, "Function_setGenericEventHandler: requires NON-null object")},
     .act = &eventHandler<true>},
    {.handler = "Function_addGenericEventHandler",
     .checks = {fewer(2, "Function_addGenericEventHandler: requires NON-null arg"),
                absent(0, "Function_addGenericEventHandler: requires NON-null arg [0]"),
                absent(1, "Function_addGenericEventHandler: requires NON-null arg [1]"),
                noText(0, "Function_addGenericEventHandler: requires NON-null object")},
     .act = &eventHandler<false>},
    {.handler = "Function_postGenericEvent",
     .checks = {fewer(1, "Function_postGenericEvent: requires NON-null arg"),
                absent(0, "Function_postGenericEvent: requires NON-null arg [0]"),
                noText(0, "Function_postGenericEvent: requires NON-null object")},
     .act = &post<Post::Later>},
    {.handler = "Function_processGenericEventNow",
     .checks = {fewer(1, "Function_processGenericEventNow: requires NON-null arg"),
                absent(0, "Function_processGenericEventNow: requires NON-null arg [0]"),
                noText(0, "Function_processGenericEventNow: requires NON-null object")},
     .act = &post<Post::Now>},
    {.handler = "Function_processGenericEventNow_Self",
     .checks = {fewer(1, "Function_processGenericEventNow_Self: requires NON-null arg"),
                absent(0, "Function_processGenericEventNow_Self: requires NON-null arg [0]"),
                noText(0, "Function_processGenericEventNow_Self: requires NON-null object")},
     .act = &post<Post::NowOnSelf>},
    {.handler = "Function_setOnPlayerEnter",
     .checks = {noObject(0, "Function_setOnPlayerEnter: NULL object given")},
     .act = &onPlayerEnter},
    {.handler = "Function_setOnPlayerUse",
     .checks = {noObject(0, "Function_setOnPlayerUse: requires NON-null object")},
     .act = &onPlayerUse},
    {.handler = "Function_setOnPathDone", .checks = {noObject(0, "Function_setOnPathDone: NULL object given")}, .act = &onPathDone},
    {.handler = "Function_setOnBulletHit",
     .checks = {fewer(2, "Function_setOnBulletHit: requires two arguments - object and function name"),
                noObject(0, "Function_setOnBulletHit: NULL object given")},
     .act = &onBulletHit},
    {.handler = "Function_setPickUpHandler",
     .checks = {noObject(0, "Function_setPickUpHandler: NULL object given")},
     .act = &pickUpHandler},
    {.handler = "Function_setOnDamageTaken",
     .checks = {noObject(0, "Function_setOnDamageTaken: requires NON-null object")},
     .act = &onDamageTaken},
    {.handler = "Function_setOnDeath",
     .checks = {fewer(2, "Function_setOnDeath: requires two arguments - object and function name"),
                noObject(0, "Function_setOnDeath: NULL object given")},
     .act = &onDeath},
    {.handler = "Function_setOnPlayerBuild",
     .checks = {absent(0, "Function_setOnPlayerBuild: NULL object given")}},
    {.handler = "Function_setOnPlayerActiveItemChange",
     .checks = {absent(0, "Function_setOnPlayerActiveItemChange: NULL object given")}},
    {.handler = "Function_setOnPlayerUIAction",
     .checks = {fewer(2, "Function_setOnPlayerUIAction: requires NON-null arg"),
                absent(0, "Function_setOnPlayerUIAction: requires NON-null arg [0]"),
                absent(1, "Function_setOnPlayerUIAction: requires NON-null arg [1]"),
                noText(0, "Function_setOnPlayerUIAction: requires NON-null object")}},
    {.handler = "Function_setAIEventHandler",
     .checks = {fewer(3, "Function_setAIEventHandler: requires NON-null arg"),
                absent(0, "Function_setAIEventHandler: requires NON-null arg [0]"),
                absent(1, "Function_setAIEventHandler: requires NON-null arg [1]"),
                absent(2, "Function_setAIEventHandler: requires NON-null arg [1]"),
                noObject(0, "Function_setAIEventHandler: requires NON-null arg [0]"),
                noText(1, "Function_setAIEventHandler: requires NON-null object")}},
    {.handler = "Function_setServerEventHandler",
     .checks = {fewer(2, "Function_setServerEventHandler: requires NON-null arg"),
                absent(0, "Function_setServerEventHandler: requires NON-null arg [0]"),
                absent(1, "Function_setServerEventHandler: requires NON-null arg [1]"),
                noText(0, "Function_setServerEventHandler: requires NON-null object")}},
    {.handler = "Function_setVariableChangeHandler",
     .checks = {fewer(3, "Function_setVariableChangeHandler: requires NON-null arg"),
                absent(0, "Function_setVariableChangeHandler: requires NON-null arg [0]"),
                absent(1, "Function_setVariableChangeHandler: requires NON-null arg [1]"),
                absent(2, "Function_setVariableChangeHandler: requires NON-null arg [2]"),
                noObject(0, "Function_setVariableChangeHandler: requires NON-null object"),
                noText(1, "Function_setVariableChangeHandler: requires NON-null object")}},
    {.handler = "Function_setPlayerBind",
     .checks = {fewer(3, "Function_setPlayerBind: requires 3 args"),
                absent(0, "Function_setPlayerBind: requires NON-null arg [0]"),
                absent(1, "Function_setPlayerBind: requires NON-null arg [1]"),
                absent(2, "Function_setPlayerBind: requires NON-null arg [2]"),
                noObject(0, "Function_setPlayerBind: requires NON-null arg [0]"),
                noText(1, "Function_setPlayerBind: requires NON-null object [1]")}},
    {.handler = "Function_sendCustomElementEvent",
     .checks = {fewer(2, "Function_sendCustomElementEvent: requires two arguments - object and function name"),
                noObject(0, "Function_sendCustomElementEvent: NULL object given")}},
};

}  // namespace

// The whole table goes in as a template argument, so a new event built-in needs only a row in
// kRows and no line here.
void addEventHandlers(HandlerTable& table) { addRows<kRows>(table); }

}  // namespace SVM::FunctionAccessors
