// The message each built-in logs for a call it cannot serve, at its level;
// every such call gives no value and the thread goes on.

#include "builtin_fixture.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;

// A row is one call that must be refused. Where a built-in has several ways to refuse, it has a
// row for each one tested, because the message tells them apart: setScriptTimerStartTime has one
// for too few arguments, one for each argument being NULL, and one for a first argument of the
// wrong kind.
struct MessageCase {
  // The text is pasted between the brackets of isNULL(), so it has to be a single expression
  // without a semicolon. It may use the variables a and s, which the test defines in front of it.
  const char* call;
  // Kept apart from the text because the comparison of whole messages below does not look at
  // levels. The script timer calls log at Info, most array calls at Error.
  L level;
  // The complete text, compared character by character, so its spelling must match what is logged.
  // The function named in it need not be the one called: addToArray reports as
  // Function_addToArrayEnd, getArraySize as Function_getSize, and both shuffleArray and
  // randomizeArrayOrder under one shared name. Scripts may be searched for by these texts, so a
  // reworded message needs its row changed too.
  const char* message;
};

// a is an array of three numbers, s a stream; abs() gives no value.
const MessageCase kMessages[] = {
    // flow
    {"startThread()", L::Warning, "Function_startThread: requires at least one argument"},
    {"startControl(1)", L::Warning, "Function_startControl: requires at least 2 arguments"},
    {"startControl(1, \"x\")", L::Warning, "Function_startControl: first argument should be SVMObject"},
    {"startControl(a, \"x\")", L::Warning, "Function_startControl: first argument should be an existing object (CharacterControl)"},
    {"setInterval()", L::Warning, "Function_setInterval: NULL args given"},
    {"setInterval(1, 2)", L::Warning, "Function_setInterval: ust have at least 3 args"},
    {"setInterval(1, abs(), 2)", L::Warning, "Function_setInterval: NULL arrg given"},
    {"setInterval(a, \"f\", 2)", L::Warning, "Function_setInterval: NULL object given"},
    {"setTimeScale()", L::Warning, "Function_setTimeScale: requires 1 argument!"},
    {"setScriptTimerStartTime(1)", L::Info, "Function_setScriptTimerStartTime: requires two arguments"},
    {"setScriptTimerStartTime(abs(), 1)", L::Info, "Function_setScriptTimerStartTime: first argument is NULL"},
    {"setScriptTimerStartTime(a, abs())", L::Info, "Function_setScriptTimerStartTime: second argument is NULL"},
    {"setScriptTimerStartTime(a, 1)", L::Info, "Function_setScriptTimerStartTime: first argument is not a ScriptTimer"},
    {"getScriptTimerTimeElapsed_ModeCountDown()", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountDown: requires 1 arguments"},
    {"getScriptTimerTimeElapsed_ModeCountDown(abs())", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountDown: first argument is NULL"},
    {"getScriptTimerTimeElapsed_ModeCountDown(a)", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountDown: first argument is not a ScriptTimer"},
    {"getScriptTimerTimeElapsed_ModeCountUp(1, 2)", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountUp: requires 1 arguments"},
    {"getScriptTimerTimeElapsed_ModeCountUp(abs())", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountUp: first argument is NULL"},
    {"getScriptTimerTimeElapsed_ModeCountUp(3)", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountUp: first argument is not a ScriptTimer"},
    {"getScriptTimerTimeElapsed_ModeCountDown_Str()", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountDown_Str: requires 1 arguments"},
    {"getScriptTimerTimeElapsed_ModeCountDown_Str(abs())", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountDown_Str: first argument is NULL"},
    {"getScriptTimerTimeElapsed_ModeCountDown_Str(s)", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountDown_Str: first argument is not a ScriptTimer"},
    {"getScriptTimerTimeElapsed_ModeCountUp_Str()", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountUp_Str: requires 1 arguments"},
    {"getScriptTimerTimeElapsed_ModeCountUp_Str(abs())", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountUp_Str: first argument is NULL"},
    {"getScriptTimerTimeElapsed_ModeCountUp_Str(a)", L::Info, "Function_getScriptTimerTimeElapsed_ModeCountUp_Str: first argument is not a ScriptTimer"},
    // maths and texts
    {"randomRange(1)", L::Warning, "Function_randomRange: requires two arguments"},
    {"randomRange(1, abs())", L::Warning, "Function_randomRange: requires two NON-null arguments"},
    {"randomRangeInteger()", L::Warning, "Function_randomRangeInteger: requires two arguments"},
    {"randomRangeInteger(abs(), 1)", L::Warning, "Function_randomRangeInteger: requires two NON-null arguments"},
    {"distanceBetween(1, 2, 3)", L::Warning, "Function_distanceBetween: requires two arguments"},
    {"distanceBetween(abs(), 2)", L::Warning, "Function_distanceBetween: argument is NULL"},
    {"toUpper()", L::Error, "Function_toUpper: requires one argument"},
    {"toLower(abs())", L::Error, "Function_toLower: requires one argument"},
    {"capitalizeFirstLetter()", L::Warning, "Function_capitalizeFirstLetter: NULL args given"},
    {"capitalizeFirstLetter(abs())", L::Warning, "Function_capitalizeFirstLetter: NULL arrg given"},
    {"formatMinutesAndSecondsInteger()", L::Warning, "Function_formatMinutesAndSecondsInteger: NULL args given"},
    {"formatMinutesAndSecondsInteger(abs())", L::Warning, "Function_formatMinutesAndSecondsInteger: NULL str given"},
    {"formatHoursMinutesAndSecondsInteger()", L::Warning, "Function_formatHoursMinutesAndSecondsInteger: NULL args given"},
    {"formatHoursMinutesAndSecondsInteger(abs())", L::Warning, "Function_formatHoursMinutesAndSecondsInteger: NULL str given"},
    // arrays
    {"getSize()", L::Warning, "Function_getSize: requires one argument (stream )"},
    {"getArraySize(abs())", L::Warning, "Function_getSize: requires one argument (stream )"},
    {"getArrayElement(abs(), 1)", L::Error, "Function_getArrayElement: first argument is NULL"},
    {"getArrayElement(5, 1)", L::Error, "Function_getArrayElement: first argument should be an array"},
    {"setArrayElement(5, 0, 1)", L::Error, "Function_setArrayElement: first argument should be an array"},
    {"setArrayElement(a, 3, 1)", L::Error, "setArrayElement: SVM array index out of range (3) while size is 3"},
    {"setArrayElement(a, -1, 1)", L::Error, "setArrayElement: SVM array index out of range (-1) while size is 3"},
    {"addToArray(5, 1)", L::Error, "Function_addToArrayEnd: first argument should be an array"},
    {"addToArrayEnd(s, 1)", L::Error, "Function_addToArrayEnd: first argument should be an array"},
    {"addToArrayFront(\"x\", 1)", L::Error, "Function_addToArrayFront: first argument should be an array"},
    {"insertToArray(5, 0, 1)", L::Error, "Function_insertToArray: first argument should be an array"},
    {"removeFromArray(5, 1)", L::Error, "Function_removeFromArray: first argument should be an array"},
    {"removeDeadOrNullGameObjectsFromArray(abs())", L::Error, "Function_removeDeadOrNullGameObjectsFromArray: first argument is NULL"},
    {"removeDeadOrNullGameObjectsFromArray(5)", L::Error, "Function_removeDeadOrNullGameObjectsFromArray: first argument should be an array"},
    {"findArrayElement(a)", L::Error, "Function_findArrayElement: requirse two arguments"},
    {"findArrayElement(abs(), 1)", L::Error, "Function_findArrayElement: first argument is NULL"},
    {"findArrayElement(5, 1)", L::Error, "Function_findArrayElement: first argument should be an array, it's ScriptValue[Float,5]!"},
    {"clampArrayIndex(a)", L::Error, "Function_clampArrayIndex: requirse two arguments"},
    {"clampArrayIndex(abs(), 1)", L::Error, "Function_clampArrayIndex: first argument is NULL"},
    {"clampArrayIndex(a, abs())", L::Error, "Function_clampArrayIndex: 2nd argument is NULL"},
    {"clampArrayIndex(5, 1)", L::Error, "Function_clampArrayIndex: first argument should be an array"},
    {"wrapArrayIndex(a, 1, 2)", L::Error, "Function_wrapArrayIndex: requirse two arguments"},
    {"wrapArrayIndex(abs(), 1)", L::Error, "Function_wrapArrayIndex: first argument is NULL"},
    {"wrapArrayIndex(a, abs())", L::Error, "Function_wrapArrayIndex: 2nd argument is NULL"},
    {"wrapArrayIndex(5, 1)", L::Error, "Function_wrapArrayIndex: first argument should be an array"},
    {"randomizeArrayOrder()", L::Error, "Function_radomizeArrayOrder - first argument is required"},
    {"shuffleArray(abs())", L::Error, "Function_radomizeArrayOrder - first argument is NULL"},
    {"shuffleArray(5)", L::Error, "Function_radomizeArrayOrder - first argument is not an array"},
    // streams
    {"writeByte(s)", L::Warning, "Function_writeByte: requires two arguments (stream and byte)"},
    {"writeInt(a, 1)", L::Warning, "Function_writeInt: requires two arguments (stream and va)"},
    {"writeFloat(s, abs())", L::Warning, "Function_writeFloat: requires two arguments (stream and va)"},
    {"writeStr(s, \"x\", 1)", L::Warning, "Function_writeStr: requires two arguments (stream and va)"},
    {"seek(abs(), 0)", L::Warning, "Function_seek: requires two arguments (stream and va)"},
    {"readByte()", L::Warning, "Function_readByte: requires argument (stream)"},
    {"readInt(a)", L::Warning, "Function_readInt: requires argument (stream)"},
    {"readFloat(s, 1)", L::Warning, "Function_readFloat: requires argument (stream)"},
    {"readStr(abs())", L::Warning, "Function_readStr: requires argument (stream)"},
    {"getPosition()", L::Warning, "Function_getPosition: requires one argument (stream or transform)"},
    {"getPosition(abs())", L::Warning, "Function_getPosition: requires one argument (stream or transform)"},
    // the registry
    {"setFunctionAlias(1)", L::Warning, "Function_setFunctionAlias: NULL object given"},
    {"setFunctionAlias(abs(), 1)", L::Warning, "Function_setFunctionAlias: NULL str given"},
};

using Messages = BuiltinTest;

// Runs the rows one after another, each in a script of its own, and checks four things: the call
// gave no value, the thread went on, the log holds exactly the expected message, and that message
// has the expected level. The checks are EXPECT and not ASSERT, so a failing row does not keep the
// later ones from running.
TEST_F(Messages, EachBadCallLogsItsOneMessageAndGivesNoValue) {
  for (const MessageCase& c : kMessages) {
    // Without this the messages of earlier rows would still be in the log and the comparison with
    // a single line would fail from the second row on.
    log.clear();
    // Builds a and s anew for each row, so a row cannot be affected by what an earlier one did to
    // them. The array has three elements, which the index rows rely on: index 3 is the first one
    // past the end, and their messages quote "while size is 3". The last print is reached only if
    // the refused call did not end the thread.
    const std::vector<std::string> out =
        run(std::string("a = makeArray(1, 2, 3); s = createBinaryStream(); printf(isNULL(") + c.call +
            ")); printf(\"went on\");");
    // The "1" is isNULL's answer for the refused call and "went on" comes from the statement after
    // it. All rows fail on the same source line, so the call is added to the output to tell which
    // one it was.
    EXPECT_EQ(out, (std::vector<std::string>{"1", "went on"})) << c.call;
    std::vector<std::string> lines;
    // Entries that begin with "[SVM]: " are left out, so they do not count against the one message
    // a call may log. What is left keeps its order.
    for (const auto& e : log.entries())
      if (!e.message.starts_with("[SVM]: ")) lines.push_back(e.message);
    // Comparing with a list of one catches a missing message, a wrong one and a second one alike.
    // For setArrayElement(a, 3, 1) the list must hold just the out of range text.
    EXPECT_EQ(lines, (std::vector<std::string>{c.message})) << c.call;
    // Looks the message up again together with its level, which the list of texts has dropped.
    EXPECT_TRUE(log.contains(c.level, c.message)) << c.call;
  }
}

}  // namespace
}  // namespace script_api_test
