// The save hooks that the survival stations, the food and drink bars, the
// floating items and the catcher nets answer. Each station keeps its own
// record format; the save goes through it byte for byte, so the plain
// records a save is parsed into are exactly what the station writes.

#include "survival/base_save_stations.h"

#include "survival/base_save_hooks.h"
#include "survival/cooker.h"
#include "survival/floating_items.h"
#include "survival/life_functions.h"
#include "survival/palm_box.h"
#include "survival/save_stream.h"
#include "survival/seed_box.h"
#include "survival/water_purifier.h"

#include "engine/log.h"

namespace {

// The record the station on the object writes; none without that station.
template <typename Station>
std::optional<StationRecord> recordOf(eng::Object* o, ItemType type) {
  const Station* s = o->getComponent<Station>();
  if (!s) return std::nullopt;
  SaveWriter w;
  s->writeTo(w);
  SaveReader r(w.bytes());
  return readStationRecord(r, type, kBaseSaveVersion);
}

template <typename Station>
void give(eng::Object* o, const StationRecord& record) {
  Station* s = o->getComponent<Station>();
  if (!s) return;
  SaveWriter w;
  writeStationRecord(w, record);
  SaveReader r(w.bytes());
  if (!s->readFrom(r, kBaseSaveVersion)) eng::logError("{}: its stored state is not taken: {}", o->name(), r.error());
}

LifeBar* barOf(bool drink) {
  PlayerLifeFunctionsSystem* life = PlayerLifeFunctionsSystem::Singleton;
  if (!life) return nullptr;
  return drink ? &life->drink : &life->food;
}

}  // namespace

void installBaseSaveStations() {
  BaseSaveHooks& h = baseSaveHooks();
  h.captureStation = [](eng::Object* o, ItemType type) -> std::optional<StationRecord> {
    switch (type) {
      case ItemType::Cn_Cooker: return recordOf<Cooker>(o, type);
      case ItemType::Cn_WaterPurifier: return recordOf<WaterPurifier>(o, type);
      case ItemType::Cn_PalmBox: return recordOf<PalmBox>(o, type);
      case ItemType::Cn_SeedBox: return recordOf<SeedBox>(o, type);
      default: return std::nullopt;
    }
  };
  h.applyStation = [](eng::Object* o, const StationRecord& record) {
    std::visit(
        [&](const auto& s) {
          using T = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<T, CookerRecord>) give<Cooker>(o, record);
          else if constexpr (std::is_same_v<T, PurifierRecord>) give<WaterPurifier>(o, record);
          else if constexpr (std::is_same_v<T, PalmBoxRecord>) give<PalmBox>(o, record);
          else give<SeedBox>(o, record);
        },
        record);
  };
  h.lifeBar = [](bool drink) -> std::optional<LifeBarRecord> {
    const LifeBar* bar = barOf(drink);
    if (!bar) return std::nullopt;
    return LifeBarRecord{bar->max, bar->cur};
  };
  h.setLifeBar = [](bool drink, const LifeBarRecord& r) {
    if (LifeBar* bar = barOf(drink)) {
      bar->max = r.max;
      bar->cur = r.cur;
    }
  };
  h.addFloatingItem = [](ItemPickup& p) {
    if (!FloatingItemsSystem::Singleton) return false;
    FloatingItemsSystem::Singleton->addFloatingItem(p);
    return true;
  };
  h.catcherNetOf = [](eng::Object* piece) -> eng::Component* {
    if (CatcherNet* net = piece->getComponent<CatcherNet>()) return net;
    return piece->getComponentInChildren<CatcherNet>(true);
  };
}
