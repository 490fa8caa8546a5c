// Character, player and team built-ins: the local player, spawned bots, teams
// and nicknames. Scripts cannot kill, heal, re-skin or hand characters over:
// those names only check their arguments. The alive test is the one arrays
// use too (a character with health above 0).
#include "bots/ai_manager.h"
#include "bots/character_ai.h"
#include "characters/body/character.h"
#include "characters/player/player_character.h"
#include "characters/spawn/garage.h"
#include "core/game_types.h"
#include "engine/log.h"
#include "script_api/alive.h"
#include "script_api/arg_checks.h"
#include "script_api/handles.h"

#include <string>

namespace SVM::FunctionAccessors {

// Needs a Character with health above 0: a null object, an object that is no character, and a
// character at exactly 0 health all give false. Compare isLiveObject, which treats plain objects
// the other way.
bool isAliveCharacter(const eng::Object* object) {
  const Character* ch = object ? object->getComponent<Character>() : nullptr;
  return ch && ch->health > 0;
}

// Rules out only null objects and characters whose health has run out. An object without a
// Character counts as live, so for a crate this gives true while isAliveCharacter gives false.
// Pick between the two by what a plain object should mean to the caller.
bool isLiveObject(const eng::Object* object) {
  if (!object) return false;
  const Character* ch = object->getComponent<Character>();
  return !ch || ch->health > 0;
}

namespace {

// Null while no player character exists, so callers have to allow for that.
eng::Object* localPlayerObject() {
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  return pc ? pc->object() : nullptr;
}

// Null both when the value has no scene object and when that object carries no Character. The
// setters below use this to pass over non-characters without a warning.
Character* characterOf(const ValueRef& value) {
  eng::Object* object = sceneObjectOf(value);
  return object ? object->getComponent<Character>() : nullptr;
}

// Registered under two names in kRows, so scripts get the same object whether they ask for the
// local player or for its character.
ValueRef localPlayer(ScriptThread*, Args) { return wrapObject(localPlayerObject()); }

ValueRef isPlayer(ScriptThread*, Args args) {
  eng::Object* local = localPlayerObject();
  // The local player is tested first: without that, having no player and no object would compare
  // null with null and answer true. The comparison is by object identity, so a different object
  // belonging to the player does not match.
  return ScriptValue::makeBool(local && sceneObjectOf(argAt(args, 0)) == local);
}

// An empty argument list is only warned about. The call still goes on and answers with a bool,
// since argAt is used in place of direct indexing and a null object counts as not alive.
ValueRef Function_isAlive(ScriptThread*, Args args) {
  if (args.empty()) eng::logWarning("Function_isAlive: requires one argument");
  return ScriptValue::makeBool(isAliveCharacter(sceneObjectOf(argAt(args, 0))));
}

// Spawns a bot of the named model at the place the second argument gives
// (an object's position, a vector, else the origin); only an object's yaw
// is copied onto the body.
ValueRef spawnCharacter(ScriptThread*, Args args) {
  // Dereferenced without a test here. The checks in the rows that name this function, for a
  // missing list and a null first argument, must therefore stay in place.
  const std::string name = args[0]->getStringValue();
  glm::vec3 position(0.0f);
  eng::Object* place = nullptr;
  if (args.size() >= 2) {
    const ValueRef& second = args[1];
    // A second argument that is given but null cancels the spawn, while leaving it out altogether
    // spawns at the origin.
    if (!second) return {};
    place = sceneObjectOf(second);
    // An object wins over a vector. A value that is neither, such as a number, falls back to the
    // origin and does not stop the spawn.
    position = place ? place->position() : (second->type == ValueType::Vector3 ? second->getVec3() : glm::vec3(0.0f));
  }
  AIManager* manager = System_AI::aiMgr.get();
  if (!manager) return {};
  // The bot starts with no team and no item, whatever the script passed. A script that wants it on
  // a side calls Function_setTeam on the returned object.
  CharacterAI* ai = manager->spawnAI(position, AITeam::None, ItemType::None,
                                     GarageController::parseCharacterName(name), false);
  // Both the AI and its body may be absent, and either case returns null to the script. The object
  // handed back is the body's, which is where the Character built-ins look for their component.
  Character* body = ai ? ai->body() : nullptr;
  if (!body) return {};
  eng::Object* object = body->object();
  // Pitch and roll are set to zero so that the body stands upright even on a tilted marker: angles
  // of (20, 90, 5) become (0, 90, 0). Spawned at a vector or the origin, the body keeps the
  // rotation it came with.
  if (place) object->setEulerAngles({0.0f, place->eulerAngles().y, 0.0f});
  // Comes after the turn, so the body already faces the right way when this call activates it.
  object->setActive(true);
  return wrapObject(object);
}

// Indexes args[1] directly and so depends on the two-argument check in its row. A null name leaves
// the present nickname as it is, and an object that is no character is ignored.
ValueRef setNickName(ScriptThread*, Args args) {
  if (!args[1]) return {};
  if (Character* ch = characterOf(args[0])) ch->setNickName(args[1]->getStringValue());
  return {};
}

// Its row has no checks, so the argument is read through argAt. Anything that is not a character
// gives an empty string, not null, which lets scripts compare the result as text.
ValueRef getTeam(ScriptThread*, Args args) {
  const Character* ch = characterOf(argAt(args, 0));
  return ScriptValue::makeString(ch ? teamName(ch->team) : std::string());
}

// Like setNickName, this relies on its row for the argument count and ignores a null value or a
// non-character. The team is handed to the character as text, the same form in which getTeam
// returns one.
ValueRef setTeam(ScriptThread*, Args args) {
  if (!args[1]) return {};
  if (Character* ch = characterOf(args[0])) ch->setTeam(args[1]->getStringValue());
  return {};
}

// Answers with an empty string whatever the arguments are, so a script receives a string value and
// not null.
ValueRef noCharacterName(ScriptThread*, Args) { return ScriptValue::makeString(""); }

// Kept as constants because two rows share them: Function_spawnItemAt runs the same spawn and
// gives the same messages.
constexpr std::string_view kSpawnNoList = "Function_spawnCharacterAt: arguments given NULL !";
constexpr std::string_view kSpawnNoName = "Function_spawnCharacterAt: [first argument] requires string, given NULL !";

// Each row ties a handler name to its argument checks and then to a function, a constant result,
// or neither. Rows with neither hold only checks. Before removing or loosening a check, look at
// the function in act: spawnCharacter, setNickName and setTeam index their arguments on the
// strength of these rows. Where a row tests both the count and the object, the count comes first,
// so the message names the more basic mistake.
constexpr Row kRows[] = {
    {.handler = "Function_getLocalPlayer", .act = &localPlayer},
    {.handler = "Function_getLocalPlayerCharacter", .act = &localPlayer},
    {.handler = "Function_isPlayer",
     .checks = {noObject(0, "Function_isPlayer: requires NON-null object")},
     .act = &isPlayer},
    {.handler = "Function_isLocalPlayer",
     .checks = {fewer(1, "Function_isLocalPlayer: requires 1 arguments - object"),
                noObject(0, "Function_isLocalPlayer: NULL object given")},
     .result = Constant::Zero},
    {.handler = "Function_isFriendlyToLocalPlayer",
     .checks = {fewer(1, "Function_isFriendlyToLocalPlayer: requires 1 arguments - object"),
                noObject(0, "Function_isFriendlyToLocalPlayer: NULL object given")},
     .result = Constant::Zero},
    {.handler = "Function_kill",
     .checks = {absent(0, "Function_kill: function requires one arugment, gameobject"),
                noObject(0, "Function_kill: function requires NON-null gameobject")}},
    {.handler = "Function_setHealth",
     .checks = {fewer(2, "Function_setHealth: requires 2 args"), absent(0, "Function_setHealth: requires NON-null object"),
                absent(1, "Function_setHealth: requires NON-null heatlh value"),
                {When::NotArrayNorObject, 0, "Function_setHealth: requires NON-null object"}}},
    {.handler = "Function_addHealth", .checks = {noObject(0, "Function_addHealth: requires NON-null object")}},
    {.handler = "Function_destroyPlayerCharacter",
     .checks = {noObject(0, "destroyPlayerCharacter: NULL object given")}},
    {.handler = "Function_detachPlayerCharacter",
     .checks = {noObject(0, "Function_detachPlayerCharacter: NULL object given")}},
    {.handler = "Function_spawnCharacterAt",
     .checks = {noList(kSpawnNoList), absent(0, kSpawnNoName)},
     .act = &spawnCharacter},
    // Spawns a character too, never an item, and reports under the same name.
    {.handler = "Function_spawnItemAt", .checks = {noList(kSpawnNoList), absent(0, kSpawnNoName)}, .act = &spawnCharacter},
    {.handler = "Function_setNickName",
     .checks = {fewer(2, "Function_setNickName: requires two arguments!"),
                noObject(0, "Function_setNickName: NULL object given!")},
     .act = &setNickName},
    {.handler = "Function_findFirstCharacterGODNameHumanoidAbleToCarryWeapons", .act = &noCharacterName},
    {.handler = "Function_getCurPlayer",
     .checks = {noList("Function_getCurPlayer: NULL args given"), noObject(0, "Function_getCurPlayer: NULL object given")}},
    {.handler = "Function_getControlledCharacter",
     .checks = {noList("Function_getControlledCharacter: arguments given NULL !"),
                absent(0, "Function_getControlledCharacter: [first argument] requires gameobject, given NULL !"),
                noObject(0, "Function_getControlledCharacter: given gameobject is null!")}},
    {.handler = "Function_selectLocalPlayerCharacter",
     .checks = {noList("Function_selectLocalPlayerCharacter: arguments given NULL !"),
                absent(0, "Function_selectLocalPlayerCharacter: [first argument] requires gameobject, given NULL !"),
                noObject(0, "Function_selectLocalPlayerCharacter: given gameobject is null!")}},
    {.handler = "Function_selectPlayerCharacter",
     .checks = {noList("Function_selectPlayerCharacter: arguments given NULL !"),
                fewer(2, "Function_selectPlayerCharacter: requires 2 argument !"),
                absent(0, "Function_selectPlayerCharacter: [first argument] requires gameobject, given NULL !"),
                absent(1, "Function_selectPlayerCharacter: [second argument] requires gameobject, given NULL !"),
                noObject(0, "Function_selectPlayerCharacter: given gameobject is null!"),
                noObject(1, "Function_selectPlayerCharacter: given gameobject is null!")}},
    {.handler = "Function_getAvailableShoeCount",
     .checks = {noList("Function_getAvailableShoeCount: NULL args given"),
                noObject(0, "Function_getAvailableShoeCount: NULL object given")}},
    {.handler = "Function_getAvailableTorsoCount",
     .checks = {noList("getAvailableTorsoCount: NULL args given"), noObject(0, "getAvailableTorsoCount: NULL object given")}},
    {.handler = "Function_getAvailableLegsCount",
     .checks = {noList("getAvailableLegsCount: NULL args given"), noObject(0, "getAvailableLegsCount: NULL object given")}},
    {.handler = "Function_setPlayerUsageLocked",
     .checks = {noObject(0, "Function_setPlayerUsageLocked: NULL object given")}},
    {.handler = "Function_enableExamine", .checks = {noObject(0, "Function_enableExamine: requires NON-null object")}},
    {.handler = "Function_addCustomInteraction",
     .checks = {fewer(3, "Function_addCustomInteraction: requires 3 args"),
                absent(0, "Function_addCustomInteraction: requires NON-null arg [0]"),
                absent(1, "Function_addCustomInteraction: requires NON-null arg [1]"),
                absent(2, "Function_addCustomInteraction: requires NON-null arg [2]"),
                noObject(0, "Function_addCustomInteraction: requires NON-null arg [0]")}},
    {.handler = "Function_destroyCustomInteractionByInteractionStr",
     .checks = {fewer(2, "Function_destroyCustomInteractionByInteractionStr: requires 2 args"),
                absent(0, "Function_destroyCustomInteractionByInteractionStr: requires NON-null arg [0]"),
                absent(1, "Function_destroyCustomInteractionByInteractionStr: requires NON-null arg [1]"),
                noObject(0, "Function_destroyCustomInteractionByInteractionStr: requires NON-null arg [0]")}},
    {.handler = "Function_startSpecialAction",
     .checks = {noList("Function_startSpecialAction: NULL args given"),
                fewer(2, "Function_startSpecialAction: at least 2 args needed"),
                noObject(0, "Function_startSpecialAction: NULL object given")}},
    {.handler = "Function_setMoveType",
     .checks = {noList("Function_setMoveType: NULL object given"), absent(0, "Function_setMoveType: NULL object given"),
                fewer(2, "Function_setMoveType: requires two arguments"),
                absent(1, "Function_setMoveType: NULL second arg given"),
                noObject(0, "Function_setMoveType: NULL object given")}},
    {.handler = "Function_setLegsBehaviour",
     .checks = {fewer(2, "Function_setLegsBehaviour: requires two arguments!"),
                noObject(0, "Function_setLegsBehaviour: NULL object given!")}},
    {.handler = "Function_getTeam", .act = &getTeam},
    {.handler = "Function_setTeam",
     .checks = {fewer(2, "setTeam require 2 arguments"), noObject(0, "You can't set team on NULL obj")},
     .act = &setTeam},
    {.handler = "Function_isLocalPlayerTeam",
     .checks = {absent(0, "Function_isLocalPlayerTeam require 1 arguments")},
     .result = Constant::Zero},
    {.handler = "Function_countFriendlies",
     .checks = {fewer(1, "Function_countFriendlies: requires at least 1 argument"),
                absent(0, "Function_countFriendlies: first arg must be object"),
                noObject(0, "Function_countFriendlies:  first arg must be object")},
     .result = Constant::Zero},
    {.handler = "Function_countEnemies",
     .checks = {fewer(1, "Function_counEnemies: requires at least 1 argument"),
                absent(0, "Function_counEnemies: first arg must be object"),
                noObject(0, "Function_counEnemies:  first arg must be object")},
     .result = Constant::Zero},
    {.handler = "Function_countAliveCharactersFromTeam",
     .checks = {fewer(1, "Function_countAliveCharactersFromTeam: requires 1 arg"),
                absent(0, "Function_countAliveCharactersFromTeam: requires NON-null arg [0]")}},
    {.handler = "Function_findRandomAliveCharacterFromTeam",
     .checks = {fewer(1, "Function_findRandomAliveCharacterFromTeam: requires 1 arg"),
                absent(0, "Function_findRandomAliveCharacterFromTeam: requires NON-null arg [0]")}},
    {.handler = "Function_killAllCharactersFromTeam",
     .checks = {absent(0, "Function_killAllCharactersFromTeam: Requires one argument.")}},
};

}  // namespace

// The table is passed to addRows as a template argument, which is why kRows has to be a constexpr
// array at namespace scope. Function_isAlive is written by hand and added separately, because it
// warns about an empty list and still returns an answer.
void addCharacterHandlers(HandlerTable& table) {
  addRows<kRows>(table);
  table["Function_isAlive"] = &Function_isAlive;
}

}  // namespace SVM::FunctionAccessors
