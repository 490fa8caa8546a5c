#pragma once
#include <string_view>

namespace script_test {

// Parses the text as a script file (includes are served by a source that
// includes the same name again), then evaluates every expression tree of
// every function once. Must never crash or hang, whatever the text.
void fuzzScriptText(std::string_view text);

}  // namespace script_test
