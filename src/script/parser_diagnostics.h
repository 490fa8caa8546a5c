#pragma once
#include <string_view>

namespace SVM {

// A few parser diagnostics go to standard output, not to the game log.
void printParserDiagnostic(std::string_view line);

// Tests and the fuzzer mute them.
void setParserDiagnosticsMuted(bool muted);

}  // namespace SVM
