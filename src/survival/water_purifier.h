#pragma once
// The water purifier construction: one mug of salt water boils for 30 s
// offline (online until the server says it is done) into one mug of
// drinkable water. Fire and mugs show the state; the state is part of the
// base save.

#include "survival/constructing_system.h"

#include "core/interactionable.h"

#include "engine/handle.h"
#include "engine/object.h"

class SaveReader;
class SaveWriter;

enum class WaterPurifierState : int { Empty = 0, Purifying = 1, Ready = 2 };

class WaterPurifier : public eng::Component, public Interactionable, public IConstructionStation {
  ENG_TYPE(WaterPurifier, eng::Component)

 public:
  static void describe(eng::TypeBuilder<WaterPurifier>& b);
  static constexpr float kPurifyingSeconds = 30;

  WaterPurifierState state = WaterPurifierState::Empty;
  float timeLeft = 0;  // -1 once ready
  eng::Handle<eng::Object> fire;

  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override { return object()->position() + glm::vec3(0, 1, 0); }
  std::string GetHint() const override {
    return state == WaterPurifierState::Ready ? "PICK UP DRINKABLE WATER" : "PURIFY SALT WATER MUG";
  }
  int GetInteractionIcoType() const override { return 0; }
  bool GetState() const override { return state != WaterPurifierState::Purifying; }
  void OnLocalPlayerInteraction() override;

  // Shows the fire and mugs of the state; Ready also sets timeLeft to -1.
  void setState(WaterPurifierState s);
  void startPurifier(bool byLocalPlayer);
  void setupFireIfNeeded();

  void netEventPurifierStarted() override { startPurifier(false); }
  void netEventPurifierReady() override { setState(WaterPurifierState::Ready); }
  void netEventWaterTakenFromPurifier() override { setState(WaterPurifierState::Empty); }

  void writeTo(SaveWriter& writer) const;
  // False, the purifier untouched, when the record is cut short.
  bool readFrom(SaveReader& reader, int version);

  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  void showPart(const char* name, bool on);
  bool registered_ = false;
};
