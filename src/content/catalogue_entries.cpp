// Reading one element into an entry. The element names of each kind are
// compared in turn with the node the reader stands on; a match reads the
// value, which moves the reader off the start tag, so one call reads at most
// one value. Names in no table are passed over.
#include "content/catalogue_entries.h"

#include "content/bundle_names.h"
#include "content/catalogue_reader.h"
#include "engine/io/xml_reader.h"
#include "engine/text.h"

namespace {

// The name of the start tag the reader stands on; "" on any other node.
std::string_view startTag(const eng::XmlReader& r) {
  // Treat the view as valid only until the reader moves. The callers finish comparing before they
  // read a value.
  return r.nodeType() == eng::XmlNodeType::Element ? std::string_view(r.name()) : std::string_view();
}

// The list comes into being with its first value, so an absent list means that the element never
// occurred.
void appendTo(std::optional<std::vector<std::string>>& list, std::string value) {
  if (!list) list.emplace();
  list->push_back(std::move(value));
}

// The attribute must be read first: it belongs to the start tag, and reading the value moves the
// reader off that tag.
void appendScript(std::optional<std::vector<LinkMapScript>>& list, eng::XmlReader& r) {
  LinkMapScript link;
  link.condition = r.getAttribute("condition");
  link.scriptPath = readChildVal(r);
  if (!list) list.emplace();
  list->push_back(std::move(link));
}

// Adds to what is already there, so a repeated element extends the list instead of replacing it.
void appendPieces(std::vector<std::string>& list, eng::XmlReader& r, char separator) {
  for (std::string& piece : readChildValPieces(r, separator)) list.push_back(std::move(piece));
}

// Absent text and text that is no number both give 0; surrounding blanks do not matter, so " 12 "
// gives 12. The && makes sure v is read only after the parse has filled it.
int parsedOrZero(const OptText& t) {
  int v = 0;
  return t && eng::parseInt(eng::trim(*t), v) ? v : 0;
}

}  // namespace

// Looks at the reader's node afresh instead of taking the caller's tag, because the caller may
// already have consumed its element and moved on.
void PackageBase::parsePackageBase(eng::XmlReader& r) {
  const std::string_view tag = startTag(r);
  if (tag.empty()) return;
  auto is = [&](std::string_view name) { return tag == name; };
  // One chain, so at most one branch reads. Single settings are overwritten when an element
  // repeats, also across spellings: "debug" followed by "debugOnly" leaves the second value.
  // Requirements, required versions, skipped versions and commands pile up instead. Switches such
  // as bAutoRunOnStart are stored as read and not interpreted here.
  if (is("class")) single_class = readChildVal(r);
  else if (is("class_checksum")) single_class_md5 = readChildVal(r);
  else if (is("requirePackage")) appendTo(requirements, readChildVal(r));
  else if (is("alias")) alias = readChildVal(r);
  else if (is("debug") || is("debugOnly") || is("requireDebugMode")) requireDebugMode = readChildVal(r);
  else if (is("releaseOnly") || is("requireReleaseMode")) requireReleaseMode = readChildVal(r);
  else if (is("enabled")) enabled = readChildVal(r);
  else if (is("alwaysShowIfSpecialKey")) alwaysShowIfSpecialKey = readChildVal(r);
  else if (is("requireVersion")) requireVersion.push_back(readChildVal(r));
  else if (is("requiredBundleIdentifier")) requiredBundleIdentifier = readChildVal(r);
  else if (is("skipInVersion")) appendPieces(skipInVersion, r, ',');
  // Each command is handed to the simple command system, which runs none.
  else if (is("runCommandNowIfAllowed")) (void)readChildVal(r);
  else if (is("commands")) appendPieces(commands, r, ';');
  else if (is("minVersionRequired")) minVersionRequired = readChildVal(r);
  else if (is("bAutoDownloadOnStart")) bAutoDownloadOnStart = readChildVal(r);
  else if (is("bAutoUpdateOnStart")) bAutoUpdateOnStart = readChildVal(r);
  else if (is("bAutoRunOnStart")) bAutoRunOnStart = readChildVal(r);
  else if (is("bAutoLoadSceneModule")) bAutoLoadSceneModule = readChildVal(r);
  else if (is("bAutoRegisterOnMapPreSpawn")) bAutoRegisterOnMapPreSpawn = readChildVal(r);
  else if (is("postLoadScript")) postLoadScript = readChildVal(r);
  else if (is("skipIfScriptTrue")) skipIfScriptTrue = readChildVal(r);
}

// --- maps ---------------------------------------------------------------------------

void MapWrapper::readProps(eng::XmlReader& r) {
  // The map's own names come first, so a name added to both tables would be taken by the map and
  // not reach the shared one.
  readMapProps(r);
  parsePackageBase(r);
}

void MapWrapper::readMapProps(eng::XmlReader& r) {
  const std::string_view tag = startTag(r);
  if (tag.empty()) return;
  auto is = [&](std::string_view name) { return tag == name; };
  // Bundle names get the platform prefix on the way in, so "maps/a.zip" is kept as
  // "maps/andr_a.zip" and later code compares and stores that form. Checksums are kept as written.
  // The team counts stay text until they are asked for, whereas the random item limits are
  // converted at once. For bPreferMapFromAssetsIfPresent any number but 0 means true.
  if (is("sceneName")) sceneName = readChildVal(r);
  else if (is("displayName")) displayName = readChildVal(r);
  else if (is("description")) description = readChildVal(r);
  else if (is("hideInMapsStore")) hideInMapsStore = readChildVal(r);
  else if (is("isCampaign")) _isCampaign = readChildVal(r);
  else if (is("isForFree") || is("bForFree")) bForFree = readChildVal(r);
  else if (is("image")) image = readChildVal(r);
  else if (is("version")) version = readChildVal(r);
  else if (is("linkMapScript")) appendScript(linkMapScript, r);
  else if (is("runScriptOnSceneStart")) appendScript(runScriptOnSceneStart, r);
  else if (is("package_map")) package_map = bundle_names::fixPlatformPath(readChildVal(r));
  else if (is("package_lighting")) package_lighting = bundle_names::fixPlatformPath(readChildVal(r));
  else if (is("package_lighting_checksum_android")) package_lighting_md5 = readChildVal(r);
  else if (is("package_map_checksum_android")) package_map_md5 = readChildVal(r);
  else if (is("randomItemsMax")) randomItemsMax = readChildVal_Integer(r);
  else if (is("randomItemsMin")) randomItemsMin = readChildVal_Integer(r);
  else if (is("defaultGameMode")) defaultGameMode = readChildVal(r);
  else if (is("bDisableGameNamingAndSaving")) bDisableGameNamingAndSaving = readChildVal(r);
  else if (is("bPreferMapFromAssetsIfPresent")) bPreferMapFromAssetsIfPresent = readChildVal_Integer(r) != 0;
  else if (is("bDisableForRandomGame")) bDisableForRandomGame = readChildVal(r);
  else if (is("alwaysGiveWeaponOnStart")) alwaysGiveWeaponOnStart = readChildVal(r);
  else if (is("teamCountA")) teamCountA = readChildVal(r);
  else if (is("teamCountB")) teamCountB = readChildVal(r);
  else if (is("allowCharacter")) allowedCharacters.push_back(readChildVal(r));
}

// Lighting is optional, and an empty name counts as none. The map bundle is not: a map without
// package_map is never present. The start-up download list relies on this to find missing maps.
bool MapWrapper::hasPresentPackages() const {
  if (package_lighting && !package_lighting->empty())
    return bundle_names::hasBundle(package_map) && bundle_names::hasBundle(package_lighting);
  return bundle_names::hasBundle(package_map);
}

std::string MapWrapper::describe() const {
  if (sceneName && !sceneName->empty()) return "map '" + *sceneName + "'";
  return alias && !alias->empty() ? "map with alias '" + *alias + "'" : "map without sceneName";
}

// Returns a reference, hence the static empty string for an entry with neither name. Otherwise the
// reference points into the entry and holds only while the entry lives and the field is unchanged.
// An empty display name falls back to the scene name.
const std::string& MapWrapper::getDisplayNameOrSceneName() const {
  static const std::string kNone;
  if (displayName && !displayName->empty()) return *displayName;
  return sceneName ? *sceneName : kNone;
}

// A result of 0 can mean a count of zero, a missing element or unreadable text; callers cannot
// tell these apart.
int MapWrapper::getMaxEnemiesTeamA() const { return parsedOrZero(teamCountA); }
int MapWrapper::getMaxEnemiesTeamB() const { return parsedOrZero(teamCountB); }

// --- packages -----------------------------------------------------------------------

void PackageWrapper::readProps(eng::XmlReader& r) {
  const std::string_view tag = startTag(r);
  if (tag.empty()) return;
  auto is = [&](std::string_view name) { return tag == name; };
  // The prefix is added here as for maps, while single_class, read by the shared table, keeps its
  // name as written.
  if (is("package_single")) package = bundle_names::fixPlatformPath(readChildVal(r));
  else if (is("package_single_checksum_android")) package_md5 = readChildVal(r);
  else if (is("scriptPath")) scriptPath = readChildVal(r);
  else if (is("registerWeapon")) appendTo(registerWeapon, readChildVal(r));
  else if (is("registerVehicle")) appendTo(registerVehicle, readChildVal(r));
  else if (is("registerPickup")) appendTo(registerPickup, readChildVal(r));
  else if (is("packageScene")) appendTo(packageScenes, readChildVal(r));
  else if (is("linkModuleScript")) appendScript(linkModuleScript, r);
  // Called even after a match above, which is harmless because the tag is then looked up again
  // from where the reader stands.
  parsePackageBase(r);
}

// Unlike a map, a package may lack either part, and an absent part counts as present. A package
// with neither name is therefore present and is not downloaded as missing. A name that is set but
// empty is still looked up.
bool PackageWrapper::hasPresentPackages() const {
  const bool packageOk = !package || bundle_names::hasBundle(package);
  const bool classOk = !single_class || bundle_names::hasBundle(single_class);
  return packageOk && classOk;
}

std::string PackageWrapper::describe() const {
  const std::string name = getNameOrAlias();
  return name.empty() ? "package without a name" : "package '" + name + "'";
}

// The first non-empty name wins, in the order alias, bundle, script bundle. A bundle name comes
// with its platform prefix, since that is how it was stored on reading.
std::string PackageWrapper::getNameOrAlias() const {
  for (const OptText* t : {&alias, &package, &single_class})
    if (*t && !(*t)->empty()) return **t;
  return "";
}

// --- event handlers ---------------------------------------------------------------------

void EventHandlerWrapper::readProps(eng::XmlReader& r) {
  // Works as a small state machine over successive calls: handlerBody opens a handler, and the
  // eventName, script and condition that follow fill the latest one. The sequence handlerBody,
  // eventName, script, handlerBody, eventName gives two handlers, the first with a script and the
  // second without.
  const std::string_view tag = startTag(r);
  if (tag.empty()) return;
  auto is = [&](std::string_view name) { return tag == name; };
  // Worked out anew on each call from an index, because adding a handler may move the vector's
  // elements and leave a kept pointer dangling.
  EventHandlerInternal* last = lastHandler >= 0 ? &handlers[static_cast<size_t>(lastHandler)] : nullptr;
  // Reads no value, so the reader stays on this tag and the elements inside it are met by later
  // calls. Reading it here would consume them.
  if (is("handlerBody")) {
    handlers.emplace_back();
    lastHandler = static_cast<int>(handlers.size()) - 1;
    return;
  }
  std::string* target = nullptr;
  if (is("eventName")) target = last ? &last->eventName : nullptr;
  else if (is("script")) target = last ? &last->script : nullptr;
  else if (is("condition")) target = last ? &last->condition : nullptr;
  else {
    // Must return without a read of its own, because the shared table has already taken the value
    // if it knew the name.
    parsePackageBase(r);
    return;
  }
  // Before the first handlerBody the value is read and dropped.
  std::string value = readChildVal(r);
  // A repeated element within one handler overwrites the earlier value.
  if (target) *target = std::move(value);
}

// Handlers without an event name are passed over, so the first named one identifies the entry when
// there is no alias.
std::string EventHandlerWrapper::describe() const {
  if (alias && !alias->empty()) return "eventHandler '" + *alias + "'";
  for (const auto& h : handlers)
    if (!h.eventName.empty()) return "eventHandler for '" + h.eventName + "'";
  return "eventHandler without a name";
}
