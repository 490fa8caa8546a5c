/*
 * Picks the one thing the local player can use at the moment and runs it on request. Targets are
 * listed through two free functions or the service itself; OnUpdate purges dead entries, filters
 * by reach and view, sorts by angle and takes the first in plain sight as activeInteractable, with
 * its hint. TryDoInteraction acts on that choice later, so it checks the target again.
 * Unregistering the active target clears it at once.
 */
#include "ui/hud/interaction.h"

#include "ui/hud/local_player.h"
#include "ui/hud/ui_interaction.h"

#include "core/core.h"
#include "core/system_input_action.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include <algorithm>
#include <cmath>

namespace {

// The angle in degrees between two directions; 0 when they are too short to tell.
float angleBetween(const glm::vec3& a, const glm::vec3& b) {
  const float lengths = glm::length(a) * glm::length(b);
  if (lengths < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos gives NaN, so it is clamped first.
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

eng::Object* topmost(eng::Object* o) {
  while (o && o->parent()) o = o->parent();
  return o;
}

}  // namespace

void System_Interaction::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_Interaction::OnReady() {
  ISystem::OnReady();
  if (System_InputAction* actions = System_InputAction::singleton) {
    actions->RegisterAction("Use");
    actions->RegisterListener(this);
  }
  isSystemActive = true;
}

void System_Interaction::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
  if (System_InputAction* actions = System_InputAction::singleton) actions->UnregisterListener(this);
}

void System_Interaction::RegisterInteraction(Interactionable* target) {
  if (!target || isRegistered(target)) return;
  Entry e;
  e.target = target;
  // A target that is a component also gets a handle, which can tell that the component is gone;
  // the raw pointer alone cannot.
  if (auto* c = dynamic_cast<eng::Component*>(target)) {
    e.component = eng::Handle<eng::Component>(c);
    e.isComponent = true;
  }
  interactions.push_back(e);
}

void System_Interaction::UnregisterInteraction(Interactionable* target) {
  std::erase_if(interactions, [target](const Entry& e) { return e.target == target; });
  if (activeInteractable == target) {
    activeInteractable = nullptr;
    hideHint();
  }
}

bool System_Interaction::isRegistered(const Interactionable* target) const {
  return std::any_of(interactions.begin(), interactions.end(), [target](const Entry& e) { return e.target == target; });
}

void System_Interaction::hideHint() {
  if (UI_Interaction* hint = ui_interaction.get()) hint->HideInteractionHint();
}

void System_Interaction::SetActive(bool state) {
  offForVehicle_ = false;
  if (state) {
    isSystemActive = true;
    return;
  }
  activeInteractable = nullptr;
  hideHint();
  isSystemActive = false;
}

void System_Interaction::TryDoInteraction() {
  if (!activeInteractable) return;
  for (const Entry& e : interactions)
    if (e.target == activeInteractable && alive(e)) {
      activeInteractable->OnLocalPlayerInteraction();
      // Leaves at once, since the call may have unregistered targets and changed the list being
      // walked.
      return;
    }
  activeInteractable = nullptr;
}

void System_Interaction::OnUpdate() {
  if (!local_player::exists()) return;
  if (local_player::inVehicle()) {
    if (isSystemActive) {
      SetActive(false);
      // Set after SetActive, which clears it. The flag records that the vehicle turned the service
      // off, so leaving the vehicle turns it on again, while a SetActive(false) from elsewhere
      // lasts.
      offForVehicle_ = true;
    }
  } else if (!isSystemActive && offForVehicle_) {
    isSystemActive = true;
    offForVehicle_ = false;
  }
  eng::Engine* engine = eng::Engine::currentOrNull();
  eng::Camera* cam = engine ? eng::Camera::main(*engine) : nullptr;
  if (!cam || !isSystemActive) return;

  // Has to come before the loop below, which calls through the raw target pointers.
  std::erase_if(interactions, [this](const Entry& e) { return !alive(e); });
  const glm::vec3 player = local_player::position();
  const glm::vec3 camPos = cam->object()->position();
  const glm::vec3 camForward = cam->object()->forward();
  // The object with the smallest angle among those within reach that nothing
  // hides, the later one on equal angles: candidates are ordered that way and
  // the first one in sight wins, so a frame usually casts a single ray.
  candidates_.clear();
  for (size_t i = 0; i < interactions.size(); ++i) {
    Interactionable* it = interactions[i].target;
    eng::Object* target = it->GetTarget();
    if (!target || !target->activeInHierarchy() || !it->GetState()) continue;
    const glm::vec3 p = it->GetInteractionablePosition();
    const glm::vec3 toPlayer = p - player;
    // Despite its name the limit is the farthest reach, squared: at 9 a target must be nearer than
    // 3.
    if (!(glm::dot(toPlayer, toPlayer) < minInteractionDistSquare)) continue;
    const float angle = angleBetween(camForward, p - camPos);
    if (angle > 90.0f) continue;
    candidates_.push_back({angle, i, p, target});
  }
  std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
    // Targets 0, 1 and 3 at 5, 12 and 5 degrees come out as 3, 0, 1.
    return a.angle != b.angle ? a.angle < b.angle : a.index > b.index;
  });
  Interactionable* best = nullptr;
  for (const Candidate& c : candidates_) {
    const glm::vec3 toP = c.position - camPos;
    const float dist = glm::length(toP);
    // At zero distance there is no direction to cast along, so the target counts as in sight.
    if (dist > 0.0f) {
      eng::RaycastHit hit;
      // The ray ends at the target's distance, so things behind it do not count; a hit on an
      // object under the same topmost parent does not block either.
      if (eng::Physics::raycast(camPos, toP / dist, &hit, dist, 1u))
        if (eng::Object* o = hit.object(); o && o != c.target && topmost(o) != topmost(c.target)) continue;
    }
    best = interactions[c.index].target;
    break;
  }
  if (best) {
    activeInteractable = best;
    if (UI_Interaction* hint = ui_interaction.get()) {
      hint->ShowInteractionHint(*best);
      hint->UpdateInteraction(*best);
    }
  } else if (activeInteractable) {
    activeInteractable = nullptr;
    hideHint();
  }
}

void registerInteractableComponent(eng::Component* c) {
  System_Interaction* service = System_Interaction::singleton;
  if (!service || !c) return;
  auto* it = dynamic_cast<Interactionable*>(c);
  if (!it) {
    eng::logWarning("Interaction: {} is not something the player can use; not listed", c->typeInfo().name);
    return;
  }
  service->RegisterInteraction(it);
}

void unregisterInteractableComponent(eng::Component* c) {
  // Without the service, or for a component that is not Interactionable, this does nothing and
  // logs nothing.
  if (System_Interaction* service = System_Interaction::singleton)
    if (auto* it = dynamic_cast<Interactionable*>(c)) service->UnregisterInteraction(it);
}
