/*
 * Keeps one process-wide pointer to the installed run time, without owning it; callers must expect
 * null.
 */
#include "script/runtime_hooks.h"

namespace SVM {

namespace {
ScriptRuntime* g_runtime = nullptr;
}

ScriptRuntime* scriptRuntime() { return g_runtime; }
void setScriptRuntime(ScriptRuntime* runtime) { g_runtime = runtime; }

std::string currentThreadInfoIfPossible() { return g_runtime ? g_runtime->currentThreadInfo() : "[ERROR]"; }

}  // namespace SVM
