#include "script/parser_diagnostics.h"

#include <cstdio>

namespace SVM {

void printParserDiagnostic(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace SVM
