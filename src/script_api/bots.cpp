// Bot built-ins: a script hands one bot's brain a task (patrol, walk, aim,
// pick up, hold) or an alert, or switches a flag of it; the brain carries the
// task out over the next frames. State machines and leaders only check their
// arguments. An object without a bot brain is left alone.
#include "bots/character_ai.h"
#include "script_api/arg_checks.h"
#include "script_api/handles.h"

namespace SVM::FunctionAccessors {
namespace {

// Folds three cases into one null: an absent value, a value that stands for no scene object, and
// an object without a CharacterAI. The handlers test this one pointer and otherwise do nothing,
// without a message.
CharacterAI* brainOf(const ValueRef& value) {
  eng::Object* object = sceneObjectOf(value);
  return object ? object->getComponent<CharacterAI>() : nullptr;
}

// One body for the tasks that take a target. The brain's method is a template argument, so each
// row gets a plain function pointer and nothing has to be stored or looked up at the call.
// NeedsTarget settles what a missing target does: with true the call is dropped, with false the
// brain's method is called with null.
template <void (CharacterAI::*Task)(eng::Object*), bool NeedsTarget>
ValueRef giveTask(ScriptThread*, Args args) {
  // Both arguments are read through argAt because the row of Function_startWalkPath has no checks,
  // so even an empty list reaches this point.
  CharacterAI* brain = brainOf(argAt(args, 0));
  eng::Object* target = sceneObjectOf(argAt(args, 1));
  // The beginPatrol row tests the object in its first argument only, so a second one that stands
  // for no scene object ends here without a message. For aimAt the same argument reaches
  // setupBehaviourAimAt as a null target.
  if (brain && (target || !NeedsTarget)) (brain->*Task)(target);
  return {};
}

ValueRef stayHere(ScriptThread*, Args args) {
  // Reading args[0] directly needs the row's count check to have passed. No handler here passes
  // false, so none of them takes the setting back by this call.
  if (CharacterAI* brain = brainOf(args[0])) brain->setMovementDisabled(true);
  return {};
}

// GoThere is handed on to alertAboutPlayer as it is: Function_setupBehaviourAttackLocalPlayer
// passes true, Function_alertAboutPlayer false. Both rows refuse a call without arguments, so
// args[0] exists here.
template <bool GoThere>
ValueRef alert(ScriptThread*, Args args) {
  if (CharacterAI* brain = brainOf(args[0])) brain->alertAboutPlayer(GoThere);
  return {};
}

// Walks by index against the size at each step, so it alerts every element
// present while it runs.
ValueRef alertAll(ScriptThread*, Args args) {
  // Relies on the row having refused an absent value and one that is no array, in that order; the
  // pointer is followed below without a test.
  const ValueRef& array = args[0];
  for (int i = 0; i < array->getArraySize(); ++i) {
    // Elements without a bot brain, empty ones included, are passed over and do not end the walk.
    if (CharacterAI* brain = brainOf(array->getArrayElement(i))) brain->alertAboutPlayer(false);
  }
  return {};
}

// The parameter is the value of the disabled flag, so the sense is turned round: enableAI is
// switchAI<false> and disableAI is switchAI<true>. Setting the same state twice changes nothing
// more.
template <bool Disabled>
ValueRef switchAI(ScriptThread*, Args args) {
  if (CharacterAI* brain = brainOf(args[0])) brain->bDisabledAI = Disabled;
  return {};
}

ValueRef canTakeOrders(ScriptThread*, Args args) {
  const ValueRef flag = argAt(args, 1);
  // The row only tests the object, so the flag is tested here: a call without it leaves the brain
  // as it was instead of counting as false.
  if (!flag) return {};
  // The noObject check also fails on an empty list, which is why args[0] can be read without a
  // count check in the row.
  if (CharacterAI* brain = brainOf(args[0])) brain->setCanTakeOrdersFromPlayer(flag->isTrue());
  return {};
}

// Checks stop at the first failure, so the order decides which message a script's author sees. For
// setupBehaviourPickupItem, one argument logs the two-argument message, an absent first argument
// its own line, and a text the line that ends in its kind's name. notObjectKind looks at the kind
// of value only: an object value whose scene object is gone passes it and is stopped in giveTask
// or brainOf. Rows without an act, such as Function_registerAI, give no value even when all checks
// pass. A row holds at most kMaxChecks checks; one more does not compile.
constexpr Row kRows[] = {
    {.handler = "Function_beginPatrol",
     .checks = {fewer(2, "Function_beginPatrol: requires two arguments!"),
                noObject(0, "Function_beginPatrol: NULL object given!")},
     .act = &giveTask<&CharacterAI::setupBehaviourPatrol, true>},
    {.handler = "Function_startWalkPath", .act = &giveTask<&CharacterAI::startWalkPath, true>},
    {.handler = "Function_aimAt",
     .checks = {fewer(2, "Function_aimAt: requires two arguments!"), noObject(0, "Function_aimAt: NULL object given!")},
     .act = &giveTask<&CharacterAI::setupBehaviourAimAt, false>},
    // No ray test is made: it aims exactly as aimAt.
    {.handler = "Function_aimAtWithRaycast",
     .checks = {fewer(2, "Function_aimAtWithRaycast: requires two arguments!"),
                noObject(0, "Function_aimAtWithRaycast: NULL object given!")},
     .act = &giveTask<&CharacterAI::setupBehaviourAimAt, false>},
    {.handler = "Function_setupBehaviourPickupItem",
     .checks = {fewer(2, "Function_setupBehaviourPickupItem: requires two arguments (gameObject,gameObject)!"),
                absent(0, "Function_setupBehaviourPickupItem: [first argument] requires gameobject, given NULL !"),
                notObjectKind(0, "Function_setupBehaviourPickupItem: requires gameobject, given "),
                absent(1, "Function_setupBehaviourPickupItem: [second argument] requires gameobject, given NULL !"),
                notObjectKind(1, "Function_setupBehaviourPickupItem: requires target wpn/item, given ")},
     .act = &giveTask<&CharacterAI::setupBehaviourPickUpItem, true>},
    {.handler = "Function_setupBehaviourStayHere",
     .checks = {fewer(1, "Function_setupBehaviourStayHere: requires one argument (gameObject)!"),
                absent(0, "Function_setupBehaviourStayHere: [first argument] requires gameobject, given NULL !"),
                notObjectKind(0, "Function_setupBehaviourStayHere: requires gameobject, given ")},
     .act = &stayHere},
    {.handler = "Function_setupBehaviourAttackLocalPlayer",
     .checks = {fewer(1, "Function_setupBehaviourAttackLocalPlayer: requires one argument (gameObject)!"),
                notObjectKind(0, "Function_setupBehaviourAttackLocalPlayer: requires gameobject, given ")},
     .act = &alert<true>},
    {.handler = "Function_setupBehaviourSitting",
     .checks = {fewer(2, "Function_setupBehaviourSitting: requires two arguments (gameObject, gameObject)!"),
                absent(0, "Function_setupBehaviourSitting: [first argument] requires gameobject, given NULL !"),
                notObjectKind(0, "Function_setupBehaviourSitting: requires gameobject, given "),
                absent(1, "Function_setupBehaviourSitting: [second argument] requires gameobject, given NULL !")}},
    {.handler = "Function_snapToNavMesh",
     .checks = {noList("Function_snapToNavMesh: arguments given NULL !"),
                fewer(2, "Function_snapToNavMesh: requires two arguments !"),
                absent(0, "Function_snapToNavMesh: [first argument] requires GO, given NULL !"),
                absent(1, "Function_snapToNavMesh: [second argument] requires float, given NULL !")}},
    {.handler = "Function_alertAboutPlayer",
     .checks = {fewer(1, "Function_alertAboutPlayer: requires one argument"),
                absent(0, "Function_alertAboutPlayer: first argument is NULL"),
                noObject(0, "Function_alertAboutPlayer: first argument should be an go")},
     .level = Level::Error,
     .act = &alert<false>},
    {.handler = "Function_alertAllArrayMembersAboutPlayer",
     .checks = {absent(0, "Function_alertAllArrayMembersAboutPlayer: first argument is NULL"),
                notArray(0, "Function_alertAllArrayMembersAboutPlayer: first argument should be an array")},
     .level = Level::Error,
     .act = &alertAll},
    {.handler = "Function_enableAI",
     .checks = {noObject(0, "Function_enableAI: requires NON-null object")},
     .act = &switchAI<false>},
    {.handler = "Function_disableAI",
     .checks = {noObject(0, "Function_disableAI: requires NON-null object")},
     .act = &switchAI<true>},
    {.handler = "Function_setCanTakeOrdersFromPlayer",
     .checks = {noObject(0, "Function_setCanTakeOrdersFromPlayer: NULL object given")},
     .act = &canTakeOrders},
    {.handler = "Function_registerAI",
     .checks = {fewer(1, "Function_registerAI: requires 1 argument!"), noObject(0, "Function_registerAI: NULL object given!")}},
    {.handler = "Function_registerAIStateMachine",
     .checks = {fewer(1, "Function_registerAIStateMachine: requires 1 argument!"),
                noObject(0, "Function_registerAIStateMachine: NULL object given!")}},
    {.handler = "Function_setStateMachine",
     .checks = {noList("Function_setStateMachine: arguments given NULL !"),
                fewer(2, "Function_setStateMachine: requires two arguments !"),
                absent(0, "Function_setStateMachine: [first argument] requires string, given NULL !"),
                absent(1, "Function_setStateMachine: [second argument] requires gameobject, given NULL !"),
                noObject(0, "Function_setStateMachine: given gameobject is null!")}},
    {.handler = "Function_setAIStateMachine",
     .checks = {noList("Function_setAIStateMachine: arguments given NULL !"),
                fewer(2, "Function_setAIStateMachine: requires two arguments !"),
                absent(0, "Function_setAIStateMachine: [first argument] requires string, given NULL !"),
                absent(1, "Function_setAIStateMachine: [second argument] requires gameobject, given NULL !"),
                noObject(0, "Function_setAIStateMachine: given gameobject is null!")}},
    {.handler = "Function_setupTurretAI",
     .checks = {noList("Function_setupTurretAI: arguments given NULL !"),
                absent(0, "Function_setupTurretAI: [first argument] requires gameobject, given NULL !"),
                noObject(0, "Function_setupTurretAI: given gameobject is null!")}},
    {.handler = "Function_setAILeader",
     .checks = {fewer(2, "Function_setAILeader: requires NON-null arg"),
                absent(0, "Function_setAILeader: requires NON-null arg [0]"),
                absent(1, "Function_setAILeader: requires NON-null arg [1]"),
                noObject(0, "Function_setAILeader: requires NON-null arg [0]")}},
    {.handler = "Function_setAILongTermGoal",
     .checks = {fewer(2, "Function_setAILongTermGoal: requires NON-null arg"),
                absent(0, "Function_setAILongTermGoal: requires NON-null arg [0]"),
                absent(1, "Function_setAILongTermGoal: requires NON-null arg [1]"),
                noObject(0, "Function_setAILongTermGoal: requires NON-null arg [0]")}},
    {.handler = "Function_forceAIAwareAboutEnemy",
     .checks = {fewer(2, "Function_forceAIAwareAboutEnemy: requires NON-null arg"),
                absent(0, "Function_forceAIAwareAboutEnemy: requires NON-null arg [0]"),
                absent(1, "Function_forceAIAwareAboutEnemy: requires NON-null arg [1]"),
                noObject(0, "Function_forceAIAwareAboutEnemy: requires NON-null arg [0]"),
                noObject(1, "Function_forceAIAwareAboutEnemy: requires NON-null arg [1]")}},
};

}  // namespace

// The table is a template argument, so each row's index is fixed in its own handler at compile
// time. A new built-in of this family needs only a row in kRows, and rows may be reordered freely
// as long as their handler names differ; of two rows with one name, the later would take the
// entry.
void addBotHandlers(HandlerTable& table) { addRows<kRows>(table); }

}  // namespace SVM::FunctionAccessors
