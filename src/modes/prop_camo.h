#pragma once
// PropCamo: a map object the player can wear as a disguise ("WEAR"). Offline
// the player takes it on at once (off again when it is the one worn, or from
// the bot wearing it); online the server is asked, and only for a prop that
// carries a network element. It is not offered while somebody wears it.

#include "characters/body/character.h"
#include "core/interactionable.h"

class PropCamo : public IPropCamo, public Interactionable {
  ENG_TYPE(PropCamo, IPropCamo)

 public:
  static constexpr const char* kHint = "WEAR";

  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override;
  std::string GetHint() const override { return kHint; }
  int GetInteractionIcoType() const override { return static_cast<int>(InteractionIconType::Chest); }
  void OnLocalPlayerInteraction() override;
  bool GetState() const override;

  // A mesh collider becomes convex, so the worn prop can move with its wearer.
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
};
