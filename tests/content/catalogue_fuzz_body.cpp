/*
 * Runs arbitrary text through cleaning, well-formedness check and parsing, then puts the parsed
 * entries into the lists and calls their queries. Results are mostly discarded, since the run is
 * about surviving any input. The parser gets the cleaned text whether or not the check accepts it,
 * so its own error handling is exercised too.
 */
#include "catalogue_fuzz_body.h"

#include "content/bundle_names.h"
#include "content/catalogue_lists.h"
#include "content/catalogue_reader.h"
#include "engine/io/xml_reader.h"
#include "engine/log.h"

#include <string>

namespace content_test {

void fuzzCatalogueText(std::string_view text) {
  eng::LogCapture quiet;
  const std::string fixed = fixXMLString(text);
  (void)eng::isXmlWellFormed(fixed);

  CatalogueRules rules;
  rules.applicationIdentifier = "com.example.islandsandbox";
  // Condition scripts are the script parser's own fuzz target; here a
  // script's text decides, so every outcome of the filter chain is reached.
  rules.skipCondition = [](PackageBase& entry, std::string* error) -> std::optional<bool> {
    // Relies on being called only for entries that have a skipIfScriptTrue text. "fail" is tested
    // first, so "fail1" reports an error instead of skipping.
    const std::string& s = *entry.skipIfScriptTrue;
    if (s.find("fail") != std::string::npos) {
      *error = "failed";
      return std::nullopt;
    }
    return s.find('1') != std::string::npos;
  };
  // A fixed key lets inputs containing "key1" reach the bypass of the filters.
  PackageBase::g_specialKey = "key1";
  CatalogueParse parse = parseCatalogue(fixed, rules);

  CatalogueLists lists;
  lists.allAvailableMaps = std::move(parse.maps);
  lists.allAvailablePacks = std::move(parse.packs);
  lists.allAvailableHandlers = std::move(parse.handlers);
  for (const auto& m : lists.allAvailableMaps) {
    const std::string name = m->sceneName.value_or("");
    int a = 20, b = 20;
    lists.tryToGetMaxEnemiesCount(name, a, b);
    lists.tryToGetMaxEnemiesCount("Additive_" + name, a, b);
    (void)lists.isMapDisabledForRandomGame(name);
    (void)m->getDisplayNameOrSceneName();
    (void)m->supportsGameMode(AIGameMode::TeamDeathMatch);
    (void)m->describe();
    // These names come straight from the input and may be absent.
    for (const OptText* bundle : {&m->package_map, &m->package_lighting, &m->single_class})
      if (*bundle) (void)bundle_names::sanitizeBundleName(**bundle);
  }
  for (const auto& p : lists.allAvailablePacks) {
    (void)lists.findPackageByAlias(p->alias.value_or(""));
    (void)p->getNameOrAlias();
    (void)p->describe();
    if (p->package) (void)bundle_names::sanitizeBundleName(*p->package);
  }
  for (const auto& h : lists.allAvailableHandlers) (void)h->describe();
}

}  // namespace content_test
