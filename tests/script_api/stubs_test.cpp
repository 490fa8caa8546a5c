// The built-ins kept only as names: each call checks its arguments, logs at
// most its one warning (or error), gives no value or its fixed one, and the
// thread goes on.

#include "builtin_fixture.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;

// One row of the table: a call and everything it may be seen to do. Rows for the same built-in
// differ in their arguments to reach different checks: cloneMenu(g) fails on the argument count,
// cloneMenu(g, abs()) on the NULL value.
struct StubCase {
  // A bare expression without a semicolon, because the test places it inside the parentheses of a
  // printf. It may use g and n, which the test sets in front of it.
  const char* call;
  // "NULL" is the text printf shows for no value. Fixed results look different:
  // isUIPauseMenuVisible gives "0" and getBundlesServerName an empty line.
  const char* printed;  // what printf shows of the call's result
  // Read only when message is set; rows that log nothing carry L::Warning just to fill the field.
  // Most checks warn, but setCrosshairVisible, showChooseBox and setCellsPreloadCount report an
  // error.
  L level;
  // Compared as a whole, so spelling, double spaces and punctuation must match what the built-in
  // logs.
  const char* message;  // nullptr: the call logs nothing
};

// g is a scene object, n a number; abs() gives no value.
const StubCase kStubs[] = {
    // menus
    {"pushMenu(\"m\", 1)", "NULL", L::Warning, nullptr},
    {"findMenu(\"m\")", "NULL", L::Warning, nullptr},
    {"showMenu()", "NULL", L::Warning, "Function_showMenu: NULL args given"},
    {"showMenu(abs())", "NULL", L::Warning, "Function_showMenu: NULL args given"},
    {"popMenu()", "NULL", L::Warning, nullptr},
    {"popAllMenus()", "NULL", L::Warning, nullptr},
    {"hideTopStackMenuUntilTopPop()", "NULL", L::Warning, nullptr},
    {"isAnyWindowBlockingInput()", "NULL", L::Warning, nullptr},
    {"isUIPauseMenuVisible()", "0", L::Warning, nullptr},
    {"getCloseButton(n)", "NULL", L::Warning, "Function_getCloseButton: NULL object given"},
    {"getCloseButton(g)", "NULL", L::Warning, nullptr},
    {"cloneMenu(g)", "NULL", L::Warning, "Function_cloneMenu: requires two arguments"},
    {"cloneMenu(g, abs())", "NULL", L::Warning, "Function_cloneMenu: NULL args given"},
    {"setMenuGenericActive(g, \"m\")", "NULL", L::Warning, "Function_setMenuGenericActive: requires three arguments"},
    {"setGenericMenuHeaderText(n, \"t\")", "NULL", L::Warning, nullptr},
    {"setFieldText(n, \"t\")", "NULL", L::Warning, nullptr},
    {"setFieldText(n)", "NULL", L::Warning, "Function_setFieldText: requires two arguments"},
    {"setButtonText()", "NULL", L::Warning, nullptr},
    {"addDropDown(g, \"title\", \"a\", makeArray(\"b\", \"c\"))", "NULL", L::Warning, nullptr},
    {"addDropDown(n, \"title\")", "NULL", L::Warning, "Function_addDropDown: NULL object given"},
    {"applyUITemplateTo(g, n)", "NULL", L::Warning, "Function_applyUITemplateTo: NULL object given"},
    {"setButtonHandler(g, \"Clicked\")", "NULL", L::Warning, nullptr},
    {"setButtonActionHandler_OnUp(\"Fire\")", "NULL", L::Warning,
     "Function_setButtonActionHandler_OnUp: requires two arguments"},
    {"getSmartUIChildren()", "NULL", L::Warning, "Function_getSmartUIChildren: NULL args given"},
    // HUD and dialog extras
    {"debugCenterPrint()", "NULL", L::Warning, nullptr},
    {"createHealthBar3D()", "NULL", L::Warning, nullptr},
    {"addNotification()", "NULL", L::Warning, "Function_addNotification: NULL args given"},
    {"setUITarget(n)", "NULL", L::Warning, nullptr},
    {"setCrosshairVisible()", "NULL", L::Error, "Function_setCrosshairVisible: NULL args given"},
    {"linkHealthBar3D(g, g, g)", "NULL", L::Warning, "Function_linkHealthBar3D: requires two arguments"},
    {"destroyLinkedHealthBar(g)", "NULL", L::Warning, nullptr},
    {"create3DHintFor(g, \"hint\", 3)", "NULL", L::Warning, nullptr},
    {"showYesNoBox(\"t\", \"x\", \"Yes\", \"No\")", "NULL", L::Warning, nullptr},
    {"showYesNoBox(\"t\", \"x\", \"Yes\")", "NULL", L::Warning, "Function_showYesNoBox: requites 4 arguments"},
    {"showChooseBox()", "NULL", L::Error, "Function_showChooseBox: requires at least 4 arguments"},
    {"setAIHelperTime()", "NULL", L::Warning, "Function_setAIHelperTime: Requires one argument."},
    {"addAIHelpertTime(abs())", "NULL", L::Warning, "Function_addAIHelpertTime: Requires one argument."},
    // camera modes
    {"setCameraMode(g)", "NULL", L::Warning, "Function_setCameraMode: requires two arguments"},
    {"setCameraMode(g, abs())", "NULL", L::Warning, "Function_setCameraMode: NULL second arg given"},
    {"setCameraMode(n, \"Orbit\")", "NULL", L::Warning, "Function_setCameraMode: NULL object given"},
    {"setFOV(n, 60)", "NULL", L::Warning, "Function_setFOV: requires NON-null object"},
    {"setFOV(g, 60)", "NULL", L::Warning, nullptr},
    // ads and the content server
    {"getBundlesServerName()", "", L::Warning, nullptr},
    {"showRewardedVideo(1, 2, 3)", "NULL", L::Warning, "Function_showRewardedVideo: requires 4 arguments"},
    {"showRewardedVideo(1, 2, abs(), 4)", "NULL", L::Warning, "Function_showRewardedVideo: NULL arrg given"},
    {"initAdsLibrary()", "NULL", L::Warning, "Function_initAdsLibrary: NULL args given"},
    {"initAdsLibrary(abs())", "NULL", L::Warning, "Function_initAdsLibrary: NULL object given"},
    {"setInterstitialAdsChance()", "NULL", L::Warning, "Function_setInterstitialAdsChance: requires 1 arguments - float"},
    {"setInterstitialAdsChance(abs())", "NULL", L::Warning, "Function_setInterstitialAdsChance: NULL float given"},
    {"setAdsID()", "NULL", L::Warning, "Function_setAdsID: requires 1 args"},
    {"setAdsID(abs())", "NULL", L::Warning, "Function_setAdsID: requires NON-null arg [0]"},
    {"setAdsID(\"\")", "NULL", L::Warning, "Function_setAdsID: requires NON-null object"},
    {"downloadAndShowCP()", "NULL", L::Warning, nullptr},
    // world generation
    {"setVoxel(1, 2, 3, 4)", "NULL", L::Warning, nullptr},
    {"setVoxel()", "NULL", L::Warning, "Function_setVoxel:  requires argument"},
    {"setVoxel(1, 2)", "NULL", L::Warning, "Function_setVoxel: requires at least 4 arguments"},
    {"setVoxel(1, 2, abs(), 4)", "NULL", L::Warning, "Function_setVoxel: argument 2 is NULL"},
    {"setCellsPreloadCount(n, 4)", "NULL", L::Error,
     "Function_setCellsPreloadCount - first argument should be an object"},
    {"setCellsPreloadCount()", "NULL", L::Error, "Function_setCellsPreloadCount - first argument should be an object"},
    {"regenerateNetGrassZoneMeshes()", "NULL", L::Warning, nullptr},
    {"applyProcGen(n)", "NULL", L::Warning, "Function_applyProcGen: NULL object given"},
    {"setCurrentlyPostProcessingPackageMaterialSorts()", "NULL", L::Warning,
     "Function_setCurrentlyPostProcessingPackageMaterialSorts: requires 1 arg"},
    {"setCurrentlyPostProcessingPackageMaterialSorts(abs())", "NULL", L::Warning,
     "Function_setCurrentlyPostProcessingPackageMaterialSorts: requires NON-null arg [0]"},
};

using Stubs = BuiltinTest;

// All rows run in one test on one fixture, and the checks are EXPECT rather than ASSERT, so a
// failing row is reported with its call and the rows after it still run.
TEST_F(Stubs, EachCallWarnsAtMostOnceAndTheThreadGoesOn) {
  for (const StubCase& c : kStubs) {
    // The log outlives a single run. Without this, the message of one row would be counted again
    // for the next and break rows that expect silence.
    log.clear();
    // Nesting the call in printf turns its result into the first printed line. The second printf
    // runs only if the thread survived the call, and g and n are assigned anew for each row.
    const std::vector<std::string> out =
        run(std::string("g = createGameObject(\"G\"); n = 5; printf(") + c.call + "); printf(\"went on\");");
    // A call without a value still prints "NULL", so there are two lines in each good case. A
    // missing "went on" means that the thread stopped in or after the call.
    EXPECT_EQ(out, (std::vector<std::string>{c.printed, "went on"})) << c.call;
    std::vector<std::string> lines;
    // The script's own printf lines are in the same log under the "[SVM]: " prefix. They are
    // dropped here so that only what the built-in logged is left; the messages in the table begin
    // with "Function_" and pass the filter.
    for (const auto& e : log.entries())
      if (!e.message.starts_with("[SVM]: ")) lines.push_back(e.message);
    if (c.message == nullptr) {
      // The failure text shows the first unexpected message. The inner test keeps lines[0] from
      // being read when the vector is empty.
      EXPECT_TRUE(lines.empty()) << c.call << ": " << (lines.empty() ? "" : lines[0]);
    } else {
      // Comparing the whole vector checks the number of messages along with the text: a second
      // warning fails the row just as a missing one does.
      EXPECT_EQ(lines, (std::vector<std::string>{c.message})) << c.call;
      // The vector above holds only texts, so the level needs this separate look into the log.
      EXPECT_TRUE(log.contains(c.level, c.message)) << c.call;
    }
  }
}

}  // namespace
}  // namespace script_api_test
