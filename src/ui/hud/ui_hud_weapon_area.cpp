// The HUD's weapon area (the item in the active slot with its ammunition),
// the switch between the weapon-mode and build-mode touch buttons, and the
// build window that titles the piece about to be placed and lists what it
// costs while the hammer or the wrench is held.
#include "ui/hud/ui_hud.h"

#include "ui/hud/local_player.h"
#include "ui/ui_hooks.h"
#include "ui/windows/item_box_view.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

void setLabel(const eng::Handle<eng::ui::Text>& t, const std::string& text) {
  if (auto* label = t.get()) label->setText(text);
}

// The hand slot is dealt with separately, and other slot types get no weapon text.
bool isWeaponSlot(SlotType s) {
  return s == SlotType::Weapon1 || s == SlotType::Weapon2 || s == SlotType::Weapon3 || s == SlotType::Weapon4;
}

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isLetter(char c) { return isUpper(c) || isLower(c); }

}  // namespace

void UI_HUD::UpdateWeaponHUD(SlotType slotType) {
  // Everything is blanked first, so each early return below leaves an empty area and not the
  // previous item's data. The pulse is stopped too; update() turns it on again if a harpoon charge
  // is being held.
  setLabel(weaponName, "");
  setLabel(txt_ammo, "");
  pointerFlash = false;
  if (slotType == SlotType::Fists) {
    setLabel(weaponName, "Fists");
    setLabel(txt_ammo, "-");
    SetBuildingMode(false);
    return;
  }
  // For these slots the build mode is left as it was, unlike for fists.
  if (!isWeaponSlot(slotType)) return;
  const UiHooks& h = uiHooks;
  const std::optional<UiInventorySlot> slot =
      h.inventorySlotOfSlotType ? h.inventorySlotOfSlotType(slotType) : std::nullopt;
  // Build mode stays off during a weapon switch even if the slot holds a hammer, so another call
  // is needed after the switch to open the window. An empty slot turns it off as well.
  if (local_player::isCurrentlySwitchingWeapon()) {
    SetBuildingMode(false);
  } else {
    SetBuildingMode(slot && (slot->type == ItemType::Hammer || slot->type == ItemType::WP_Wrench));
  }
  if (!slot) return;
  const std::optional<UiItemInfo> info = ui_calls::itemInfo(slot->type);
  if (!info) return;
  // Melee items have no ammunition, so they show "oo" and are finished before the weapon table is
  // needed.
  if (info->itemClass == ItemClass::MeleeWeapon) {
    activeItemType = slot->type;
    setLabel(weaponName, info->name);
    setLabel(txt_ammo, "oo");
    return;
  }
  if (!h.weaponTableExists || !h.weaponTableExists()) return;
  const std::optional<UiWeaponDef> def = h.weaponDefForItemType ? h.weaponDefForItemType(slot->type) : std::nullopt;
  setLabel(weaponName, info->name);
  // With a definition, 7 rounds and a clip of 30 read "7/30", and a clip of 0 or less reads "oo".
  // An item without a definition shows its bare count.
  if (def) {
    activeItemType = def->itemType;
    setLabel(txt_ammo, def->maxClip <= 0 ? std::string("oo")
                                         : std::to_string(slot->count) + "/" + std::to_string(def->maxClip));
  } else {
    activeItemType = slot->type;
    setLabel(txt_ammo, std::to_string(slot->count));
  }
}

void UI_HUD::SetBuildingMode(bool state) {
  // Repeated calls cost nothing, but they also don't refresh the requirement list. Use
  // UpdateBuildableWindow for that while build mode is already on.
  if (state == buildingMode) return;
  buildingMode = state;
  // The weapon buttons are switched off first and, when leaving build mode, back on last. A button
  // in both lists therefore ends up visible in either mode.
  for (const auto& e : buttonsForWeaponMode)
    if (eng::Object* o = e.get()) o->setActive(false);
  for (const auto& e : buttonsForBuildMode)
    if (eng::Object* o = e.get()) o->setActive(state);
  if (state) {
    if (eng::Object* w = buildableWindow.get()) w->setActive(true);
    UpdateBuildableWindow();
  } else {
    for (const auto& e : buttonsForWeaponMode)
      if (eng::Object* o = e.get()) o->setActive(true);
    if (eng::Object* w = buildableWindow.get()) w->setActive(false);
  }
}

void UI_HUD::UpdateBuildableWindow() {
  // Returning here, or below when nothing is being built, leaves the window's earlier title and
  // boxes in place.
  if (!local_player::exists()) return;
  const UiHooks& h = uiHooks;
  // A build piece takes precedence; the active construction is asked for only when there is none.
  std::optional<UiBuildPiece> piece = h.activeBuildPiece ? h.activeBuildPiece() : std::nullopt;
  std::string name;
  if (piece) {
    // Underscores go before the spacing step, so "Wall_Window" becomes "WallWindow" and then "Wall
    // Window".
    name = piece->typeName == "Floor_Catcher" ? std::string("Items Net")
                                              : HELPER_FormatFixEnumStringToSpaced(eng::replaceAll(piece->typeName, "_", ""));
  } else {
    piece = h.activeConstruction ? h.activeConstruction() : std::nullopt;
    if (!piece) return;
    name = GetConstructableTitle(piece->constructionType);
  }
  // curBi counts from zero, so index 0 of 5 reads "(1/5)".
  const std::string title = name + " (" + std::to_string(piece->curBi + 1) + "/" + std::to_string(piece->available) + ")";

  eng::Engine& engine = object()->engine();
  for (const auto& e : buildableWindowItems)
    if (eng::Object* o = e.get()) {
      // Detaching takes the old box out of the content straight away, so it can't sit among the
      // new boxes whenever the destruction takes effect.
      o->setParent(nullptr, false);
      engine.destroy(o);
    }
  buildableWindowItems.clear();
  setLabel(buildableWindowTitle, title);

  const eng::Object* tmpl = buildableItemTemplate.get();
  eng::Object* content = buildableWindowContent.get();
  // Without a template or a parent the title is still updated and the list simply stays empty.
  if (!tmpl || !content) return;
  for (size_t i = 0; i < piece->reqTypes.size(); ++i) {
    const ItemType type = piece->reqTypes[i];
    // Skipping leaves i in step with reqCnts, so the remaining requirements keep their own counts.
    if (!isValidItemType(static_cast<int>(type))) {
      eng::logWarning("Build window: requirement {} has the unknown item type {}; skipped", i, static_cast<int>(type));
      continue;
    }
    eng::Object* box = engine.instantiate(tmpl, content);
    box->setActive(true);
    // The boxes are for display only, so the template's event trigger, button and dragging are
    // taken out of action.
    if (auto* trigger = box->getComponent<eng::ui::EventTrigger>()) engine.destroyImmediate(trigger);
    if (auto* button = box->getComponent<eng::ui::Button>()) button->setEnabled(false);
    eng::ui::attachToUi(box, content, false);
    box->setLocalScale(glm::vec3(0.55f));
    if (auto* slotBox = box->getComponent<ItemBoxView>()) {
      slotBox->removeDragging();
      slotBox->type = UI_ItemBoxType::CraftingIngredients;
      slotBox->itemType = type;
      // A count list shorter than the type list gives 0 for the surplus types and avoids reading
      // past its end.
      slotBox->requiredCountToCraft = i < piece->reqCnts.size() ? piece->reqCnts[i] : 0;
      slotBox->UpdateIconColor(eng::Color::white);
      slotBox->originalColor = eng::Color::white;
      slotBox->UpdateColor();
      slotBox->UpdateData();
    }
    buildableWindowItems.emplace_back(box);
  }
}

std::string UI_HUD::GetConstructableTitle(ItemType type) {
  switch (type) {
    case ItemType::WP_Turret1: return "Turret";
    case ItemType::Cn_WaterPurifier: return "Water distiller";
    case ItemType::Cn_StandingTorch: return "Standing torch";
    case ItemType::Cn_PalmBox: return "Palm box";
    case ItemType::Cn_SeedBox: return "Seed box";
    default: break;
  }
  // Constructions without a title of their own show their type name minus the prefix, so a new
  // type gets a usable title without being added above.
  std::string name = itemTypeName(type);
  if (name.starts_with("Cn_")) name.erase(0, 3);
  return name;
}

std::string UI_HUD::HELPER_FormatFixEnumStringToSpaced(const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 2);
  for (size_t i = 0; i < s.size(); ++i) {
    if (i > 0) {
      const char prev = s[i - 1], cur = s[i];
      // Splits a run of capitals before its last letter when a word starts there: "HTMLPage"
      // becomes "HTML Page". The bounds test comes before s[i + 1] is read.
      const bool upperBeforeWord = isUpper(prev) && isUpper(cur) && i + 1 < s.size() && isLower(s[i + 1]);
      const bool wordStart = !isUpper(prev) && isUpper(cur);
      // Separates a number from the word before it, so "Wall2" becomes "Wall 2". Further digits
      // stay together, since the character before them is no longer a letter.
      const bool letterEnd = isLetter(prev) && !isLetter(cur);
      if (upperBeforeWord || wordStart || letterEnd) out += ' ';
    }
    out += s[i];
  }
  if (out.starts_with("Cn_")) out.erase(0, 3);
  return out;
}
