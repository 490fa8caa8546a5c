#pragma once
// Runs a table of expressions in one script, each printed by printf, and
// compares every printed text with the expected one.

#include "builtin_fixture.h"

#include <span>
#include <string>

namespace script_api_test {

struct ExpressionCase {
  const char* expression;
  const char* expected;  // the printed text; "NULL" when the built-in gives no value
};

inline void expectPrinted(BuiltinTest& test, std::span<const ExpressionCase> cases, const std::string& prelude = "") {
  std::string body = prelude;
  for (const auto& c : cases) body += std::string("printf(") + c.expression + "); ";
  const std::vector<std::string> printed = test.run(body);
  ASSERT_EQ(printed.size(), cases.size()) << body;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(printed[i], cases[i].expected) << cases[i].expression;
  }
}

}  // namespace script_api_test
