#pragma once
// Reading the map catalogue document into its entries. The reader walks the
// document node by node; an entry begins at a start tag `map`, `package` or
// `eventHandler` at any depth and ends at the next end tag of one of those,
// each start tag in between giving the entry at most one value. Each finished
// entry passes the filters; an entry that fails them is left out.

#include "content/catalogue_entries.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class XmlReader;
}

// The result of a parse, in the manager's own terms.
enum class ParseMapSettingsResult { Ok = 0, XmlReaderCreateFailed = 1, FailedToReadXMLContentsException = 2, ThereWere0Maps = 3 };

// What the filters compare an entry with.
struct CatalogueRules {
  // The bundle version of this build.
  static constexpr int kBundleVersion = 11;
  int bundleVersion = kBundleVersion;
  // The package name the platform reports for the running application.
  std::string applicationIdentifier;
  // A release build: entries that require the debug mode are left out.
  bool debugBuild = false;
  // Runs an entry's condition script: true to leave it out, nullopt (with
  // the text set) when it cannot run. Empty: no entry is left out by it.
  std::function<std::optional<bool>(PackageBase&, std::string*)> skipCondition;
};

// Everything one parse of a document gives.
struct CatalogueParse {
  ParseMapSettingsResult result = ParseMapSettingsResult::Ok;
  std::string error;  // the reader's message when the document is bad
  std::vector<std::shared_ptr<MapWrapper>> maps;
  std::vector<std::shared_ptr<PackageWrapper>> packs;
  std::vector<std::shared_ptr<EventHandlerWrapper>> handlers;
  // The last "BaseMap" entry that passed the filters, also when the document
  // failed after it.
  std::shared_ptr<MapWrapper> baseMap;
};

// Without its first character (one UTF-8 character) when that is not '<' (a
// byte-order mark or a stray character before the document); otherwise unchanged.
std::string fixXMLString(std::string_view xmlText);

// Moves to the next text node and returns its text, passing over CDATA,
// comments and white space. An empty element (<a/> or <a></a>) has the
// empty value: the reader then stops at its end, never taking the text of a
// later element. "" when the document ends first.
std::string readChildVal(eng::XmlReader& reader);
// readChildVal as a signed 32-bit decimal number (white space and a sign
// allowed); 0 when it is none.
int readChildVal_Integer(eng::XmlReader& reader);
// readChildVal split at every separator (empty pieces kept).
std::vector<std::string> readChildValPieces(eng::XmlReader& reader, char separator);

// Parses the whole document. The "BaseMap" entry whose teamCountA is "4"
// sets MainObjectiveState::bMissionComplete.
CatalogueParse parseCatalogue(std::string_view xmlText, const CatalogueRules& rules);
