// The filter chain every finished catalogue entry passes, in its order: the
// special key keeps an entry whatever follows; then switched off, the
// version tests, debug-only, and last the entry's condition script. A number
// or script that cannot be read drops only its own entry, with an error.
#include "content/catalogue_entries.h"
#include "content/catalogue_reader.h"

#include "engine/log.h"
#include "engine/text.h"

namespace {

// The text as a whole number, or nullopt with the error naming it.
std::optional<int> versionNumber(const std::string& text, std::string_view element, std::string* error) {
  int v = 0;
  if (eng::parseInt(text, v)) return v;
  if (error) *error = "'" + eng::escapeForLog(text) + "' in " + std::string(element) + " is no whole number";
  return std::nullopt;
}

}  // namespace

bool PackageBase::checkAlwaysShowIfSpecialKey() const {
  return alwaysShowIfSpecialKey && !alwaysShowIfSpecialKey->empty() && !g_specialKey.empty() &&
         *alwaysShowIfSpecialKey == g_specialKey;
}

std::optional<bool> PackageBase::isTotallyFilteredByBundleVersion(const CatalogueRules& rules,
                                                                  std::string* error) const {
  const int v = rules.bundleVersion;
  for (const std::string& piece : skipInVersion) {
    const auto n = versionNumber(piece, "skipInVersion", error);
    if (!n) return std::nullopt;
    if (*n == v) return true;
  }
  if (!requireVersion.empty()) {
    bool listed = false;
    for (const std::string& entry : requireVersion) {
      const auto n = versionNumber(entry, "requireVersion", error);
      if (!n) return std::nullopt;
      listed = listed || *n == v;
    }
    if (!listed) return true;
  }
  if (hasBundleIdentifierRequirement() && rules.applicationIdentifier.find(*requiredBundleIdentifier) == std::string::npos)
    return true;
  if (minVersionRequired && !minVersionRequired->empty()) {
    const auto n = versionNumber(*minVersionRequired, "minVersionRequired", error);
    if (!n) return std::nullopt;
    if (v < *n) return true;
  }
  return false;
}

bool PackageBase::shouldBeRemoved(const CatalogueRules& rules) {
  if (checkAlwaysShowIfSpecialKey()) return false;
  if (isDisabled()) return true;
  std::string error;
  const std::optional<bool> filtered = isTotallyFilteredByBundleVersion(rules, &error);
  if (!filtered) {
    eng::logError("Catalogue {} left out: {}", describe(), error);
    return true;
  }
  if (*filtered) return true;
  if (isOnlyForDebugVersion() && !rules.debugBuild) return true;
  if (!skipIfScriptTrue || skipIfScriptTrue->empty() || !rules.skipCondition) return false;
  const std::optional<bool> skip = rules.skipCondition(*this, &error);
  if (!skip) {
    eng::logError("Catalogue {} left out: its skipIfScriptTrue script {}", describe(), error);
    return true;
  }
  return *skip;
}
