#pragma once
// A small number tree compiled when its file is linked: one leaf (a number,
// a local slot, a static of the file) or one operator over two leaves. The
// block loop reads it straight from a frame's slots without walking the
// tree or making a value record; it gives the number the tree's evaluation
// gives, or false when a name holds anything but a number.

#include "script/lexem.h"
#include "script/local_slots.h"
#include "script/script_value.h"
#include "script/variable_list.h"

#include <array>
#include <cstdint>

namespace SVM {

// An operator on two numbers, as the value operators give it for two Float
// operands (a missing operand reads as the number 0).
[[gnu::always_inline]] inline float applyNumberOperator(LexemType type, float a, float b) {
  switch (type) {
    case LexemType::Operation_Add:
    case LexemType::Operation_AddTo: return a + b;
    case LexemType::Operation_Sub:
    case LexemType::Operation_SubTo: return a - b;
    case LexemType::Operation_Mul:
    case LexemType::Operation_MulTo: return a * b;
    case LexemType::Operation_Div:
    case LexemType::Operation_DivTo: return a / b;
    case LexemType::Operation_Less: return a < b ? 1.0f : 0.0f;
    case LexemType::Operation_More: return a > b ? 1.0f : 0.0f;
    case LexemType::Operation_LessEq: return a <= b ? 1.0f : 0.0f;
    case LexemType::Operation_MoreEq: return a >= b ? 1.0f : 0.0f;
    case LexemType::Operation_Equals: return ScriptValue::numbersEqual(a, b) ? 1.0f : 0.0f;
    case LexemType::Operation_NotEquals: return ScriptValue::numbersEqual(a, b) ? 0.0f : 1.0f;
    case LexemType::Operation_And:
      return (!ScriptValue::isFalseNumber(a) && !ScriptValue::isFalseNumber(b)) ? 1.0f : 0.0f;
    case LexemType::Operation_Or:
      return (!ScriptValue::isFalseNumber(a) || !ScriptValue::isFalseNumber(b)) ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

struct NumberLeaf {
  enum class Kind : std::uint8_t { Constant, Local, Static };
  Kind kind = Kind::Constant;
  std::uint32_t slot = 0;
  float constant = 0.0f;
  ASTVariableValue* staticVar = nullptr;

  template <Kind K>
  [[gnu::always_inline]] bool readAs(const LocalSlot* slots, float& out) const {
    if constexpr (K == Kind::Constant) {
      out = constant;
      return true;
    } else if constexpr (K == Kind::Local) {
      return slots[slot].readNumber(out);
    } else {
      return numberOfRecord(staticVar->value, out);
    }
  }
  bool read(const LocalSlot* slots, float& out) const {
    switch (kind) {
      case Kind::Constant: return readAs<Kind::Constant>(slots, out);
      case Kind::Local: return readAs<Kind::Local>(slots, out);
      case Kind::Static: return readAs<Kind::Static>(slots, out);
    }
    return false;
  }
};

struct NumberForm {
  bool binary = false;
  LexemType op = LexemType::Bad;
  NumberLeaf left;
  NumberLeaf right;  // of an operator only
  // The evaluation made for this form's leaf kinds and operator (set by
  // prepare()), so evaluating it tests nothing but the names' contents.
  bool (*run)(const NumberForm& form, const LocalSlot* slots, float& out) = nullptr;

  // Chooses `run`; call once the fields are set.
  void prepare();
  [[gnu::always_inline]] bool evaluate(const LocalSlot* slots, float& out) const { return run(*this, slots, out); }
};

// `name op= <form>` or `name = <form>` on a local or a static, as the
// evaluator runs it; false (and nothing changed) when the value is no number
// or, for op=, the variable does not hold one.
struct NumberStatementForm {
  LexemType op = LexemType::Bad;
  NumberLeaf target;  // a Local or a Static
  NumberForm value;

  [[gnu::always_inline]] bool run(LocalSlot* slots) const {
    float operand = 0.0f;
    if (!value.binary && value.left.kind == NumberLeaf::Kind::Constant) {
      // `i += 1`: the number itself.
      operand = value.left.constant;
    } else if (!value.evaluate(slots, operand)) {
      return false;
    }
    const bool set = op == LexemType::Operation_Set;
    if (target.kind == NumberLeaf::Kind::Local) {
      LocalSlot& slot = slots[target.slot];
      if (set) {
        slot.setNumber(operand);
      } else if (slot.holdsNumber) {
        slot.number = applyNumberOperator(op, slot.number, operand);
      } else if (slot.value && slot.value->type == ValueType::Float) {
        slot.setNumber(applyNumberOperator(op, slot.value->valueFloat, operand));
      } else {
        // A variable that is not set takes the general path (`+=` then
        // stores the right side's own value).
        return false;
      }
      return true;
    }
    return runOnStatic(operand);
  }
  // A static of the file keeps its record, changed in place when nothing
  // else holds it (nobody can tell the difference from a new record then).
  bool runOnStatic(float operand) const {
    ValueRef& record = target.staticVar->value;
    float number = operand;
    if (op != LexemType::Operation_Set) {
      if (!record || record->type != ValueType::Float) return false;
      number = applyNumberOperator(op, record->valueFloat, operand);
    }
    if (record && record->type == ValueType::Float && record->refCount() == 1) {
      record->valueFloat = number;
    } else {
      record = ScriptValue::makeFloat(number);
    }
    return true;
  }
};

}  // namespace SVM
