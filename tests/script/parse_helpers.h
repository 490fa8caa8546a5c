#pragma once
// Helpers for parser tests: parse a text, print its blocks compactly, and
// run a function's blocks by following their jump links the way a script
// thread does (statements, conditions, loops, gotos, break and continue;
// no calls of script functions).

#include "script/frame_scope.h"
#include "script/script_file.h"
#include "script/script_parser.h"
#include "script/script_source.h"

#include <map>
#include <memory>
#include <string>

namespace script_test {

struct Parsed {
  std::shared_ptr<SVM::ScriptFile> file;
  SVM::ParseResult result = SVM::ParseResult::NotSet;
};

Parsed parse(std::string text, std::string name = "t.txt");

// "fn@0 void f() | {@1 | gen@1 x = 1 | }@0": kind, "@" depth, text.
std::string blockList(const SVM::ScriptFile& file);
// The texts of the generic statements, joined by " | ".
std::string statements(const SVM::ScriptFile& file);

// Runs the named function of the file to its end (or a step limit); its
// static variables are read from the file afterwards.
int runFunction(const SVM::ScriptFile& file, std::string_view function, int stepLimit = 100000);

float staticNumber(const SVM::ScriptFile& file, std::string_view name);
std::string staticText(const SVM::ScriptFile& file, std::string_view name);

// Script bundles from a map of path -> text; counts the reads.
class FakeTextSource : public SVM::ScriptTextSource {
 public:
  FakeTextSource() { SVM::setScriptTextSource(this); }
  ~FakeTextSource() override { SVM::setScriptTextSource(nullptr); }

  std::string readBundleText(std::string_view path) override;
  std::optional<std::string> readHttpBundleEntry(std::string_view url, std::string_view entry) override;

  std::map<std::string, std::string, std::less<>> bundles;
  std::map<std::string, std::string, std::less<>> http;  // url + "|" + entry
  int bundleReads = 0;
  std::vector<std::string> httpRequests;
};

}  // namespace script_test
