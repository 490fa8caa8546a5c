/*
 * Writes parser diagnostics to standard output, one line each, unless a process-wide flag has
 * muted them.
 */
#include "script/parser_diagnostics.h"

#include <cstdio>

namespace SVM {

namespace {
bool g_muted = false;
}

void setParserDiagnosticsMuted(bool muted) { g_muted = muted; }

void printParserDiagnostic(std::string_view line) {
  if (g_muted) return;
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace SVM
