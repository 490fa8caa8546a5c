#pragma once
// The seed box construction: three planting slots, each growing one potato
// into a plant for 180 to 240 s offline (210 s online) that yields two
// potatoes. The plant model swells with the growth; the slots are part of
// the base save.

#include "survival/constructing_system.h"

#include "core/game_types.h"
#include "core/interactionable.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <array>

class SaveReader;
class SaveWriter;

struct SeedBoxSlot {
  float timeLeft = 0;
  float totalTime = 0;
  glm::vec3 scales{0.0f};
  ItemType type = ItemType::None;
  eng::Handle<eng::Object> inst;

  bool isFree() const { return type == ItemType::None; }
  bool isReady() const { return type != ItemType::None && timeLeft <= 0; }
};

class SeedBox : public eng::Component, public Interactionable, public IConstructionStation {
  ENG_TYPE(SeedBox, eng::Component)

 public:
  static constexpr int kSlots = 3;
  static constexpr float kMinGrowSeconds = 180, kMaxGrowSeconds = 240, kNetworkGrowSeconds = 210;
  static constexpr int kPotatoesPerSlot = 2;

  eng::Handle<eng::Object> tpl_plant;
  std::array<SeedBoxSlot, kSlots> slots;

  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override { return object()->position() + glm::vec3(0, 0.5f, 0); }
  std::string GetHint() const override;
  int GetInteractionIcoType() const override { return 2; }
  bool GetState() const override { return getReadySlotCount() > 0 || getFreeSlots() > 0; }
  void OnLocalPlayerInteraction() override;

  // Plants in the first free slot; true when no slot was free.
  bool addSeed(ItemType type, bool bAddedByLocalPlayer);
  void setSlot(int slotIndex, ItemType type, bool bAddedByLocalPlayer);
  void clearSlot(int i);
  // Harvests every ready slot; how many were harvested.
  int takeAvailableSlots();
  int getReadySlotCount() const;
  int getFreeSlots() const;

  // The server's slot events; a slot index outside 0..2 is refused (logged).
  void netEventSeedboxSlotStarted(int slotIndex, float time) override;
  void netEventSeedboxSlotFinished(int slotIndex) override;
  void netEventSeedboxSlotTaken(int slotIndex) override;

  void writeTo(SaveWriter& writer) const;
  // False, the box untouched, when the record is cut short or names an unknown item.
  bool readFrom(SaveReader& reader, int version);

  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  static bool validSlot(int i, const char* event);
  void makePlant(int i);
  void growSlot(SeedBoxSlot& s, float dt);
  bool registered_ = false;
};
