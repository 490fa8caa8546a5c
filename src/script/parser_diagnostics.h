#pragma once
#include <string_view>

namespace SVM {

// A few parser diagnostics go to standard output, not to the game log.
void printParserDiagnostic(std::string_view line);

}  // namespace SVM
