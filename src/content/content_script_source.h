#pragma once
// Where the script engine finds the game's content: the folder of files
// packaged with the game, script sources inside opened script bundles (read
// by the content manager), and script bundles fetched straight from an
// address, which run only when the catalogue's checksum for that address
// matches.

#include "script/script_source.h"

#include <string>
#include <string_view>

class ContentScriptTextSource : public SVM::ScriptTextSource {
 public:
  std::string readBundleText(std::string_view path) override;
};

// Installs the source (content roots: the packaged assets folder) and the
// bundle check; uninstallContentScriptSource puts the defaults back.
void installContentScriptSource();
void uninstallContentScriptSource();

// For a script run outside the game (./play --script): the source as above,
// and the catalogue the data folder keeps from the menu's last fetch, whose
// checksums let the downloaded bundles' scripts be read (#include).
void installContentScriptSourceWithCachedCatalogue();
