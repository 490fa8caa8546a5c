#include "parser_fuzz_body.h"

#include "engine/log.h"
#include "script/frame_scope.h"
#include "script/parse_ast.h"
#include "script/parser_diagnostics.h"
#include "script/script_parser.h"
#include "script/script_source.h"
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
