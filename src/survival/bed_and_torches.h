#pragma once
// Rest and light of a survival base: the bed opens the sleep window
// (offline only); the standing torch is switched by hand and by the clock,
// lit at dusk and put out at dawn; the hand torch is switched by its
// carrier and goes out under water. None of them keeps anything in a save.

#include "survival/constructing_system.h"

#include "characters/weapons/tool_parts.h"
#include "core/interactionable.h"

#include "engine/handle.h"
#include "engine/object.h"

class BedScript : public eng::Component, public Interactionable {
  ENG_TYPE(BedScript, eng::Component)

 public:
  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override { return object()->position() + glm::vec3(0, 0.5f, 0); }
  std::string GetHint() const override { return "SLEEP"; }
  int GetInteractionIcoType() const override { return 2; }
  bool GetState() const override;
  void OnLocalPlayerInteraction() override;

  void onStart() override;
  void onDestroy() override;

 private:
  bool registered_ = false;
};

class StandingTorchScript : public eng::Component, public Interactionable, public IConstructionStation {
  ENG_TYPE(StandingTorchScript, eng::Component)

 public:
  static void describe(eng::TypeBuilder<StandingTorchScript>& b);
  static constexpr float kCheckSeconds = 10;
  static constexpr float kDusk = 18, kDawn = 6;

  eng::Handle<eng::Object> fire;
  eng::Handle<eng::Object> fireEx;
  eng::Handle<eng::Object> light;
  float lastTimeCheck = 0;

  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override { return object()->position() + glm::vec3(0, 0.5f, 0); }
  std::string GetHint() const override { return "Toggle torch"; }
  int GetInteractionIcoType() const override { return 0; }
  bool GetState() const override { return true; }
  void OnLocalPlayerInteraction() override;

  void setEnabled(bool b);
  bool isLit() const;
  // The clock's check: lights when the hour passed 18:00 since the last
  // check, goes out when it passed 06:00. The first check sets the torch by
  // the clock (lit from 18:00 to 06:00).
  void UpdateLightStateByTime();
  // The same for a given hour (the time of day in hours).
  void updateLightStateForHour(float t);
  void netEventSetTorchState(bool bEnabled) override { setEnabled(bEnabled); }

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 private:
  bool checked_ = false;
  bool registered_ = false;
};

class Torch : public ITorch {
  ENG_TYPE(Torch, ITorch)

 public:
  eng::Handle<eng::Object> fire;

  void toggleTorch() override;
  bool isLit() const;

  void onStart() override;
  void update() override;
};
