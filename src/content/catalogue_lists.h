#pragma once
// The catalogue's lists as the content manager holds them, in document
// order, and every question the rest of the game asks of them. Each query
// walks its list in order; on empty lists they answer none, false or 0. A map
// counts as owned ("bought") exactly when its bundles are on disk.

#include "content/catalogue_entries.h"
#include "core/game_types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CatalogueLists {
 public:
  std::vector<std::shared_ptr<MapWrapper>> allAvailableMaps;
  std::vector<std::shared_ptr<PackageWrapper>> allAvailablePacks;
  std::vector<std::shared_ptr<EventHandlerWrapper>> allAvailableHandlers;
  // The "BaseMap" entry, never one of the maps.
  std::shared_ptr<MapWrapper> baseMap;

  std::shared_ptr<MapWrapper> findMap_any(std::string_view s) const;
  std::shared_ptr<MapWrapper> findMap_onlyDownloaded(std::string_view s) const;
  std::shared_ptr<PackageWrapper> findPackageByAlias(std::string_view reqName) const;
  bool hasMapAvailable(std::string_view s) const { return findMap_any(s) != nullptr; }
  bool hasMapBought(std::string_view s) const { return findMap_onlyDownloaded(s) != nullptr; }
  int countBoughtMaps() const;
  void addBoughtMapsSupportingModeTo(std::vector<std::string>& r, AIGameMode gm) const;
  // Both counts from every map of that name in list order (the last wins);
  // unchanged when none matches.
  void tryToGetMaxEnemiesCount(std::string_view requestedMapName, int& maxEnemiesTeamA, int& maxEnemiesTeamB) const;
  bool isMapDisabledForRandomGame(std::string_view s) const;
};
