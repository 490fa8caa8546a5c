/*
 * Puts a pickup's item entry into the item table: onStart and each delayed retry call setIfNeeded,
 * whose false, given only while System_Items has no singleton, schedules the next try.
 */
#include "survival/item_desc_setter.h"

#include "survival/item_table.h"

#include "engine/random.h"

void ItemDescSetter::describe(eng::TypeBuilder<ItemDescSetter>& b) {
  b.field("itemType", &ItemDescSetter::itemType)
      .field("itemName", &ItemDescSetter::itemName)
      .field("itemDesc", &ItemDescSetter::itemDesc)
      .field("itemClass", &ItemDescSetter::itemClass)
      .field("bNonStackable", &ItemDescSetter::bNonStackable)
      .field("maxStack", &ItemDescSetter::maxStack)
      .method("retry", &ItemDescSetter::retry);
}

bool ItemDescSetter::setIfNeeded() {
  if (!System_Items::singleton) return false;
  // A setter of type None counts as done, so it neither stores an entry nor keeps retrying.
  if (itemType == ItemType::None || System_Items::GetItemInfo(itemType)) return true;
  System_Items::SetItemDesc(itemType, ItemInfo(itemName, itemDesc, itemClass, bNonStackable, maxStack, itemIcon));
  return true;
}

void ItemDescSetter::reset_later_if_needed() { invoke("retry", eng::random().range(0.1f, 0.25f)); }

void ItemDescSetter::retry() {
  if (!setIfNeeded()) reset_later_if_needed();
}

void ItemDescSetter::onStart() {
  if (!setIfNeeded()) reset_later_if_needed();
}
