#include "parser_fuzz_body.h"

#include "engine/log.h"
#include "script/frame_scope.h"
#include "script/parse_ast.h"
#include "script/parser_diagnostics.h"
#include "script/script_parser.h"
#include "script/script_source.h"
#include "script/script_thread.h"
#include "script/script_value.h"

namespace script_test {

namespace {

using namespace SVM;

// Every include path names a small text that includes itself again.
class RecursiveSource : public ScriptTextSource {
 public:
  std::string readBundleText(std::string_view path) override {
    return "x = 1;\n#include " + std::string(path) + "\n";
  }
};

void touch(const ValueRef& v) {
  if (!v) return;
  (void)v->getStringValue();
  (void)v->getFloatValue();
  (void)v->isTrue();
  (void)v->ToString();
}

// Threads of a tiny program run this many updates at most (each up to the
// block budget), so a program that loops for ever still ends.
constexpr int kUpdatesPerThread = 2;
constexpr std::size_t kRunLimit = 4096;

// Runs every function of a short file as a thread of its own, as linked:
// locals in their slots, waits, calls and returns.
void runFunctions(const ScriptFile& file) {
  for (const auto& f : file.funcs) {
    auto thread = std::make_shared<ScriptThread>();
    thread->addFunctionCall(*f, {});
    for (int i = 0; i < kUpdatesPerThread && !thread->isFinished(); ++i) thread->updateThread(1.0f / 60.0f);
    touch(thread->getLastReturnValue());
    thread->forceStop();
  }
}

}  // namespace

void fuzzScriptText(std::string_view text) {
  static RecursiveSource source;
  eng::LogCapture quiet;
  setParserDiagnosticsMuted(true);
  setScriptTextSource(&source);

  {
    ScriptParser parser;
    const std::shared_ptr<ScriptFile> file = parser.parseText(std::string(text), "fuzz.txt");
    if (file) {
      for (const auto& f : file->funcs) {
        FrameContext context(f.get());
        for (const ScriptBlock* b : f->blocks) {
          for (const ScriptAST* ast : {b->ast.get(), b->ast_for_startOperand.get(), b->ast_for_postOperation.get()}) {
            if (ast) touch(ast->evaluateAST(context));
          }
        }
      }
      if (text.size() <= kRunLimit) runFunctions(*file);
      for (int i = 0; i < file->staticVars->Count(); ++i) touch(file->staticVars->getByIndex(i)->value);
      (void)file->getStaticVarsString();
    }
  }
  {
    // The first line as a lone expression.
    ParseAST expression;
    const auto tree = expression.parseAST(text.substr(0, text.find('\n')), nullptr);
    FrameContext context(nullptr);
    if (tree) touch(tree->evaluateAST(context));
  }

  setScriptTextSource(nullptr);
  setParserDiagnosticsMuted(false);
}

}  // namespace script_test
