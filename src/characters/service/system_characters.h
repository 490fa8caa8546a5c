#pragma once
// System_Characters: the game service between the inventory and the local
// player's body. It loads the scenes of the character templates, mirrors
// the inventory's four weapon slots and which one is active, turns the
// weapon and reload buttons into slot changes and reload requests, applies
// consumables, reacts to drops, deletions and equipping, and each frame
// makes the player's body hold the active slot's weapon. The character
// events it publishes live in character_events.h.

#include "characters/service/character_events.h"
#include "characters/service/service_hooks.h"

#include "core/system.h"

#include <array>
#include <string>
#include <vector>

class System_Characters : public ISystem {
  ENG_TYPE(System_Characters, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Characters>& b) { b.staticField("__group", &group); }
  static constexpr const char* kScenes[] = {"Additive_CharactersSystem", "Additive_CharactersSystem_QX",
                                            "Additive_RaftItems"};
  static constexpr SlotType kWeaponSlots[] = {SlotType::Weapon1, SlotType::Weapon2, SlotType::Weapon3,
                                              SlotType::Weapon4};

  static inline System_Characters* singleton = nullptr;
  static inline int activeItem = -1;  // 0..3 into mySlots; -1: fists
  static inline std::array<InventorySlotView, 4> mySlots{};
  static inline ItemType activeItemType = ItemType::None;

  std::vector<std::string> loadedScenes;

  // --- the service -----------------------------------------------------------------------
  void Load() override;
  void OnReady() override;
  void OnUpdate() override;
  void Unload() override;
  void myLoadScene(const std::string& name);

  // --- the inventory's news --------------------------------------------------------------
  void OnInventoryModified();
  void OnInventorySlotDropped(const InventorySlotView& slot, int amount);
  void OnInventorySlotDeleted(const InventorySlotView& slot);
  void OnInventorySlotUse(const InventorySlotView& slot);
  void OnInventorySlotEquipped(const InventorySlotView& slot);
  void handleSlotRemoval(const InventorySlotView& slot);

  // --- the active slot and the buttons ---------------------------------------------------
  static SlotType getActiveSlotType() { return CharacterEvents::activeItemSlot; }
  static bool canChangeNowWeapon();
  static bool hasAnyWeapon();
  static void onActiveItemChange();
  static void clearActiveItem();
  static void onNextWeaponButton();
  static void onPrevWeaponButton();
  static void onReloadRequestButton();
  // The player controller's start: the HUD leaves spectator mode and hears the active slot again.
  static void onPlayerSpawn(PlayerCharacter* character);

  // --- consumables -----------------------------------------------------------------------
  // The slot given, or the inventory's consumable slot when none is.
  static void useConsumable(const std::optional<InventorySlotView>& cs = std::nullopt);
  static void doHealing(int val);
  static void addStamina(int val);
  static void useItemCharge(ItemType t);

  // Back to the values before any service was loaded (tests).
  static void resetStatics();

 private:
  static void cycle(int step, const char* name);
};
