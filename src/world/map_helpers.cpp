/*
 * Gives map objects their small behaviours, mostly driven by the engine's start, update and
 * disable calls. The clock and the start floor poll a replaceable function on each update, while
 * the terrain's grass is set once at start and then again when the settings report a change. The
 * link and rectangle helpers only compute an answer from their arguments and stored points.
 */
#include "world/map_helpers.h"

#include "engine/engine.h"
#include "engine/physics/terrain.h"
#include "engine/ui/text.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <ctime>

// --- clock --------------------------------------------------------------------------------

namespace {

ClockHands::LocalTime deviceLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  // A failed conversion gives the default time, so the clock shows 0:00.
  if (!localtime_r(&now, &parts)) return {};
  return {parts.tm_hour, parts.tm_min};
}

}  // namespace

void ClockHands::update() {
  const LocalTime t = localTime ? localTime() : deviceLocalTime();
  // The hour hand creeps on with the minutes, a twelfth of the minute hand's angle: 15:30 gives
  // 450 + 15 = 465 degrees, the same pose as 105.
  const float hourAngle = static_cast<float>(t.hour) * hoursToDegrees + static_cast<float>(t.minute) * minutesToDegrees / 12.0f;
  const float minuteAngle = static_cast<float>(t.minute) * minutesToDegrees;
  if (eng::Object* h = hours.get()) h->setLocalRotation(eng::quatFromEuler({0.0f, 0.0f, hourAngle}));
  if (eng::Object* m = minutes.get()) m->setLocalRotation(eng::quatFromEuler({0.0f, 0.0f, minuteAngle}));
}

// --- components without behaviour ------------------------------------------------------------

void CreatePrefab::describe(eng::TypeBuilder<CreatePrefab>& b) { b.method("DoCreatePrefab", &CreatePrefab::DoCreatePrefab); }

void RemoveQXModelCredit::onStart() {
  txt = object()->getComponent<eng::ui::Text>();
  eng::ui::Text* text = txt.get();
  // The empty check also keeps the loop below finite: an empty string is found at every position
  // and erasing it removes nothing.
  if (!text || creditText.empty()) return;
  std::string s = text->text();
  for (size_t at = s.find(creditText); at != std::string::npos; at = s.find(creditText, at)) s.erase(at, creditText.size());
  text->setText(std::move(s));
}

// --- navigation links ----------------------------------------------------------------------

void NavMeshLink_RNK::describe(eng::TypeBuilder<NavMeshLink_RNK>& b) {
  b.field("animation_FromStart", &NavMeshLink_RNK::animation_FromStart)
      .field("animation_FromEnd", &NavMeshLink_RNK::animation_FromEnd);
}

bool NavMeshLink_RNK::IsTargetNearStart(const glm::vec3& pos) const {
  const glm::vec3 origin = object() ? object()->position() : glm::vec3(0.0f);
  // At equal distances this is false, so GetAnimName then picks the animation from the end.
  return glm::distance(pos, origin + startPoint()) < glm::distance(pos, origin + endPoint());
}

const std::string& NavMeshLink_RNK::GetAnimName(const glm::vec3& charPos) const {
  return IsTargetNearStart(charPos) ? animation_FromStart : animation_FromEnd;
}

// --- rectangles -----------------------------------------------------------------------------

eng::Rect RectExtensions::GetExtended(const eng::Rect& r, eng::Vec2 p) {
  // A point already inside leaves the rectangle as it was.
  const eng::Vec2 lo = glm::min(r.min(), p);
  const eng::Vec2 hi = glm::max(r.max(), p);
  return eng::Rect::fromMinMax(lo, hi);
}

// --- the start floor of a base --------------------------------------------------------------

BuildingHooks& buildingHooks() {
  // One shared instance, made on the first call; the start floor reads it anew on each update, so
  // hooks may be filled in after the map has loaded.
  static BuildingHooks hooks;
  return hooks;
}

void Spawn4x4FloorBlock::update() {
  const BuildingHooks& hooks = buildingHooks();
  if (!hooks.buildSystemReady || !hooks.buildSystemReady()) return;
  if (hooks.spawnStartBlock2x2) hooks.spawnStartBlock2x2();
  // Switched off before being destroyed, so that no further update can spawn a second floor while
  // the destruction is pending.
  setEnabled(false);
  object()->setActive(false);
  object()->engine().destroy(object());
}

// --- grass on hand-made terrains -----------------------------------------------------------

void TerrainScript::onStart() {
  // A terrain assigned beforehand wins over the one on this object.
  if (!terr) terr = object()->getComponent<eng::Terrain>();
  System_Settings::eventHandlers.AddHandler(this);
  apply();
}

void TerrainScript::onDisable() { System_Settings::eventHandlers.RemoveHandler(this); }

// Also unregistered here, so that the settings do not go on calling a destroyed component.
void TerrainScript::onDestroy() { System_Settings::eventHandlers.RemoveHandler(this); }

void TerrainScript::OnSettingsChanged(const std::string& name) {
  if (name == System_Settings::kGrass) apply();
}

void TerrainScript::apply() {
  if (!System_Settings::singleton) return;
  // Only the value 1 shows trees and foliage; without a settings object the terrain keeps its
  // current state.
  if (eng::Terrain* t = terr.get()) t->drawTreesAndFoliage = System_Settings::singleton->GetGrass() == 1;
}
