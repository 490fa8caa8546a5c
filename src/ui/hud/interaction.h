#pragma once
// The interaction service: every frame it picks, among the registered
// Interactionables, the one within 3 m of the player that the camera looks at
// most directly (at most 90 degrees off; among equal angles the later one)
// and that nothing on the default layer hides, shows its hint and lights the
// HUD's use button; "Use" runs it (the input controller calls
// TryDoInteraction). It switches itself off while the player sits in a
// vehicle and back on once out; a switch-off from elsewhere (spectating)
// lasts until it is switched on again.

#include "core/input_action.h"
#include "core/interactionable.h"
#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <vector>

class UI_Interaction;

class System_Interaction : public ISystem, public IActionInputListener {
  ENG_TYPE(System_Interaction, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Interaction>& b) { b.staticField("__group", &group); }
  static inline System_Interaction* singleton = nullptr;
  static constexpr const char* kScene = "Additive_Interaction";
  static inline float minInteractionDist = 3;
  static inline float minInteractionDistSquare = 9;

  // A registered object; a component that is gone is dropped.
  struct Entry {
    Interactionable* target = nullptr;
    eng::Handle<eng::Component> component;  // set when the target is a component
    bool isComponent = false;
  };
  std::vector<Entry> interactions;
  eng::Handle<UI_Interaction> ui_interaction;
  Interactionable* activeInteractable = nullptr;
  bool isSystemActive = false;

  void Load() override;
  void OnReady() override;
  void OnUpdate() override;
  void Unload() override;
  void OnInputAction(TypeActionInput, const std::string&, float) override {}

  void RegisterInteraction(Interactionable* target);
  void UnregisterInteraction(Interactionable* target);
  void SetActive(bool state);
  void TryDoInteraction();
  bool isRegistered(const Interactionable* target) const;

 private:
  bool alive(const Entry& e) const { return e.target && (!e.isComponent || e.component.get()); }
  void hideHint();
  // Set while the service is off because the player sits in a vehicle.
  bool offForVehicle_ = false;
  struct Candidate {
    float angle;
    size_t index;
    glm::vec3 position;
    eng::Object* target;
  };
  std::vector<Candidate> candidates_;  // kept to spare the allocation each frame
};

// Lists and unlists a component that is an Interactionable with the loaded
// service; anything else is refused with a warning.
void registerInteractableComponent(eng::Component* c);
void unregisterInteractableComponent(eng::Component* c);
