#pragma once
// The palm box construction: palm seeds grow into a palm for 180 to 300 s
// offline (240 s online), the model growing to double size; a grown palm
// gives leaves or planks to each of 15 axe hits and is then gone. The state
// is part of the base save.

#include "survival/constructing_system.h"

#include "characters/weapons/world_targets.h"
#include "core/interactionable.h"

#include "engine/handle.h"
#include "engine/object.h"

class SaveReader;
class SaveWriter;

enum class PalmBoxState : int { Empty = 0, Growing = 1, Ready = 2 };

class PalmBox : public IPalmBox, public Interactionable, public IConstructionStation {
  ENG_TYPE(PalmBox, IPalmBox)

 public:
  static void describe(eng::TypeBuilder<PalmBox>& b);
  static constexpr float kMinGrowSeconds = 180, kMaxGrowSeconds = 300, kNetworkGrowSeconds = 240;
  static constexpr float kGrownScale = 2;

  PalmBoxState state = PalmBoxState::Empty;
  eng::Handle<eng::Object> palmModel;
  int axeHitsLeftToDestroyTree = 0;
  static constexpr int DEFAULT_PALM_AXE_HITS = 15;
  float totalGrowTime = 0;
  float nowGrowTime = 0;
  int health = 200;

  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override { return object()->position() + glm::vec3(0, 0.5f, 0); }
  std::string GetHint() const override;
  int GetInteractionIcoType() const override { return 2; }
  bool GetState() const override { return state != PalmBoxState::Growing; }
  void OnLocalPlayerInteraction() override;

  void startGrowing(bool bStartedByLocalPlayer);
  // Ready: scale 2; otherwise the grown share of 2 (a total time of 0 or less counts as grown).
  void setPalmScale();
  void onAxeHit(bool bDamagedByLocalPlayer) override;
  // Health minus d; true (the box's object destroyed) at 0 or below.
  bool applyDamage(int d);

  void writeTo(SaveWriter& writer) const;
  // False, the box untouched, when the record is cut short.
  bool readFrom(SaveReader& reader, int version);

  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  void findPalm();
  void showPalm(bool on);
  bool registered_ = false;
};
