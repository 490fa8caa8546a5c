// Global-variable and data-table built-ins: the session store (kept for the
// whole run) and the map store (gone with its scene) hold the script values
// given to them, not copies. Data tables have no content in this game: they
// answer 0 and empty texts once their arguments pass.
#include "script/global_variables.h"
#include "script_api/arg_checks.h"

namespace SVM::FunctionAccessors {
namespace {

// One body serves both stores: the template argument picks the singleton, and the rows below
// instantiate it for each. The checks in those rows must stay, since args[0] is dereferenced and
// args[1] indexed here without a test.
template <class Store>
ValueRef setGlobal(ScriptThread*, Args args) {
  Store::Singleton().setVariable(args[0]->getStringValue(), args[1]);
  return {};
}

// The stored value; else the second argument, or none.
template <class Store>
ValueRef getGlobal(ScriptThread*, Args args) {
  // The test is on the reference, not on its content, so a stored 0 is returned and does not give
  // way to the default. The default is not stored: with x unset, a call with (x, 5) answers 5, and
  // a later call with x alone answers none.
  if (ValueRef stored = Store::Singleton().getVariable(args[0]->getStringValue())) return stored;
  return argAt(args, 1);
}

ValueRef isSessionGlobal(ScriptThread*, Args args) {
  const ValueRef stored = SessionGlobalVariables::Singleton().getVariable(args[0]->getStringValue());
  // A name that is not set answers false, and the && keeps myEquals from being given an empty
  // reference. With 3 stored, asking about 3 gives true and about 4 gives false.
  return ScriptValue::makeBool(stored && args[1]->myEquals(stored)->isTrue());
}

// The store rows end in an action; the data-table rows have none and answer through .result, if
// they set one. The getters ask for one argument because the second is an optional default, while
// the setters and isSessionGlobal read args[1] and so need fewer(2) and absent(1). In each row the
// list or count check stands ahead of the checks on single arguments. Messages ending in "check
// thread " belong to rows that set withCallStack, so the two should change together.
constexpr Row kRows[] = {
    {.handler = "Function_setSessionGlobal",
     .checks = {fewer(2, "Function_setSessionGlobal: requires 2 args, check thread "),
                absent(0, "Function_setSessionGlobal: requires NON-null arg [0], check thread "),
                absent(1, "Function_setSessionGlobal: requires NON-null arg [1], check thread "),
                noText(0, "Function_setSessionGlobal: requires NON-null object, check thread ")},
     .withCallStack = true,
     .act = &setGlobal<SessionGlobalVariables>},
    {.handler = "Function_getSessionGlobal",
     .checks = {fewer(1, "Function_getSessionGlobal: requires 1 arg, check thread "),
                absent(0, "Function_getSessionGlobal: requires NON-null arg [0], check thread "),
                noText(0, "Function_getSessionGlobal: requires NON-null object, check thread ")},
     .withCallStack = true,
     .act = &getGlobal<SessionGlobalVariables>},
    {.handler = "Function_isSessionGlobal",
     .checks = {fewer(2, "Function_isSessionGlobal: requires 2 args"),
                absent(0, "Function_isSessionGlobal: requires NON-null arg [0]"),
                absent(1, "Function_isSessionGlobal: requires NON-null arg [1]"),
                noText(0, "Function_isSessionGlobal: requires NON-null object")},
     .act = &isSessionGlobal},
    {.handler = "Function_setMapGlobal",
     .checks = {fewer(2, "Function_setMapGlobal: requires 2 args"), absent(0, "Function_setMapGlobal: requires NON-null arg [0]"),
                absent(1, "Function_setMapGlobal: requires NON-null arg [1]"),
                noText(0, "Function_setMapGlobal: requires NON-null object")},
     .act = &setGlobal<MapGlobalVariables>},
    {.handler = "Function_getMapGlobal",
     .checks = {fewer(1, "Function_getMapGlobal: requires 1 arg"), absent(0, "Function_getMapGlobal: requires NON-null arg [0]"),
                noText(0, "Function_getMapGlobal: requires NON-null object")},
     .act = &getGlobal<MapGlobalVariables>},
    {.handler = "Function_getDataTableRowsCount",
     .checks = {noList("Function_getDataTableRowsCount: requires 1 arguments - object"),
                noObject(0, "Function_getDataTableRowsCount: NULL object given")},
     .result = Constant::Zero},
    {.handler = "Function_getDataTableColumnsCount",
     .checks = {noList("Function_getDataTableColumnsCount: requires 1 arguments - object"),
                noObject(0, "Function_getDataTableColumnsCount: NULL object given")},
     .result = Constant::Zero},
    {.handler = "Function_findDataTableColumnIndexByName",
     .checks = {fewer(2, "Function_findDataTableColumnIndexByName: requires 2 arguments - object name"),
                noObject(0, "Function_findDataTableColumnIndexByName: NULL object given")},
     .result = Constant::Zero},
    {.handler = "Function_getCellValueByXY",
     .checks = {noList("Function_getCellValueByXY: requires 3 arguments - object x y"),
                fewer(3, "Function_getCellValueByXY: requires 3 arguments - object,x y "),
                noObject(0, "Function_getCellValueByXY: NULL object given")},
     .result = Constant::EmptyText},
    {.handler = "Function_setCellValueByXY",
     .checks = {noList("Function_setCellValueByXY: requires 3 arguments - object x y v"),
                fewer(4, "Function_setCellValueByXY: requires 3 arguments - object x y v "),
                noObject(0, "Function_setCellValueByXY: NULL object given")}},
    {.handler = "Function_getCellValueByRowIndexAndColumnName",
     .checks = {noList("Function_getCellValueByRowIndexAndColumnName: requires 3 arguments - object x y"),
                fewer(3, "Function_getCellValueByRowIndexAndColumnName: requires 3 arguments - object,x y "),
                noObject(0, "Function_getCellValueByRowIndexAndColumnName: NULL object given")},
     .result = Constant::EmptyText},
};

}  // namespace

// The game-flow built-ins name their table kRows as well; the unnamed namespace keeps the two
// apart, and addRows takes this one as a template argument.
void addGlobalHandlers(HandlerTable& table) { addRows<kRows>(table); }

}  // namespace SVM::FunctionAccessors
