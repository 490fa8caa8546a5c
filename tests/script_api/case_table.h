#pragma once
// Tables of script cases: expressions (or statements, then an expression)
// printed by printf and compared with the expected texts, and calls compared
// with the message each logs.

#include "builtin_fixture.h"

#include <span>
#include <string>

namespace script_api_test {

struct ExpressionCase {
  const char* expression;
  const char* expected;  // the printed text; "NULL" when the built-in gives no value
};

template <class Test>
void expectPrinted(Test& test, std::span<const ExpressionCase> cases, const std::string& prelude = "") {
  std::string body = prelude;
  for (const auto& c : cases) body += std::string("printf(") + c.expression + "); ";
  const std::vector<std::string> printed = test.run(body);
  ASSERT_EQ(printed.size(), cases.size()) << body;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(printed[i], cases[i].expected) << cases[i].expression;
  }
}

// A case that first runs statements (results kept in variables: the
// language reads members of names, not of call results), then prints.
struct StatementCase {
  const char* statements;
  const char* expression;
  const char* expected;
};

template <class Test>
void expectPrintedAfter(Test& test, std::span<const StatementCase> cases, const std::string& prelude = "") {
  std::string body = prelude;
  for (const auto& c : cases) body += std::string(c.statements) + " printf(" + c.expression + "); ";
  const std::vector<std::string> printed = test.run(body);
  ASSERT_EQ(printed.size(), cases.size()) << body;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(printed[i], cases[i].expected) << cases[i].statements << " " << cases[i].expression;
  }
}

// A call that cannot be served: the message it logs at its level; it gives
// no value.
struct CallMessage {
  const char* call;
  eng::LogLevel level;
  const char* message;
};

template <class Test>
void expectMessages(Test& test, std::span<const CallMessage> cases, const std::string& prelude = "") {
  for (const auto& m : cases) {
    EXPECT_EQ(test.run(prelude + "printf(isNULL(" + m.call + "));"), (std::vector<std::string>{"1"})) << m.call;
    EXPECT_TRUE(test.log.contains(m.level, m.message)) << m.call;
  }
}

}  // namespace script_api_test
