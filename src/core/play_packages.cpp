// The list of content packages of the current game (Scene_Play::toInit).
#include "core/scene_play.h"

#include "engine/log.h"

// A missing map definition does not end the function early: the packages marked to run at start
// are still added.
void Scene_Play::buildPackageList(const std::optional<CatalogueMap>& map) {
  toInit.clear();
  eng::logInfo("[RequiredPackages] preparing list.");
  if (!map) {
    eng::logInfo("[RequiredPackages] current map def is NULL for requestedMapName {}!.", requestedMapName);
  } else {
    const std::string& name = map->getDisplayNameOrSceneName();
    eng::logInfo("[RequiredPackages] current map def is {}!.", name);
    // A map without a requirements list is told apart from one with an empty list, which logs 0
    // and skips the loop.
    if (!map->requirements) {
      eng::logInfo("[RequiredPackages] map {} has NULL reqs list (no at all)!.", name);
    } else {
      const std::vector<std::string>& reqs = *map->requirements;
      eng::logInfo("[RequiredPackages] map {} has {} reqs!.", name, reqs.size());
      for (size_t i = 0; i < reqs.size(); ++i) {
        const std::string& alias = reqs[i];
        eng::logInfo("[RequiredPackages] preprocessing requirement {} of {}, which is {}!!.", i, reqs.size(), alias);
        // Without the lookup hook each requirement counts as missing and is logged and skipped,
        // while the rest keep their order.
        const std::optional<CataloguePackage> pack =
            gameHooks.findPackageByAlias ? gameHooks.findPackageByAlias(alias) : std::nullopt;
        if (!pack) {
          eng::logError("[RequiredPackages] PackageWrapper required by {} called {} IS MISSING!", name, alias);
          continue;
        }
        // Absent data is only logged; the package still joins the list.
        if (!pack->hasPresentPackages)
          eng::logError("[RequiredPackages] PackageWrapper required by {} called {} has no downloaded data despite "
                        "map has started!",
                        name, alias);
        toInit.push_back(pack->wrapper);
      }
    }
  }
  if (!gameHooks.allAvailablePacks) return;
  for (const CataloguePackage& pack : gameHooks.allAvailablePacks()) {
    // The mark is text: "" and anything beginning with "0" mean no, so "1" and "true" both add the
    // package.
    if (pack.bAutoRunOnStart.empty() || pack.bAutoRunOnStart.starts_with("0")) continue;
    eng::logInfo("[RequiredPackages] also adding global autostart package {}!.", pack.nameOrAlias);
    toInit.push_back(pack.wrapper);
  }
}
