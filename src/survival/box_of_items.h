#pragma once
// A box of item stacks the player opens and trades with: the cargo of a
// supply drop, which fills itself with random supplies offline and goes
// once it is old and the player far away, and the chest construction, whose
// stacks the base save keeps. Online the server owns the contents: the box
// asks for them and sends take and add requests instead of changing itself.

#include "survival/inventory.h"
#include "survival/ui_trader.h"

#include "core/interactionable.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace eng {
class MeshRenderer;
}
class SaveReader;
class SaveWriter;

class BoxOfItems : public eng::Component, public IUITrader, public Interactionable {
  ENG_TYPE(BoxOfItems, eng::Component)

 public:
  static void describe(eng::TypeBuilder<BoxOfItems>& b);
  static constexpr int kIconAirdrop = 2;
  static constexpr int kIconChest = 3;
  static constexpr float kSupplyLifetime = 60.0f;       // seconds
  static constexpr float kSupplyRemoveDistance = 100.0f;  // metres from the player

  BoxOfItems() = default;
  BoxOfItems(const BoxOfItems& other);

  static inline eng::Handle<BoxOfItems> lastOpenBox;
  // Every box that has started and is not destroyed.
  static inline std::vector<BoxOfItems*> boxes;

  int netBoxID = 0;
  eng::Handle<eng::MeshRenderer> mr;
  bool cameFromAirDrop = true;
  bool bSetRandomContentsOnStart = true;
  std::vector<SlotRef> items;  // count and type; the slot type stays Any
  int maxItemsPerSlot = 100;
  int maxSize = 20;
  std::string boxUITitle = "Air Drop";
  float totalTimeOfExistence = 0;

  // --- trading (IUITrader) -----------------------------------------------------------
  std::vector<SlotRef>& getItems() override { return items; }
  int getMaxSize() const { return maxSize; }
  std::string getTraderName() const override { return boxUITitle; }
  void onTradeFinished() override {}
  // A weapon is taken whole with its loaded shots. Offline the items are
  // only taken when the inventory has a place for all of them.
  bool tryTakeItem(const SlotRef& slot, ItemType t, int ccount) override;
  // A weapon goes in as its own stack (refused when the box is full);
  // other items only when the box has room for the whole count.
  bool tryAddItem(const SlotRef& srcSlot, ItemType t, int ccount) override;

  void addItem(ItemType t, int cnt);
  SlotRef registerSlot(ItemType t);
  int calculateAvailablePlaceFor(ItemType t) const;
  int calculateTotalItemCount(ItemType t) const;
  void removeEmptySlots();
  // The stacks the server sent; one with a type outside 0..95 or a negative
  // count is refused (logged).
  void setContents(std::vector<InventorySlot> contents);
  static BoxOfItems* findBoxForID(int netBoxIndex);
  void setupRandomContents();

  // --- the box record of a base save ---------------------------------------------------
  void writeTo(SaveWriter& writer) const;
  // Parses a record into plain stacks: old item numbers of version 2 and
  // older are converted, None stacks skipped (logged), constructions taken
  // apart into their cost. False, with the reader failed, on a bad record.
  static bool readRecord(SaveReader& reader, int version, std::vector<InventorySlot>& out);
  // Appends the record's stacks; nothing when the record is bad.
  bool readFrom(SaveReader& reader, int version);

  // --- as an interactable ------------------------------------------------------------------
  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override;
  std::string GetHint() const override { return "OPEN"; }
  int GetInteractionIcoType() const override { return cameFromAirDrop ? kIconAirdrop : kIconChest; }
  bool GetState() const override;
  void OnLocalPlayerInteraction() override;

  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  void refreshTradeWindow();
  bool registered_ = false;
};
