// How the block loop runs each block of a function, decided once the file
// is linked: blocks that only move on or jump need no look at their type or
// tree, and conditions, statements, calls and returns over numbers and
// plain names have a fast kind. Each fast kind gives the result the
// general rules give (script_thread.cpp), which it falls back to.

#include "script/script_file.h"

namespace SVM {

namespace {

// The block after the jump target of a condition; -1 when it has none.
int afterTarget(const ScriptBlock* target) { return target ? target->indexInFunction + 1 : -1; }

// A condition of numbers over plain names with a target for false.
bool planCondition(ScriptBlock& block, const ScriptBlock& header, bool ifRule) {
  const ScriptAST* condition = header.ast.get();
  // "if (name)" asks whether the name holds a value, not what it holds.
  if (!condition || !condition->isNumeric() || (ifRule && condition->isName()) || !header.jumpIfFalse) return false;
  block.op = BlockOp::NumberCondition;
  block.fastTree = condition;
  block.jumpTo = afterTarget(header.jumpIfFalse);
  return true;
}

void planBlock(ScriptBlock& block, const ScriptBlock* previous) {
  block.op = BlockOp::General;
  block.fastTree = nullptr;
  const ScriptBlock* target = block.alwaysJumpTowards;
  switch (block.type) {
    case BlockType::Operand_If:
    case BlockType::Operand_ElseIf: planCondition(block, block, true); break;
    case BlockType::Operand_While: planCondition(block, block, false); break;
    case BlockType::Operand_For: break;
    case BlockType::Bracket_Curly_Open:
      // The "{" of a for loop tests the loop's condition.
      if (previous && previous->type == BlockType::Operand_For) {
        planCondition(block, *previous, false);
      } else {
        block.op = BlockOp::Next;
      }
      break;
    case BlockType::Bracket_Curly_Close:
      if (!target) {
        block.op = BlockOp::Next;
      } else if (target->type != BlockType::Operand_For) {
        block.op = BlockOp::Jump;
        block.jumpTo = target->indexInFunction;
      } else if (const ScriptAST* step = target->ast_for_postOperation.get(); step && step->isNumberStatement()) {
        block.op = BlockOp::ForStep;
        block.fastTree = step;
        block.jumpTo = target->indexInFunction + 1;
      }
      break;
    case BlockType::Operand_Generic:
      if (!block.ast) block.op = BlockOp::Next;
      else if (block.ast->isNumberStatement()) block.op = BlockOp::NumberStatement;
      else if (block.ast->assignsCall()) block.op = BlockOp::AssignedCall;
      else if (block.ast->callStatementForm()) block.op = BlockOp::BuiltinStatement;
      break;
    case BlockType::Operand_Return:
      if (!block.ast) break;
      if (const std::uint32_t local = block.ast->localSlotOfName(); local != kNoSlot) {
        block.op = BlockOp::ReturnLocal;
        block.slot = local;
      } else if (!block.ast->isName() && block.ast->rootForm()) {
        block.op = BlockOp::ReturnNumber;
      } else if (block.ast->isNumeric() || block.ast->isPlainName()) {
        block.op = BlockOp::Return;
      }
      break;
    case BlockType::Operand_Goto:
    case BlockType::Continue:
      if (target) {
        block.op = BlockOp::Jump;
        block.jumpTo = target->indexInFunction;
      }
      break;
    case BlockType::Break:
      if (target) {
        block.op = BlockOp::Jump;
        block.jumpTo = target->indexInFunction + 1;
      }
      break;
    default: block.op = BlockOp::Next; break;
  }
}

// The compiled forms a fast kind runs, and the run of Nexts it can step
// over (the blocks after it are planned already).
void findForms(ScriptBlock& block, const ScriptBlock* next) {
  block.form = nullptr;
  block.statementForm = nullptr;
  block.callForm = nullptr;
  block.builtinForm = nullptr;
  const int runAfter = (next && next->op == BlockOp::Next) ? next->nextRun : 0;
  block.nextRun = 0;
  switch (block.op) {
    case BlockOp::Next: block.nextRun = 1 + runAfter; break;
    case BlockOp::NumberCondition:
      block.form = block.fastTree->rootForm();
      block.nextRun = runAfter;
      break;
    case BlockOp::ReturnNumber: block.form = block.ast->rootForm(); break;
    case BlockOp::NumberStatement: block.statementForm = block.ast->statementForm(); break;
    case BlockOp::ForStep: block.statementForm = block.fastTree->statementForm(); break;
    case BlockOp::AssignedCall:
      block.callForm = block.ast->assignedCallForm();
      block.builtinForm = block.ast->callStatementForm();
      break;
    case BlockOp::BuiltinStatement: block.builtinForm = block.ast->callStatementForm(); break;
    default: break;
  }
}

}  // namespace

void ScriptFunction::planBlocks() {
  for (std::size_t i = 0; i < blocks.size(); ++i) planBlock(*blocks[i], i > 0 ? blocks[i - 1] : nullptr);
  for (std::size_t i = blocks.size(); i-- > 0;) findForms(*blocks[i], i + 1 < blocks.size() ? blocks[i + 1] : nullptr);
}

}  // namespace SVM
