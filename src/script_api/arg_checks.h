#pragma once
// Argument tests as table rows: a built-in lists the tests it makes, in
// order, each with the one message it logs when that test fails. A row
// without an action only checks (and answers its constant); a row with one
// acts once every test has passed. One runner serves every row of a family.

#include "script/script_thread.h"
#include "script_api/args.h"
#include "script_api/registry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace SVM::FunctionAccessors {

enum class When : std::uint8_t {
  End,            // no further test
  NoList,         // called without arguments
  FewerThan,      // fewer than `n` arguments
  CountIsNot,     // any count but exactly `n` (no list included)
  Absent,         // the argument at `n` is missing or gives no value
  NoObject,       // the argument at `n` designates no scene object (also when absent)
  NoText,         // the argument at `n` reads as an empty text
  NotObjectKind,  // the argument at `n` is no object value; its kind's name and "!" follow the message
  NotArray,       // the argument at `n` is no array value
  NotArrayNorObject,  // the argument at `n` is neither an array value nor a scene object
};

// One test; an empty message refuses the call without a line.
struct Check {
  When when = When::End;
  int n = 0;
  std::string_view message = {};
};

enum class Level : std::uint8_t { Warning, Error, Info };
// What a check-only row answers once its tests have passed.
enum class Constant : std::uint8_t { None, Zero, EmptyText, NoneText, NullValue };

inline constexpr std::size_t kMaxChecks = 8;

struct Row {
  std::string_view handler;
  std::array<Check, kMaxChecks> checks = {};
  Constant result = Constant::None;
  Level level = Level::Warning;
  bool withCallStack = false;  // the calling thread's call stack follows the message
  Handler act = nullptr;       // the work once every test passed; none: check only
};

// Logs the first failing test's message; true when the call is refused.
bool refused(const Row& row, ScriptThread* thread, Args args);
ValueRef constantValue(Constant constant);
ValueRef runRow(const Row& row, ScriptThread* thread, Args args);

template <const auto& kRows, std::size_t I>
ValueRef rowHandler(ScriptThread* thread, Args args) {
  return runRow(kRows[I], thread, args);
}

template <const auto& kRows, std::size_t... I>
void addRows(HandlerTable& table, std::index_sequence<I...>) {
  ((table[kRows[I].handler] = &rowHandler<kRows, I>), ...);
}

// Adds one handler per row of the table, under the row's handler name.
template <const auto& kRows>
void addRows(HandlerTable& table) {
  addRows<kRows>(table, std::make_index_sequence<std::size(kRows)>{});
}

// Shorthands for the rows.
constexpr Check noList(std::string_view m) { return {When::NoList, 0, m}; }
constexpr Check fewer(int n, std::string_view m) { return {When::FewerThan, n, m}; }
constexpr Check countNot(int n, std::string_view m) { return {When::CountIsNot, n, m}; }
constexpr Check absent(int n, std::string_view m) { return {When::Absent, n, m}; }
constexpr Check noObject(int n, std::string_view m) { return {When::NoObject, n, m}; }
constexpr Check noText(int n, std::string_view m) { return {When::NoText, n, m}; }
constexpr Check notObjectKind(int n, std::string_view m) { return {When::NotObjectKind, n, m}; }
constexpr Check notArray(int n, std::string_view m) { return {When::NotArray, n, m}; }

}  // namespace SVM::FunctionAccessors
