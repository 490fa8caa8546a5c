// pack_bundle: packs a content folder into an asset bundle or a script bundle.
//
//   pack_bundle <folder> <bundle file> [--stored-entry <name>]
//   pack_bundle --class <folder> <file.class>
//
// With --stored-entry the bundle is written as the single entry <name> of an
// outer archive: the form in which the content server serves map and package
// bundles. With --class the folder's scripts are zipped and scrambled into a
// script bundle, as the content server serves them. Exit status 0 when
// written, 1 when refused, 2 on bad arguments.
#include "content/script_bundle_packer.h"
#include "engine/bundle/bundle_packer.h"
#include "engine/files.h"
#include "engine/log.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string storedEntry;
  bool scriptBundle = false;
  std::vector<std::string_view> positional;
  bool bad = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--stored-entry" && i + 1 < args.size() && !args[i + 1].empty()) storedEntry = args[++i];
    else if (args[i] == "--class") scriptBundle = true;
    else if (args[i].starts_with("--")) bad = true;
    else positional.push_back(args[i]);
  }
  if (bad || positional.size() != 2 || (scriptBundle && !storedEntry.empty())) {
    std::fprintf(stderr,
                 "usage: pack_bundle <folder> <bundle file> [--stored-entry <name>]\n"
                 "       pack_bundle --class <folder> <file.class>\n");
    return 2;
  }
  auto bytes = scriptBundle ? packScriptBundle(std::string(positional[0]))
                            : eng::bundle::packFolder(std::string(positional[0]));
  if (!bytes) return 1;
  if (!storedEntry.empty()) {
    bytes = eng::bundle::writeZip({{storedEntry, std::move(*bytes)}});
    if (!bytes) return 1;
  }
  if (!eng::files::writeAll(std::string(positional[1]), *bytes)) {
    eng::logError("pack_bundle: cannot write '{}'", positional[1]);
    return 1;
  }
  eng::logInfo("pack_bundle: wrote '{}' ({} bytes)", positional[1], bytes->size());
  return 0;
}
