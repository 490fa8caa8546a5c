// The slot widget's drawing (name, count, icon, strip) by kind, its tap
// routing, and its part of drag and drop: the copy that follows the pointer
// and the hand-over of the drop to the inventory window.
#include "survival/ui/item_box.h"

#include "characters/weapons/weapon_manager.h"
#include "core/text_helpers.h"
#include "survival/item_table.h"
#include "survival/ui/crafting_window.h"
#include "survival/ui/inventory_window.h"
#include "survival/ui/item_icons.h"
#include "survival/ui/system_ui_items.h"
#include "survival/ui/trade_window.h"
#include "ui/windows/item_shop.h"

#include "engine/engine.h"
#include "engine/scene_data/remap.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <algorithm>

namespace {

// Divides by 255.0f, so channels of 0 to 255 land in 0 to 1 with full alpha: 216 becomes about
// 0.847. Nothing is clamped, so arguments must already be in that range.
constexpr eng::Color bytes(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }
const eng::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
const eng::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const eng::Color kShopGold = bytes(255, 216, 0);

void setText(const eng::Handle<eng::ui::Text>& t, const std::string& s) {
  if (auto* text = t.get()) text->setText(s);
}

void setColor(const eng::Handle<eng::ui::Graphic>& g, const eng::Color& c) {
  if (auto* graphic = g.get()) graphic->setColor(c);
}

// The one test for taking part in drag and drop. Starting, ending, hover shading and the cleanup
// on disable all go through it, so a new draggable kind is added here.
bool isDraggableKind(UI_ItemBoxType t) { return t == UI_ItemBoxType::Inventory || t == UI_ItemBoxType::Equipment; }

// Only the four weapon places get a numbered label of their own; the other slot types use the
// general name from slotTypeName.
std::string slotTypeLabel(SlotType t) {
  switch (t) {
    case SlotType::Weapon1: return "Weapon 1";
    case SlotType::Weapon2: return "Weapon 2";
    case SlotType::Weapon3: return "Weapon 3";
    case SlotType::Weapon4: return "Weapon 4";
    default: return slotTypeName(t);
  }
}

std::string upper(const std::string& s) { return eng::toUpper(s); }

}  // namespace

const eng::Color UI_ItemBox::blue = bytes(0, 103, 223);
const eng::Color UI_ItemBox::brown = bytes(126, 82, 17);
const eng::Color UI_ItemBox::fiolet = bytes(177, 79, 188);
const eng::Color UI_ItemBox::green = bytes(68, 150, 82);
const eng::Color UI_ItemBox::black = bytes(36, 36, 36);
const eng::Color UI_ItemBox::colorCellBgGreen = bytes(45, 223, 0);
const eng::Color UI_ItemBox::colorCellBgRed = bytes(238, 25, 0);
const eng::Color UI_ItemBox::defaultIconTint = bytes(94, 65, 31);

void UI_ItemBox::describe(eng::TypeBuilder<UI_ItemBox>& b) {
  b.field("slotType", &UI_ItemBox::slotType);
  b.method("OnClicked", &UI_ItemBox::OnClicked);
}

// --- drawing --------------------------------------------------------------------------

void UI_ItemBox::UpdateData() {
  // The name goes first because, for anything but an empty equipment place, it refreshes the
  // cached itemInfo from which UpdateBottom picks the strip's colour.
  UpdateName();
  UpdateCount();
  UpdateIcon();
  UpdateBottom();
}

// Looks the item up afresh each time and keeps the result in itemInfo. A type without a table
// entry gives null, so callers test the pointer before reading it.
const ItemInfo* UI_ItemBox::GetItemInfo() {
  itemInfo = System_Items::GetItemInfo(itemType);
  return itemInfo;
}

void UI_ItemBox::UpdateNameBasedOnInfo() {
  const ItemInfo* info = GetItemInfo();
  setText(txt_name, info ? info->Name : Helpers::FixSpacesInStr(itemTypeName(itemType)));
}

void UI_ItemBox::UpdateName() {
  // An empty equipment place names the place itself, such as "WEAPON 1", and returns before the
  // item lookup, as there is no item to name.
  if (type == UI_ItemBoxType::Equipment && !inventorySlot) {
    setText(txt_name, upper(slotTypeLabel(slotType)));
    return;
  }
  UpdateNameBasedOnInfo();
  // Reads back the text just written, so the table name and the fallback name are both put in
  // capitals by the same step.
  if (auto* t = txt_name.get()) t->setText(upper(t->text()));
  // Has to come last: it replaces whatever name the lookup gave for ItemType::None in a backpack
  // cell.
  if (type == UI_ItemBoxType::Inventory && itemType == ItemType::None) setText(txt_name, "EMPTY");
}

std::string UI_ItemBox::countRule() const {
  // A widget without a slot counts as holding 0, so an ordinary stackable item then reads "0x".
  const int count = inventorySlot ? inventorySlot->count : 0;
  const ItemInfo* info = System_Items::GetItemInfo(itemType);
  if (!info) return std::to_string(count) + "x";
  if (info->Class == ItemClass::Gun) {
    const WeaponManager* weapons = WeaponManager::Singleton.get();
    // -1 stands for no clip size, and is also used when there is no weapon manager; both show
    // "oo". Otherwise a slot count of 7 with a clip of 30 reads "7/30".
    const int clip = weapons ? weapons->getMaxClipSizeForItemType(itemType) : -1;
    return clip == -1 ? "oo" : std::to_string(count) + "/" + std::to_string(clip);
  }
  if (info->Class == ItemClass::MeleeWeapon) return "oo";
  if (info->isNonStackable) return "";
  return std::to_string(count) + "x";
}

void UI_ItemBox::UpdateCount() {
  switch (type) {
    case UI_ItemBoxType::Inventory:
      setText(txt_num, inventorySlot && itemType != ItemType::None ? countRule() : "");
      break;
    case UI_ItemBoxType::Equipment: setText(txt_num, inventorySlot ? countRule() : ""); break;
    case UI_ItemBoxType::Craftables: setText(txt_num, ""); break;
    case UI_ItemBoxType::CraftingIngredients: {
      // Compares what the inventory holds with what the recipe needs: 3 held of 5 gives "3/5" on
      // red, 5 of 5 turns the cell green. Without an inventory the held count is 0.
      const int have = System_Inventory::singleton ? System_Inventory::singleton->getItemCount(itemType) : 0;
      setText(txt_num, std::to_string(have) + "/" + std::to_string(requiredCountToCraft));
      setColor(img_bg, have < requiredCountToCraft ? colorCellBgRed : colorCellBgGreen);
      break;
    }
    case UI_ItemBoxType::TradingClient:
    case UI_ItemBoxType::TradingTrader: setText(txt_num, countRule()); break;
    case UI_ItemBoxType::ItemShop: {
      setText(txt_num, eng::formatGeneral(System_Items::getGoldValue(itemType)) + " G");
      // Goes straight to the text because the setColor helper above takes a Graphic handle, while
      // this one is a Text handle.
      if (auto* t = txt_num.get()) t->setColor(kShopGold);
      break;
    }
    case UI_ItemBoxType::Default: break;
  }
}

void UI_ItemBox::UpdateIcon() {
  eng::ui::Image* icon = img_picture.get();
  // Undoes an earlier empty drawing, which switched the icon's object off and may have dimmed the
  // widget; a reused widget would otherwise stay hidden or faded when it gets an item.
  if (icon) icon->object()->setActive(true);
  setAlpha(1);
  const bool emptyPlace = type == UI_ItemBoxType::Equipment && !inventorySlot;
  if (emptyPlace || itemType == ItemType::None) {
    // Only an empty equipment place is dimmed, to 0.6; a backpack cell holding ItemType::None
    // loses its icon but stays at full alpha.
    if (emptyPlace) setAlpha(0.6f);
    if (icon) {
      icon->sprite = nullptr;
      icon->object()->setActive(false);
    }
    return;
  }
  if (!icon) return;
  const UI_ItemIcons* icons = UI_ItemIcons::singleton.get();
  // The picture is chosen in rising priority: the default icon, then the item table's sprite, then
  // the shared picture. Each step replaces the one before only when it has something to offer.
  std::shared_ptr<eng::Sprite> picture = icons ? icons->defaultIco : nullptr;
  if (System_Items::singleton)
    if (const ItemInfo* info = System_Items::GetItemInfo(itemType); info && info->itemSprite) picture = info->itemSprite;
  if (icons)
    if (auto shared = icons->sharedPictureFor(itemType)) picture = shared;
  icon->sprite = picture;
}

void UI_ItemBox::UpdateBottom() {
  // Grey is the base colour; it remains when neither of the two choices below applies, as for an
  // item that has no table entry.
  setColor(img_bottom, kGrey);
  if (type == UI_ItemBoxType::Equipment && !inventorySlot) {
    eng::Color c = brown;
    // An empty place is coloured by what it accepts: red for weapons and throwables, blue for
    // consumables, and brown for places not listed here.
    switch (slotType) {
      case SlotType::Weapon1: case SlotType::Weapon2: case SlotType::Weapon3: case SlotType::Weapon4:
      case SlotType::Throwable: c = kRed; break;
      case SlotType::Consumable: c = blue; break;
      case SlotType::Chest: c = fiolet; break;
      case SlotType::Head: c = green; break;
      default: break;
    }
    setColor(img_bottom, c);
  }
  if (itemInfo) {
    eng::Color c = brown;
    switch (itemInfo->Class) {
      case ItemClass::Gun: case ItemClass::MeleeWeapon: case ItemClass::Throwable: c = kRed; break;
      case ItemClass::Ammo: c = black; break;
      case ItemClass::Consumable: c = green; break;
      case ItemClass::Vest: c = fiolet; break;
      case ItemClass::Helmet: c = green; break;
      default: break;
    }
    setColor(img_bottom, c);
  }
}

void UI_ItemBox::UpdateColor() { setColor(img_bg, originalColor); }
void UI_ItemBox::DefaultColor() { setColor(img_bg, eng::Color::white); }

void UI_ItemBox::UpdateIconColor(const eng::Color& c) {
  if (auto* icon = img_picture.get()) icon->setColor(c);
}
void UI_ItemBox::UpdateIconDefColor() { UpdateIconColor(defaultIconTint); }

void UI_ItemBox::setAlpha(float a) {
  auto* group = object()->getComponent<eng::ui::CanvasGroup>();
  if (!group) {
    // A widget without a canvas group already counts as opaque, as alpha() reports, so asking for
    // 1 adds no component. An existing group is still written, which lets a dimmed widget return
    // to 1.
    if (a == 1) return;
    group = object()->addComponent<eng::ui::CanvasGroup>();
  }
  group->alpha = a;
}

float UI_ItemBox::alpha() const {
  const auto* group = object()->getComponent<eng::ui::CanvasGroup>();
  return group ? group->alpha : 1.0f;
}

void UI_ItemBox::setBackgroundAlpha(float a) {
  if (auto* bg = img_bg.get()) {
    // Changes the alpha alone on a copy of the current colour, so a red or green cell keeps its
    // tint while drag and hover shade it.
    eng::Color c = bg->color();
    c.a = a;
    bg->setColor(c);
  }
}

// --- taps -----------------------------------------------------------------------------

void UI_ItemBox::OnClicked() {
  const System_UIItems* items = System_UIItems::singleton;
  switch (type) {
    case UI_ItemBoxType::Inventory:
    case UI_ItemBoxType::Equipment:
      // The isDragging test keeps a press that has become a drag from opening the action menu as
      // well.
      if (UI_Inventory* inv = inventoryWindow(); inv && !inv->isDragging) inv->ShowDropdownMenu(*this);
      break;
    case UI_ItemBoxType::TradingClient:
    case UI_ItemBoxType::TradingTrader:
      if (UI_Trade* trade = items ? items->ui_trade.get() : nullptr) trade->SelectItem(*this);
      break;
    case UI_ItemBoxType::Craftables:
      if (UI_Crafting* crafting = items ? items->ui_crafting.get() : nullptr) crafting->ShowInfoCraftableItem(*this);
      break;
    case UI_ItemBoxType::ItemShop:
      if (UI_BuyItems* shop = UI_BuyItems::singleton.get()) shop->OnSelectedBuyableItem(*this);
      break;
    case UI_ItemBoxType::Default:
    case UI_ItemBoxType::CraftingIngredients: break;
  }
}

// --- drag and drop --------------------------------------------------------------------

bool UI_ItemBox::hasLiveSlot() const {
  const System_Inventory* inv = System_Inventory::singleton;
  // A non-null reference is not enough, since the widget can go on holding a slot after the
  // inventory has dropped it; the slot must still be found in the inventory's list.
  return inventorySlot && inv && std::find(inv->slots.begin(), inv->slots.end(), inventorySlot) != inv->slots.end();
}

bool UI_ItemBox::canBeDragged() const {
  if (!isDraggableKind(type) || itemType == ItemType::None) return false;
  return hasLiveSlot();
}

void UI_ItemBox::moveCopyTo(eng::Vec2 screen) {
  if (UI_ItemBox* copy = draggingItem.get()) copy->object()->setPosition(glm::vec3(screen.x, screen.y, 0.0f));
}

void UI_ItemBox::OnBeginDrag(eng::ui::PointerEventData& e) {
  UI_Inventory* inv = inventoryWindow();
  // One drag at a time for the whole window: while isDragging is set, a second widget cannot start
  // its own copy.
  if (!inv || inv->isDragging || !canBeDragged()) return;
  eng::Engine& engine = object()->engine();
  eng::Object* copyObject = engine.instantiate(object(), inv->object());
  UI_ItemBox* copy = copyObject->getComponent<UI_ItemBox>();
  if (!copy) {
    engine.destroy(copyObject);
    return;
  }
  eng::ui::attachToUi(copyObject, inv->object(), false);
  if (auto* own = object()->getComponent<eng::ui::RectTransform>())
    if (auto* rt = copyObject->getComponent<eng::ui::RectTransform>()) {
      // With both anchors on the same point the size delta is the full size, so the copy takes the
      // source's measured width and height instead of stretching with its new parent.
      rt->setAnchors(eng::Vec2(0.5f), eng::Vec2(0.5f));
      rt->setSizeDelta(eng::Vec2(own->width(), own->height()));
    }
  copyObject->setLocalScale(glm::vec3(1.0f));
  // The copy must not answer pointer events itself, or it could start a drag of its own; removal
  // is immediate so no event reaches it in between.
  if (auto* pointer = copyObject->getComponent<UI_ItemBoxPointer>()) engine.destroyImmediate(pointer);
  copy->type = type;
  copy->slotType = slotType;
  copy->itemType = itemType;
  copy->inventorySlot = inventorySlot;
  auto* group = copyObject->getComponent<eng::ui::CanvasGroup>();
  if (!group) group = copyObject->addComponent<eng::ui::CanvasGroup>();
  // The copy lies right under the pointer. Unless it lets raycasts through, the drop would find
  // the copy instead of the place beneath it.
  group->blocksRaycasts = false;
  copy->UpdateData();
  // Set after UpdateData because UpdateIcon resets the same group's alpha to 1; in the other order
  // the copy would be opaque.
  group->alpha = 0.5f;
  draggingItem = eng::Handle<UI_ItemBox>(copy);
  inv->OnStartedDraggingItemBox(*this);
  setBackgroundAlpha(0.75f);
  inv->isDragging = true;
  moveCopyTo(e.position);
  if (UI_ItemBoxDropdownMenu* menu = inv->dropdownMenu.get()) menu->Hide();
}

void UI_ItemBox::OnDrag(eng::ui::PointerEventData& e) {
  UI_ItemBox* copy = draggingItem.get();
  if (!copy) return;
  // The slot's count can change while the drag goes on, so the copy's number is drawn again with
  // each move.
  copy->UpdateCount();
  moveCopyTo(e.position);
}

void UI_ItemBox::OnEndDrag(eng::ui::PointerEventData& e) {
  UI_Inventory* inv = inventoryWindow();
  // A drag that never began, or that onDisable has already cleaned up, has no copy left and ends
  // here without a drop.
  if (!isDraggableKind(type) || !inv || !inv->isDragging || !draggingItem) return;
  // What lies under the pointer is taken while the drop zone still shows.
  const eng::ui::EventSystem* events = eng::ui::EventSystem::current(object()->engine());
  std::vector<eng::ui::RaycastResult> hits;
  if (events) hits = events->raycastAll(e.position);
  // Cleanup comes before the hand-over because the drop can change the inventory and make the
  // window redraw; by then the copy and the isDragging flag must be gone. The hits are already
  // stored, so they survive it.
  CleanupDraggingAfterDragging();
  inv->DropDraggedItemBox(*this, hits);
}

void UI_ItemBox::OnPointerOver() {
  const UI_Inventory* inv = inventoryWindow();
  // While something is dragged, a filled place under the pointer fades its background to 0.5;
  // empty places do not react.
  if (inv && inv->isDragging && isDraggableKind(type) && itemType != ItemType::None) setBackgroundAlpha(0.5f);
}

void UI_ItemBox::OnPointerOverLeft() {
  const UI_Inventory* inv = inventoryWindow();
  if (inv && inv->isDragging && isDraggableKind(type) && itemType != ItemType::None) setBackgroundAlpha(1.0f);
}

void UI_ItemBox::CleanupDraggingAfterDragging() {
  setBackgroundAlpha(1.0f);
  UI_Inventory* inv = inventoryWindow();
  if (inv) inv->isDragging = false;
  if (UI_ItemBox* copy = draggingItem.get()) {
    if (inv) inv->ClearAfterDragging();
    eng::Object* o = copy->object();
    // Taken off the window first, so the copy leaves the picture at once even if destroy finishes
    // later than this call.
    o->setParent(nullptr, false);
    object()->engine().destroy(o);
  }
  // With the handle empty, another cleanup finds no copy and does not clear the window's drag
  // display again.
  draggingItem.reset();
}

void UI_ItemBox::removeDragging() {
  if (auto* pointer = object()->getComponent<UI_ItemBoxPointer>()) object()->engine().destroyImmediate(pointer);
}

// --- life ----------------------------------------------------------------------------

void UI_ItemBox::onCreate() {
  UpdateIconDefColor();
  if (auto* button = object()->getComponent<eng::ui::Button>()) {
    // The listener holds a handle instead of the bare pointer, so a click that arrives after the
    // widget is gone finds null and does nothing.
    eng::Handle<UI_ItemBox> self(this);
    button->onClick.addListener([self] {
      if (UI_ItemBox* box = self.get()) box->OnClicked();
    });
  }
  // An empty equipment place needs no item to draw its label and strip, so it draws itself at
  // once. Other widgets are not drawn here.
  if (type == UI_ItemBoxType::Equipment && !inventorySlot) UpdateData();
}

void UI_ItemBox::onEnable() {
  if (type == UI_ItemBoxType::Equipment) DefaultColor();
}

void UI_ItemBox::onDisable() {
  // Closing the window in mid-drag disables the source widget; without this the copy would stay
  // behind and isDragging would go on blocking taps and new drags.
  if (isDraggableKind(type)) CleanupDraggingAfterDragging();
}

void UI_ItemBox::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  // A cloned widget must point at its own child pictures and texts. Without this the drag copy
  // made by OnBeginDrag would draw into the source widget.
  eng::remapHandle(img_picture, map);
  eng::remapHandle(img_bg, map);
  eng::remapHandle(img_bottom, map);
  eng::remapHandle(txt_num, map);
  eng::remapHandle(txt_name, map);
}

// --- pointer events -------------------------------------------------------------------

UI_ItemBox* UI_ItemBoxPointer::box() const { return object()->getComponent<UI_ItemBox>(); }

// The widget is looked up on the same object for each event, so an object without a UI_ItemBox
// ignores them all.
void UI_ItemBoxPointer::onBeginDrag(eng::ui::PointerEventData& e) {
  if (UI_ItemBox* b = box()) b->OnBeginDrag(e);
}
void UI_ItemBoxPointer::onDrag(eng::ui::PointerEventData& e) {
  if (UI_ItemBox* b = box()) b->OnDrag(e);
}
void UI_ItemBoxPointer::onEndDrag(eng::ui::PointerEventData& e) {
  if (UI_ItemBox* b = box()) b->OnEndDrag(e);
}
void UI_ItemBoxPointer::onPointerEnter(eng::ui::PointerEventData&) {
  if (UI_ItemBox* b = box()) b->OnPointerOver();
}
void UI_ItemBoxPointer::onPointerExit(eng::ui::PointerEventData&) {
  if (UI_ItemBox* b = box()) b->OnPointerOverLeft();
}
