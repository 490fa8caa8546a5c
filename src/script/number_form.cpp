/*
 * Gives each number form a function specialised for its leaf kinds and operator, so evaluation
 * needs no switch over them. prepare() picks the function from constant tables filled by templates
 * and stores it in run. evaluate() calls through run, which is null until then, so prepare() comes
 * first, and again if a kind or the operator changes.
 */
#include "script/number_form.h"

namespace SVM {

namespace {

using Kind = NumberLeaf::Kind;
using Run = bool (*)(const NumberForm&, const LocalSlot*, float&);

template <Kind K>
bool runLeaf(const NumberForm& form, const LocalSlot* slots, float& out) {
  return form.left.readAs<K>(slots, out);
}

template <Kind L, Kind R, LexemType Op>
bool runBinary(const NumberForm& form, const LocalSlot* slots, float& out) {
  float a = 0.0f;
  float b = 0.0f;
  // A failed read leaves out untouched, and a failed left read skips the right one.
  if (!form.left.readAs<L>(slots, a) || !form.right.readAs<R>(slots, b)) return false;
  out = applyNumberOperator(Op, a, b);
  return true;
}

// The operators a form is made for, in the order of the table below.
constexpr std::array<LexemType, 12> kOperators = {
    LexemType::Operation_Add,    LexemType::Operation_Sub,       LexemType::Operation_Mul,
    LexemType::Operation_Div,    LexemType::Operation_Less,      LexemType::Operation_More,
    LexemType::Operation_LessEq, LexemType::Operation_MoreEq,    LexemType::Operation_Equals,
    LexemType::Operation_NotEquals, LexemType::Operation_And,    LexemType::Operation_Or,
};

template <Kind L, Kind R, std::size_t... I>
constexpr std::array<Run, kOperators.size()> operatorRow(std::index_sequence<I...>) {
  // Entry i is built from kOperators[i], so an operator's place in that list is also its column in
  // the table.
  return {&runBinary<L, R, kOperators[I]>...};
}

template <Kind L, Kind R>
constexpr std::array<Run, kOperators.size()> row() {
  return operatorRow<L, R>(std::make_index_sequence<kOperators.size()>());
}

// [left kind][right kind][operator]
constexpr std::array<std::array<std::array<Run, kOperators.size()>, 3>, 3> kBinary = {{
    {row<Kind::Constant, Kind::Constant>(), row<Kind::Constant, Kind::Local>(), row<Kind::Constant, Kind::Static>()},
    {row<Kind::Local, Kind::Constant>(), row<Kind::Local, Kind::Local>(), row<Kind::Local, Kind::Static>()},
    {row<Kind::Static, Kind::Constant>(), row<Kind::Static, Kind::Local>(), row<Kind::Static, Kind::Static>()},
}};

// Indexed by the value of Kind, so the order must stay Constant, Local, Static.
constexpr std::array<Run, 3> kLeaf = {&runLeaf<Kind::Constant>, &runLeaf<Kind::Local>, &runLeaf<Kind::Static>};

// Any other operator: the general rule, which gives 0.
bool runOther(const NumberForm& form, const LocalSlot* slots, float& out) {
  float a = 0.0f;
  float b = 0.0f;
  if (!form.left.read(slots, a) || !form.right.read(slots, b)) return false;
  out = applyNumberOperator(form.op, a, b);
  return true;
}

}  // namespace

void NumberForm::prepare() {
  if (!binary) {
    run = kLeaf[static_cast<std::size_t>(left.kind)];
    return;
  }
  // Stands unless the loop finds the operator in kOperators.
  run = &runOther;
  for (std::size_t i = 0; i < kOperators.size(); ++i) {
    if (kOperators[i] == op) {
      // For a local compared with a constant by Operation_Less this picks kBinary[1][0][4].
      run = kBinary[static_cast<std::size_t>(left.kind)][static_cast<std::size_t>(right.kind)][i];
    }
  }
}

}  // namespace SVM
