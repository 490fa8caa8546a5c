/*
 * Answers questions about the catalogue by walking the map and package lists from front to back,
 * splitting the asked map name into its Query once per search rather than once per entry. The find
 * methods stop at the first match, while the enemy counts run on to the end of the list.
 */
#include "content/catalogue_lists.h"

#include "ui/menu/content_map_store.h"

#include "engine/text.h"

#include <algorithm>

bool MapWrapper::supportsGameMode(AIGameMode gm) const {
  return !defaultGameMode.empty() && Content_MapStore::parseGameMode(defaultGameMode) == gm;
}

std::shared_ptr<MapWrapper> CatalogueLists::findMap_any(std::string_view s) const {
  const MapWrapper::Query q(s);
  for (const auto& m : allAvailableMaps)
    if (m->isMap(q)) return m;
  return nullptr;
}

// A matching entry without its bundles does not end the search, so a later entry of the same name
// can still be returned.
std::shared_ptr<MapWrapper> CatalogueLists::findMap_onlyDownloaded(std::string_view s) const {
  const MapWrapper::Query q(s);
  for (const auto& m : allAvailableMaps)
    if (m->isMap(q) && m->hasPresentPackages()) return m;
  return nullptr;
}

std::shared_ptr<PackageWrapper> CatalogueLists::findPackageByAlias(std::string_view reqName) const {
  for (const auto& p : allAvailablePacks)
    if (p->hasAlias(reqName)) return p;
  return nullptr;
}

int CatalogueLists::countBoughtMaps() const {
  int n = 0;
  // Ownership is asked by name, not of this entry: two entries named "Map1" count as 2 even when
  // only one of them has its bundles.
  for (const auto& m : allAvailableMaps)
    if (m->sceneName && hasMapBought(*m->sceneName)) ++n;
  return n;
}

void CatalogueLists::addBoughtMapsSupportingModeTo(std::vector<std::string>& r, AIGameMode gm) const {
  for (const auto& m : allAvailableMaps) {
    if (!m->sceneName || !m->supportsGameMode(gm) || !m->hasPresentPackages()) continue;
    // Names the caller already put in r are not added again either.
    if (std::find(r.begin(), r.end(), *m->sceneName) == r.end()) r.push_back(*m->sceneName);
  }
}

void CatalogueLists::tryToGetMaxEnemiesCount(std::string_view requestedMapName, int& maxEnemiesTeamA,
                                             int& maxEnemiesTeamB) const {
  const MapWrapper::Query q(requestedMapName);
  for (const auto& m : allAvailableMaps) {
    if (!m->isMap(q)) continue;
    maxEnemiesTeamA = m->getMaxEnemiesTeamA();
    maxEnemiesTeamB = m->getMaxEnemiesTeamB();
  }
}

bool CatalogueLists::isMapDisabledForRandomGame(std::string_view s) const {
  const auto m = findMap_any(s);
  return m && m->isDisableForRandomGame();
}
