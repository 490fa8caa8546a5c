/*
 * DeleteGameZone checks System_GameZone::gameZone on start and again on timed calls; once it finds
 * a zone it destroys that zone and then its own object. KillBelowThisPlaneY publishes itself as
 * Singleton on creation and switches off its renderer and collider on start.
 */
#include "modes/zone_markers.h"

#include "modes/game_zone.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/renderer.h"

void DeleteGameZone::describe(eng::TypeBuilder<DeleteGameZone>& b) {
  b.method("deleteGameZone", &DeleteGameZone::deleteGameZone);
}

void DeleteGameZone::onStart() {
  deleteGameZone();
  // Each delay counts from the start, so the tries come at 0, 0.1, 0.25, 0.5, 1 and 2 seconds.
  for (float delay : {0.1f, 0.25f, 0.5f, 1.0f, 2.0f}) invoke("deleteGameZone", delay);
}

void DeleteGameZone::deleteGameZone() {
  GameZone* zone = System_GameZone::gameZone.get();
  if (!zone) return;
  eng::Engine& engine = object()->engine();
  engine.destroy(zone->object());
  System_GameZone::gameZone.reset();
  // The remaining calls go with the marker.
  object()->setActive(false);
  engine.destroy(object());
}

void KillBelowThisPlaneY::onCreate() { Singleton = this; }

void KillBelowThisPlaneY::onStart() {
  if (auto* r = object()->getComponent<eng::MeshRenderer>()) r->setEnabled(false);
  if (auto* c = object()->getComponent<eng::Collider>()) c->setEnabled(false);
}
