// The inventory window: page layout of the backpack (placeholders fill a
// page up to the backpack's limit), the equipment places, the drag
// highlights and the four kinds of drop, and the slot action menu.
#include "survival/ui/inventory_window.h"

#include "survival/item_table.h"
#include "survival/ui/inventory_preview.h"
#include "survival/ui/item_box.h"
#include "survival/ui/system_ui_items.h"
#include "survival/ui/widget_helpers.h"

#include "characters/service/system_characters.h"
#include "core/engine_systems.h"
#include "ui/hud/method_helpers.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/scene_data/remap.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <cmath>

namespace {

void destroyWidget(eng::Object* o) { item_widgets::destroy(o); }

// Weapons get no "Drop One" or "Destroy One" entries in the action menu.
bool isWeaponClass(ItemClass c) { return c == ItemClass::Gun || c == ItemClass::MeleeWeapon; }

// The characters service uses the consumable of a slot for the player.
void useConsumableSlot(const SlotRef& slot) {
  // The view carries the slot's type and count as values plus a plain pointer to the slot itself.
  // The slot must not be null.
  System_Characters::useConsumable(InventorySlotView{slot->type, slot->count, slot->slotType, slot.get()});
}

}  // namespace

// --- CSItemMenu -----------------------------------------------------------------------

void CSItemMenu::describe(eng::TypeBuilder<CSItemMenu>& b) {
  b.field("actionName", &CSItemMenu::actionName).method("OnClicked", &CSItemMenu::OnClicked);
}

void CSItemMenu::onCreate() {
  if (auto* button = object()->getComponent<eng::ui::Button>()) {
    eng::Handle<CSItemMenu> self(this);
    button->onClick.addListener([self] {
      if (CSItemMenu* entry = self.get()) entry->OnClicked();
    });
  }
}

void CSItemMenu::OnClicked() {
  UI_Inventory* inv = inventoryWindow();
  if (!inv) return;
  if (UI_ItemBoxDropdownMenu* menu = inv->dropdownMenu.get()) menu->Hide();
  UI_ItemBox* box = AttachedCSItem.get();
  // A box that was destroyed or hidden since the menu opened is ignored. The action travels as a
  // plain string, which OnDropdownMenuAction compares with its known names.
  if (box && box->object()->activeInHierarchy()) inv->OnDropdownMenuAction(*box, actionName);
}

void CSItemMenu::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(Title, map);
}

// --- UI_ItemBoxDropdownMenu -----------------------------------------------------------

void UI_ItemBoxDropdownMenu::describe(eng::TypeBuilder<UI_ItemBoxDropdownMenu>& b) {
  b.method("Hide", &UI_ItemBoxDropdownMenu::Hide);
}

void UI_ItemBoxDropdownMenu::Show(UI_ItemBox& item) {
  // Show works as a toggle: a call while the menu is open only closes it. The AddItem calls that
  // follow then do nothing, because they check IsShowing.
  if (IsShowing) {
    Hide();
    return;
  }
  SelectedCSItem = eng::Handle<UI_ItemBox>(&item);
  const eng::Vec2 at = eng::Input::of(object()->engine()).mousePosition();
  object()->setPosition(glm::vec3(at.x, at.y, 0.0f));
  object()->setActive(true);
  IsShowing = true;
}

// Show has to come first, since entries are accepted only while the menu is open. Each entry is a
// copy of the template under the menu, remembered in CachedItems so that Hide can destroy it.
void UI_ItemBoxDropdownMenu::AddItem(const std::string& title, UI_ItemBox& ListenerCSItem, const std::string& actionName) {
  if (!IsShowing) return;
  const eng::Object* tmpl = Template_CSItemMenu.get();
  if (!tmpl) return;
  eng::Object* o = object()->engine().instantiate(tmpl, object());
  eng::ui::attachToUi(o, object(), false);
  o->setLocalScale(glm::vec3(1.0f));
  o->setActive(true);
  auto* entry = o->getComponent<CSItemMenu>();
  if (!entry) {
    destroyWidget(o);
    return;
  }
  // The entry keeps a handle to the box, because the page may be rebuilt and the box destroyed
  // while the menu is still open.
  entry->AttachedCSItem = eng::Handle<UI_ItemBox>(&ListenerCSItem);
  if (auto* t = entry->Title.get()) t->setText(eng::toUpper(title));
  entry->actionName = actionName;
  CachedItems.emplace_back(entry);
}

void UI_ItemBoxDropdownMenu::Hide() {
  // Makes repeated calls harmless, which matters because enabling the window and each change of
  // page call this whether or not the menu is open.
  if (!IsShowing) return;
  SelectedCSItem.reset();
  object()->setActive(false);
  for (const auto& h : CachedItems)
    if (CSItemMenu* entry = h.get()) destroyWidget(entry->object());
  CachedItems.clear();
  IsShowing = false;
}

void UI_ItemBoxDropdownMenu::update() {
  eng::Engine& engine = object()->engine();
  const eng::Input& input = eng::Input::of(engine);
  // Reacts only in the frame in which the left button goes down, not while it is held.
  if (!input.mouseButtonDown(0)) return;
  const eng::ui::EventSystem* events = eng::ui::EventSystem::current(engine);
  if (!events) return;
  const std::vector<eng::ui::RaycastResult> hits = events->raycastAll(input.mousePosition());
  // A press that hits no interface object leaves the menu open.
  if (hits.empty() || !hits.front().object) return;
  const eng::Object* top = hits.front().object.get();
  // Only the frontmost hit counts. A press on a box is left alone because ShowDropdownMenu
  // toggles: closing the menu here first would make that call open it again.
  if (top->getComponentInParent<CSItemMenu>() || top->getComponentInParent<UI_ItemBoxDropdownMenu>() ||
      top->getComponentInParent<UI_ItemBox>())
    return;
  Hide();
}

// --- UI_Inventory ---------------------------------------------------------------------

void UI_Inventory::describe(eng::TypeBuilder<UI_Inventory>& b) {
  b.method("Show", &UI_Inventory::Show).method("Hide", &UI_Inventory::Hide);
  b.method("NextInventoryPage", &UI_Inventory::NextInventoryPage);
  b.method("BackInventoryPage", &UI_Inventory::BackInventoryPage);
  b.method("RefreshInventoryPage", &UI_Inventory::RefreshInventoryPage);
  b.method("ClickedCloseInventory", &UI_Inventory::ClickedCloseInventory);
  b.method("OnEndedDraggingItemBox", &UI_Inventory::OnEndedDraggingItemBox);
  oneArgumentMethod(b, "SetInventoryPage", &UI_Inventory::SetInventoryPage);
}

void UI_Inventory::onCreate() {
  if (System_UIItems::singleton) System_UIItems::singleton->ui_inventory = eng::Handle<UI_Inventory>(this);
  // Both page buttons stay off until SetInventoryPage has worked out how many pages there are.
  if (auto* back = button_backPage.get()) back->setInteractable(false);
  if (auto* next = button_nextPage.get()) next->setInteractable(false);
}

void UI_Inventory::onEnable() { hideMenu(); }

// The handler list is static and outlives the window, so a window destroyed while open must leave
// it here. The registration is cleared only if it still names this window.
void UI_Inventory::onDestroy() {
  System_Inventory::eventHandlers.RemoveHandler(this);
  if (System_UIItems::singleton && System_UIItems::singleton->ui_inventory.get() == this)
    System_UIItems::singleton->ui_inventory.reset();
}

// Keeps the order of equipmentObjects, on which SetInventoryPage relies when it picks the first
// place of a slot type. Objects without an item box are skipped.
std::vector<UI_ItemBox*> UI_Inventory::equipmentItems() const {
  std::vector<UI_ItemBox*> out;
  for (const auto& h : equipmentObjects)
    if (eng::Object* o = h.get())
      if (auto* box = o->getComponent<UI_ItemBox>()) out.push_back(box);
  return out;
}

void UI_Inventory::hideMenu() {
  if (UI_ItemBoxDropdownMenu* menu = dropdownMenu.get()) menu->Hide();
}

void UI_Inventory::Show() {
  // Without this return, a second call would register the window for inventory changes again.
  if (isVisible) return;
  // The preview is made at the first opening and reused afterwards. If it could not be made or has
  // been destroyed, the handle is empty and the next opening tries again.
  if (!equipmentChrGO) spawnPreviewCharacter();
  System_Inventory::eventHandlers.AddHandler(this);
  if (eng::Object* rt = RTWorld.get()) rt->setActive(true);
  if (eng::Object* sel = selectedItemWindow.get()) sel->setActive(false);
  if (eng::Object* w = window.get()) w->setActive(true);
  // The flag and the active window must both be set before the call below, since SetInventoryPage
  // builds nothing for a closed window. The page number survives closing, so the window reopens
  // where it was left.
  isVisible = true;
  SetInventoryPage(page);
  if (InventoryPreview* preview = object()->getComponent<InventoryPreview>()) preview->applyLookForFrames();
  eng::logInfo("Inventory window opened (page {})", page + 1);
}

void UI_Inventory::Hide() {
  if (eng::Object* rt = RTWorld.get()) rt->setActive(false);
  // The backpack widgets exist only while the window is open; the next Show builds them again from
  // the inventory. The equipment places are permanent and stay.
  removeBackpackWidgets();
  System_Inventory::eventHandlers.RemoveHandler(this);
  if (eng::Object* w = window.get()) w->setActive(false);
  isVisible = false;
}

void UI_Inventory::ClickedCloseInventory() {
  if (System_UIItems::singleton) System_UIItems::singleton->HideInventory();
}

void UI_Inventory::removeBackpackWidgets() {
  for (const auto& h : inventoryItems)
    if (UI_ItemBox* box = h.get()) destroyWidget(box->object());
  inventoryItems.clear();
}

// Builds one cell of the page, either for a slot or, given null, as a placeholder. The slot, type
// and base colour are filled in before the two update calls that refresh the look. A null result
// means the template or its parent could not supply a widget, and the caller then stops filling
// the page.
UI_ItemBox* UI_Inventory::makeBackpackWidget(const SlotRef& slot) {
  UI_ItemBox* box = item_widgets::make(template_ItemBox.get(), content.get(), 0.97f);
  if (!box) return nullptr;
  eng::Object* o = box->object();
  box->type = UI_ItemBoxType::Inventory;
  box->slotType = SlotType::Backpack;
  box->inventorySlot = slot;
  box->itemType = slot ? slot->type : ItemType::None;
  box->originalColor = slot ? eng::Color::white : eng::Color{1, 1, 1, 0.35f};
  // A placeholder loses its button so that it cannot be clicked. The removal is immediate, so no
  // button is left when this call returns.
  if (!slot)
    if (auto* button = o->getComponent<eng::ui::Button>()) object()->engine().destroyImmediate(button);
  box->UpdateColor();
  box->UpdateData();
  inventoryItems.emplace_back(box);
  return box;
}

void UI_Inventory::SetInventoryPage(int requestedPage) {
  // 1.
  ClearAfterDragging();
  hideMenu();
  // 2.
  const eng::Object* w = window.get();
  // The page number counts from zero. A negative one, or a closed window, changes nothing beyond
  // the highlights and menu already cleared above.
  if (!isVisible || !w || !w->activeSelf() || requestedPage < 0) return;
  System_Inventory* inv = System_Inventory::singleton;
  // 3.
  const int limit = System_Inventory::getMaxSlotsForSlotType(SlotType::Backpack);
  // A partly filled last page counts as a whole one: a limit of 25 with 12 cells a page gives 3
  // pages. A limit of 0 gives 0 pages, which the steps below treat separately.
  const int pages = static_cast<int>(std::ceil(static_cast<float>(limit) / static_cast<float>(itemsPerPage)));
  // 4. A page past the end shows the last one.
  const int p = pages == 0 ? 0 : std::min(pages, requestedPage + 1) - 1;
  if (auto* back = button_backPage.get()) back->setInteractable(p != 0);
  if (auto* next = button_nextPage.get()) next->setInteractable(pages != 0 && p + 1 != pages);
  // 5.
  removeBackpackWidgets();
  // 6.
  const std::vector<UI_ItemBox*> places = equipmentItems();
  // The places are kept from page to page, so each is emptied first; otherwise an item that was
  // unequipped would stay visible.
  for (UI_ItemBox* place : places) {
    place->inventorySlot = nullptr;
    place->itemInfo = nullptr;
    place->itemType = ItemType::None;
    place->CleanupDraggingAfterDragging();
    place->UpdateData();
  }
  // 7. Several slots of one slot type: the place shows the last of them.
  if (inv)
    for (const SlotRef& slot : inv->slots) {
      if (!slot || slot->slotType == SlotType::Backpack) continue;
      // Only the first place of the matching type is filled, so a second place of that type would
      // stay empty.
      for (UI_ItemBox* place : places)
        if (place->slotType == slot->slotType) {
          place->inventorySlot = slot;
          place->itemType = slot->type;
          place->UpdateData();
          break;
        }
    }
  // 8.
  int i = itemsPerPage * p;
  // Placeholders later fill what this count leaves open, but never past the limit. With a limit of
  // 25, 12 cells a page and 5 items, the first page shows 5 items and 7 placeholders, and the
  // third page starts at 24 and shows a single placeholder.
  int made = 0;
  if (inv) {
    const std::vector<SlotRef> backpack = inv->getAllInventorySlotsOfSlotType(SlotType::Backpack);
    // k and i advance together; k is checked against the items present and i against the limit. If
    // 30 slots are held under a limit of 25, the third page of 12 starts at 24, shows one item and
    // stops.
    for (size_t k = static_cast<size_t>(i); k < backpack.size() && made < itemsPerPage && i < limit; ++k) {
      if (!makeBackpackWidget(backpack[k])) break;
      ++made;
      ++i;
    }
  }
  // 9.
  for (int placeholders = 0; i + placeholders < limit && placeholders < itemsPerPage - made; ++placeholders)
    if (!makeBackpackWidget(nullptr)) break;
  // 10.
  page = p;
  // Shown counting from one, and as "1/1" when the backpack has no room at all.
  if (auto* t = txt_pageNum.get()) t->setText(std::to_string(p + 1) + "/" + std::to_string(pages == 0 ? 1 : pages));
}

void UI_Inventory::OnInventoryModified() {
  // Every change rebuilds the current page from scratch, which also ends the drag highlights and
  // closes the menu. If the limit has shrunk, the page number is clamped again.
  if (object()->activeInHierarchy()) SetInventoryPage(page);
}

// --- drag and drop --------------------------------------------------------------------

void UI_Inventory::OnStartedDraggingItemBox(UI_ItemBox& source) {
  System_Inventory* inv = System_Inventory::singleton;
  if (!inv) return;
  // An occupied place is tested for an exchange of the two slots, an empty one for moving the
  // dragged slot into its type. The colours only announce the outcome; the drop goes through its
  // own try calls.
  for (UI_ItemBox* place : equipmentItems()) {
    if (place == &source) continue;
    const bool ok = place->inventorySlot
                        ? inv->canSwapInventorySlots(source.inventorySlot, place->inventorySlot, false)
                        : inv->canInventorySlotChangeSlotTypeTo(source.inventorySlot, place->slotType, false);
    if (auto* bg = place->img_bg.get()) bg->setColor(ok ? UI_ItemBox::colorCellBgGreen : UI_ItemBox::colorCellBgRed);
  }
  // An equipped item returns to the backpack through the OneDrop area, so that area appears and
  // the backpack cells are not coloured.
  if (source.type == UI_ItemBoxType::Equipment) {
    if (eng::Object* drop = oneDrop.get()) drop->setActive(true);
    return;
  }
  for (const auto& h : inventoryItems) {
    UI_ItemBox* box = h.get();
    // Placeholders are never highlighted, as they hold no slot to swap with.
    if (!box || box == &source || box->itemType == ItemType::None) continue;
    const bool ok = inv->canSwapInventorySlots(source.inventorySlot, box->inventorySlot, false);
    if (auto* bg = box->img_bg.get()) bg->setColor(ok ? UI_ItemBox::colorCellBgGreen : UI_ItemBox::colorCellBgRed);
  }
}

void UI_Inventory::ClearAfterDragging() {
  if (eng::Object* drop = oneDrop.get()) drop->setActive(false);
  // UpdateColor brings back each box's normal look after the green and red. Placeholders are
  // passed over because the drag never coloured them.
  for (UI_ItemBox* place : equipmentItems()) place->UpdateColor();
  for (const auto& h : inventoryItems)
    if (UI_ItemBox* box = h.get(); box && box->itemType != ItemType::None) box->UpdateColor();
}

void UI_Inventory::DropDraggedItemBox(UI_ItemBox& source, const std::vector<eng::ui::RaycastResult>& hits) {
  System_Inventory* inv = System_Inventory::singleton;
  if (!inv || !source.hasLiveSlot()) return;
  // Both values are copied out of the source now. A successful move can cause a rebuild of the
  // page, which destroys or empties the source box while this loop is still running.
  const SlotRef dragged = source.inventorySlot;
  const bool fromEquipment = source.type == UI_ItemBoxType::Equipment;
  for (const eng::ui::RaycastResult& hit : hits) {
    // An earlier drop in this loop can rebuild the page and destroy widgets further down the list,
    // so each hit is looked up again through its handle.
    eng::Object* o = hit.object.get();
    if (!o) continue;
    // a. Back into the backpack: the page that now holds it.
    if (fromEquipment && o->name() == "OneDrop") {
      if (inv->trySetInventorySlotType(dragged, SlotType::Backpack)) {
        const int k = inv->getSlotInSlotTypeId(dragged, SlotType::Backpack);
        SetInventoryPage(static_cast<int>(std::ceil(static_cast<float>(k) / itemsPerPage)) - 1);
      }
      // The area ends the search even if the move was refused, so nothing lying beneath it
      // receives the item too.
      return;
    }
    UI_ItemBox* target = o->getComponent<UI_ItemBox>();
    if (!target) continue;
    // b. Equipped by a drop on an empty place.
    if (target->type == UI_ItemBoxType::Equipment && !target->inventorySlot) {
      inv->trySetInventorySlotType(dragged, target->slotType);
      continue;
    }
    // c. Two slots change places.
    if (target->inventorySlot) {
      // The target's slot may have left the inventory since the box was drawn; such a box is
      // passed over without a message.
      if (!target->hasLiveSlot()) continue;
      const bool swapped = inv->trySwapInventorySlots(dragged, target->inventorySlot);
      System_UINotification::SafeShow(swapped ? "Slots swapped!" : "Failed to swap slots!");
    }
  }
}

// --- action menu ----------------------------------------------------------------------

void UI_Inventory::ShowDropdownMenu(UI_ItemBox& item) {
  if (item.itemType == ItemType::None) return;
  const ItemInfo* info = System_Items::GetItemInfo(item.itemType);
  UI_ItemBoxDropdownMenu* menu = dropdownMenu.get();
  if (!info || !menu) return;
  // If the menu was already open, this closes it and all the AddItem calls below have no effect.
  menu->Show(item);
  const ItemClass c = info->Class;
  if (System_Inventory::isItemUsable(c)) menu->AddItem("Use", item, "use");
  if (System_Inventory::isItemEquipable(c)) {
    const bool inBackpack = item.inventorySlot && item.inventorySlot->slotType == SlotType::Backpack;
    // The last string must match the one tested in OnDropdownMenuAction exactly, including the
    // spelling "enequip"; a changed name would make the entry do nothing.
    menu->AddItem(inBackpack ? "Equip" : "Unequip", item, inBackpack ? "equip" : "enequip");
  }
  menu->AddItem("Info", item, "item_info");
  menu->AddItem("Drop", item, "drop_all");
  if (!isWeaponClass(c)) menu->AddItem("Drop One", item, "drop_one");
  menu->AddItem("Destroy", item, "destroy");
  if (!isWeaponClass(c)) menu->AddItem("Destroy One", item, "destroy_single");
}

void UI_Inventory::OnDropdownMenuAction(UI_ItemBox& itemBox, const std::string& actionName) {
  System_Inventory* inv = System_Inventory::singleton;
  if (!inv || !itemBox.hasLiveSlot()) return;
  // Keeps its own reference to the slot, because the actions below change the inventory and may
  // rebuild the page that owns itemBox.
  const SlotRef slot = itemBox.inventorySlot;
  // Looked up before the action runs, so the name and description are still at hand for the
  // message after a consumable is used up.
  const ItemInfo* info = System_Items::GetItemInfo(slot->type);
  eng::logInfo("Inventory: {} on {} x{}", actionName, itemTypeName(slot->type), slot->count);
  if (actionName == "drop_one") inv->dropOneInventorySlot(slot);
  else if (actionName == "drop_all") inv->dropAllInventorySlot(slot);
  else if (actionName == "destroy") inv->deleteIventorySlot(slot);
  else if (actionName == "item_info") {
    if (info && !info->Desc.empty()) System_UINotification::SafeShow(info->Desc);
  } else if (actionName == "destroy_single") inv->decrementInventorySlotCount(slot);
  else if (actionName == "use") {
    useConsumableSlot(slot);
    if (info && !info->Desc.empty()) System_UINotification::SafeShow("YOU HAVE USED CONSUMABLE: " + info->Name);
  } else if (actionName == "equip") inv->equipInventorySlot(slot, false);
  else if (actionName == "enequip") inv->unequipInventorySlot(slot);
}

void UI_Inventory::OnSelectedItemInInv(UI_ItemBox& item) {
  if (eng::Object* sel = selectedItemWindow.get()) sel->setActive(true);
  const std::string name = item.txt_name ? item.txt_name->text() : std::string();
  if (auto* t = selectedItemWindowName.get()) t->setText(name);
  if (auto* t = selectedItemWindowDesc.get()) t->setText(name);
}

void UI_Inventory::SetLayer(int newLayer, eng::Object* node) {
  if (node) node->setLayerRecursively(newLayer);
}

void UI_Inventory::spawnPreviewCharacter() {
  if (InventoryPreview* preview = object()->getComponent<InventoryPreview>())
    equipmentChrGO = eng::Handle<eng::Object>(preview->spawn(characterPoint.get()));
}

void UI_InventoryPageScroll::onScroll(eng::ui::PointerEventData& e) {
  UI_Inventory* inv = inventory.get();
  // Purely sideways scrolling has no vertical part and does not turn the page.
  if (!inv || e.scrollDelta.y == 0) return;
  if (e.scrollDelta.y < 0) inv->NextInventoryPage();
  else inv->BackInventoryPage();
}

void UI_InventoryPageScroll::onScrollKey(eng::ui::ScrollKey key) {
  UI_Inventory* inv = inventory.get();
  if (!inv) return;
  using K = eng::ui::ScrollKey;
  switch (key) {
    // The window moves by whole pages only, so a line key does the same as a page key.
    case K::LineDown: case K::PageDown: inv->NextInventoryPage(); break;
    case K::LineUp: case K::PageUp: inv->BackInventoryPage(); break;
    case K::Top: inv->SetInventoryPage(0); break;
    // SetInventoryPage adds one to the request before clamping it, so the number must be large but
    // stay below the int maximum, where that addition would overflow.
    case K::Bottom: inv->SetInventoryPage(1 << 20); break;  // a page past the end shows the last
  }
}

