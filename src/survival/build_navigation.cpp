// The base's navigation mesh: a surface on "StaticWorldParent" built from
// the colliders of the pieces under it and brought up to date synchronously
// after every change, so bots see the change in the same frame (the
// navigation world's rebuild notice then reaches every body). An empty base
// has no surface. Offline only: online the server moves its own bots.
#include "survival/build_system.h"

#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/nav/nav_surface.h"

void BuildSystem::rebuildNav() {
  eng::Object* root = staticWorldParent.get();
  if (RunningGame::isNetworkGame() || !root) return;
  // A base with nothing built has nothing to walk on: no surface until a piece stands.
  if (root->childCount() == 0) {
    resetNav();
    return;
  }
  if (auto* surface = root->getComponent<eng::NavMeshSurface>()) {
    surface->updateNavMesh();
  } else {
    root->addComponent<eng::NavMeshSurface>()->buildNavMesh();
  }
}

void BuildSystem::resetNav() {
  eng::Object* root = staticWorldParent.get();
  auto* surface = root ? root->getComponent<eng::NavMeshSurface>() : nullptr;
  if (!surface) return;
  surface->removeData();
  root->engine().destroyImmediate(surface);
}

void BuildSystem::rebatchWorld() {
  // Nothing is batched for drawing here; the pieces under the root are marked
  // static, as batching would leave them.
  if (eng::Object* root = staticWorldParent.get())
    for (eng::Object* child : root->children()) child->setStatic(true);
}

void BuildSystem::rebuildAllLinks() {
  for (Buildable* b : placedPieces())
    if (b->type == BuildableType::Floor || b->type == BuildableType::Stairs) b->addLinks(false);
}

void BuildSystem::refreshAllLinks() {
  for (Buildable* b : placedPieces())
    if (b->type == BuildableType::Floor || b->type == BuildableType::Stairs) b->updateLinks();
}
