#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace script_test {

// Parses the text as a script file (includes are served by a source that
// includes the same name again), then evaluates every expression tree of
// every function once and, for a short text, runs every function as a
// thread for a few updates. Must never crash or hang, whatever the text.
void fuzzScriptText(std::string_view text);
inline void fuzzScriptBytes(const uint8_t* data, size_t size) {
  fuzzScriptText(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace script_test
