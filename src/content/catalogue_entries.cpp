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

bool at(const eng::XmlReader& r, std::string_view name) {
  return r.nodeType() == eng::XmlNodeType::Element && r.name() == name;
}

void appendTo(std::optional<std::vector<std::string>>& list, std::string value) {
  if (!list) list.emplace();
  list->push_back(std::move(value));
}

void appendScript(std::optional<std::vector<LinkMapScript>>& list, eng::XmlReader& r) {
  LinkMapScript link;
  link.condition = r.getAttribute("condition");
  link.scriptPath = readChildVal(r);
  if (!list) list.emplace();
  list->push_back(std::move(link));
}

void appendPieces(std::vector<std::string>& list, eng::XmlReader& r, char separator) {
  for (std::string& piece : readChildValPieces(r, separator)) list.push_back(std::move(piece));
}

int parsedOrZero(const OptText& t) {
  int v = 0;
  return t && eng::parseInt(eng::trim(*t), v) ? v : 0;
}

}  // namespace

void PackageBase::parsePackageBase(eng::XmlReader& r) {
  if (r.nodeType() != eng::XmlNodeType::Element) return;
  if (at(r, "class")) single_class = readChildVal(r);
  else if (at(r, "class_checksum")) single_class_md5 = readChildVal(r);
  else if (at(r, "requirePackage")) appendTo(requirements, readChildVal(r));
  else if (at(r, "alias")) alias = readChildVal(r);
  else if (at(r, "debug") || at(r, "debugOnly") || at(r, "requireDebugMode")) requireDebugMode = readChildVal(r);
  else if (at(r, "releaseOnly") || at(r, "requireReleaseMode")) requireReleaseMode = readChildVal(r);
  else if (at(r, "enabled")) enabled = readChildVal(r);
  else if (at(r, "alwaysShowIfSpecialKey")) alwaysShowIfSpecialKey = readChildVal(r);
  else if (at(r, "requireVersion")) requireVersion.push_back(readChildVal(r));
  else if (at(r, "requiredBundleIdentifier")) requiredBundleIdentifier = readChildVal(r);
  else if (at(r, "skipInVersion")) appendPieces(skipInVersion, r, ',');
  // Each command is handed to the simple command system, which runs none.
  else if (at(r, "runCommandNowIfAllowed")) (void)readChildVal(r);
  else if (at(r, "commands")) appendPieces(commands, r, ';');
  else if (at(r, "minVersionRequired")) minVersionRequired = readChildVal(r);
  else if (at(r, "bAutoDownloadOnStart")) bAutoDownloadOnStart = readChildVal(r);
  else if (at(r, "bAutoUpdateOnStart")) bAutoUpdateOnStart = readChildVal(r);
  else if (at(r, "bAutoRunOnStart")) bAutoRunOnStart = readChildVal(r);
  else if (at(r, "bAutoLoadSceneModule")) bAutoLoadSceneModule = readChildVal(r);
  else if (at(r, "bAutoRegisterOnMapPreSpawn")) bAutoRegisterOnMapPreSpawn = readChildVal(r);
  else if (at(r, "postLoadScript")) postLoadScript = readChildVal(r);
  else if (at(r, "skipIfScriptTrue")) skipIfScriptTrue = readChildVal(r);
}

// --- maps ---------------------------------------------------------------------------

void MapWrapper::readProps(eng::XmlReader& r) {
  readMapProps(r);
  parsePackageBase(r);
}

void MapWrapper::readMapProps(eng::XmlReader& r) {
  if (r.nodeType() != eng::XmlNodeType::Element) return;
  if (at(r, "sceneName")) sceneName = readChildVal(r);
  else if (at(r, "displayName")) displayName = readChildVal(r);
  else if (at(r, "description")) description = readChildVal(r);
  else if (at(r, "hideInMapsStore")) hideInMapsStore = readChildVal(r);
  else if (at(r, "isCampaign")) _isCampaign = readChildVal(r);
  else if (at(r, "isForFree") || at(r, "bForFree")) bForFree = readChildVal(r);
  else if (at(r, "image")) image = readChildVal(r);
  else if (at(r, "version")) version = readChildVal(r);
  else if (at(r, "linkMapScript")) appendScript(linkMapScript, r);
  else if (at(r, "runScriptOnSceneStart")) appendScript(runScriptOnSceneStart, r);
  else if (at(r, "package_map")) package_map = bundle_names::fixPlatformPath(readChildVal(r));
  else if (at(r, "package_lighting")) package_lighting = bundle_names::fixPlatformPath(readChildVal(r));
  else if (at(r, "package_lighting_checksum_android")) package_lighting_md5 = readChildVal(r);
  else if (at(r, "package_map_checksum_android")) package_map_md5 = readChildVal(r);
  else if (at(r, "randomItemsMax")) randomItemsMax = readChildVal_Integer(r);
  else if (at(r, "randomItemsMin")) randomItemsMin = readChildVal_Integer(r);
  else if (at(r, "defaultGameMode")) defaultGameMode = readChildVal(r);
  else if (at(r, "bDisableGameNamingAndSaving")) bDisableGameNamingAndSaving = readChildVal(r);
  else if (at(r, "bPreferMapFromAssetsIfPresent")) bPreferMapFromAssetsIfPresent = readChildVal_Integer(r) != 0;
  else if (at(r, "bDisableForRandomGame")) bDisableForRandomGame = readChildVal(r);
  else if (at(r, "alwaysGiveWeaponOnStart")) alwaysGiveWeaponOnStart = readChildVal(r);
  else if (at(r, "teamCountA")) teamCountA = readChildVal(r);
  else if (at(r, "teamCountB")) teamCountB = readChildVal(r);
  else if (at(r, "allowCharacter")) allowedCharacters.push_back(readChildVal(r));
}

bool MapWrapper::hasPresentPackages() const {
  if (package_lighting && !package_lighting->empty())
    return bundle_names::hasBundle(package_map) && bundle_names::hasBundle(package_lighting);
  return bundle_names::hasBundle(package_map);
}

std::string MapWrapper::describe() const {
  if (sceneName && !sceneName->empty()) return "map '" + *sceneName + "'";
  return alias && !alias->empty() ? "map with alias '" + *alias + "'" : "map without sceneName";
}

const std::string& MapWrapper::getDisplayNameOrSceneName() const {
  static const std::string kNone;
  if (displayName && !displayName->empty()) return *displayName;
  return sceneName ? *sceneName : kNone;
}

int MapWrapper::getMaxEnemiesTeamA() const { return parsedOrZero(teamCountA); }
int MapWrapper::getMaxEnemiesTeamB() const { return parsedOrZero(teamCountB); }

// --- packages -----------------------------------------------------------------------

void PackageWrapper::readProps(eng::XmlReader& r) {
  if (r.nodeType() != eng::XmlNodeType::Element) return;
  if (at(r, "package_single")) package = bundle_names::fixPlatformPath(readChildVal(r));
  else if (at(r, "package_single_checksum_android")) package_md5 = readChildVal(r);
  else if (at(r, "scriptPath")) scriptPath = readChildVal(r);
  else if (at(r, "registerWeapon")) appendTo(registerWeapon, readChildVal(r));
  else if (at(r, "registerVehicle")) appendTo(registerVehicle, readChildVal(r));
  else if (at(r, "registerPickup")) appendTo(registerPickup, readChildVal(r));
  else if (at(r, "packageScene")) appendTo(packageScenes, readChildVal(r));
  else if (at(r, "linkModuleScript")) appendScript(linkModuleScript, r);
  parsePackageBase(r);
}

bool PackageWrapper::hasPresentPackages() const {
  const bool packageOk = !package || bundle_names::hasBundle(package);
  const bool classOk = !single_class || bundle_names::hasBundle(single_class);
  return packageOk && classOk;
}

std::string PackageWrapper::describe() const {
  const std::string name = getNameOrAlias();
  return name.empty() ? "package without a name" : "package '" + name + "'";
}

std::string PackageWrapper::getNameOrAlias() const {
  for (const OptText* t : {&alias, &package, &single_class})
    if (*t && !(*t)->empty()) return **t;
  return "";
}

// --- event handlers ---------------------------------------------------------------------

void EventHandlerWrapper::readProps(eng::XmlReader& r) {
  if (r.nodeType() != eng::XmlNodeType::Element) return;
  EventHandlerInternal* last = lastHandler >= 0 ? &handlers[static_cast<size_t>(lastHandler)] : nullptr;
  if (at(r, "handlerBody")) {
    handlers.emplace_back();
    lastHandler = static_cast<int>(handlers.size()) - 1;
    return;
  }
  std::string* target = nullptr;
  if (at(r, "eventName")) target = last ? &last->eventName : nullptr;
  else if (at(r, "script")) target = last ? &last->script : nullptr;
  else if (at(r, "condition")) target = last ? &last->condition : nullptr;
  else {
    parsePackageBase(r);
    return;
  }
  // Before the first handlerBody the value is read and dropped.
  std::string value = readChildVal(r);
  if (target) *target = std::move(value);
}

std::string EventHandlerWrapper::describe() const {
  if (alias && !alias->empty()) return "eventHandler '" + *alias + "'";
  for (const auto& h : handlers)
    if (!h.eventName.empty()) return "eventHandler for '" + h.eventName + "'";
  return "eventHandler without a name";
}
