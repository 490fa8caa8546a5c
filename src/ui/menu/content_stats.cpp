/*
 * Builds one row for each statistic from a template when the page is created, and afterwards only
 * rewrites the value texts. Each row keeps its own StatCode, so a refresh walks the rows and asks
 * System_Main for each number again. A reset runs the other way: the row writes 0 to the store,
 * finds the page by object name and has it reread all its rows.
 */
#include "ui/menu/content_stats.h"

#include "characters/player/player_character.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/scene_data/remap.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void UIStatItem::describe(eng::TypeBuilder<UIStatItem>& b) {
  b.field("keyCode", &UIStatItem::keyCode);
  eng::handleField(b, "key", &UIStatItem::key);
  eng::handleField(b, "value", &UIStatItem::value);
  eng::handleField(b, "resetBtn", &UIStatItem::resetBtn);
  b.method("ClickedReset", &UIStatItem::ClickedReset);
}

void UIStatItem::onCreate() {
  eng::ui::Button* b = resetBtn.get();
  if (!b) return;
  // The listener keeps a handle instead of the bare pointer, so a click that comes after the row
  // is gone finds null and does nothing.
  const eng::Handle<UIStatItem> self(this);
  b->onClick.addListener([self] {
    if (UIStatItem* row = self.get()) row->ClickedReset();
  });
  b->object()->setActive(false);
}

// Swaps the row's three handles by the given object pairs, so that a copied row writes to its own
// texts and not to those of the row it came from.
void UIStatItem::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(key, map);
  eng::remapHandle(value, map);
  eng::remapHandle(resetBtn, map);
}

void UIStatItem::ClickedReset() {
  System_Main::SetStat(keyCode, 0);
  if (eng::Object* page = object()->engine().find("Content_Stats"))
    if (auto* stats = page->getComponent<Content_Stats>()) stats->Refresh();
}

void Content_Stats::describe(eng::TypeBuilder<Content_Stats>& b) {
  eng::handleField(b, "rowTemplate", &Content_Stats::rowTemplate);
  eng::handleField(b, "contentTransform", &Content_Stats::contentTransform);
  b.method("Refresh", &Content_Stats::Refresh);
}

// The order of these calls is the order of the rows in uiStatsList.
void Content_Stats::onCreate() {
  AddTabItem("Kills", StatCode::Kills);
  AddTabItem("Deaths", StatCode::Deaths);
  AddTabItem("Total Damage Inflicted", StatCode::TotalDamageInflicted);
  AddTabItem("Total Damage Taken", StatCode::TotalDamageTaken);
  AddTabItem("Burned Enemies", StatCode::BurnedEnemies);
  AddTabItem("Exploded Enemies", StatCode::ExplodedEnemies);
  AddTabItem("Times You Got Bit", StatCode::ZombifiedTimes);
  AddTabItem("Times You Bit Other", StatCode::InfectedOtherTimes);
  AddTabItem("Killed With Fists", StatCode::KilledWithFists);
  AddTabItem("Enemies Ran Over With Tank", StatCode::EnemiesRanOverWithTank);
  AddTabItem("Tank Repairs Done", StatCode::TankRepairsDone);
  AddTabItem(PlayerCharacter::getQueenName() + " Called", StatCode::QueensSummoned);
}

void Content_Stats::AddTabItem(const std::string& caption, StatCode keyCode) {
  UIStatItem* templ = rowTemplate.get();
  eng::Object* parent = contentTransform.get();
  // With either one missing, the row is skipped and nothing enters uiStatsList. The check runs
  // once for each caption, so a broken page logs this error twelve times.
  if (!templ || !parent) {
    eng::logError("statistics page: the row template or the list is missing");
    return;
  }
  eng::Object* o = object()->engine().instantiate(templ->object());
  o->setActive(true);
  eng::ui::attachToUi(o, parent, false);
  auto* row = o->getComponent<UIStatItem>();
  // Refresh and ClickedReset read the code back from the row; without this it would keep the
  // default TestStatCode.
  row->keyCode = keyCode;
  if (eng::ui::Text* t = row->key.get()) t->setText(caption);
  if (eng::ui::Text* t = row->value.get()) t->setText(std::to_string(System_Main::GetStat(keyCode)));
  o->setLocalScale(eng::Vec3(1.0f));
  uiStatsList.emplace_back(row);
}

void Content_Stats::Refresh() {
  for (const auto& h : uiStatsList)
    if (UIStatItem* row = h.get())
      if (eng::ui::Text* t = row->value.get()) t->setText(std::to_string(System_Main::GetStat(row->keyCode)));
}
