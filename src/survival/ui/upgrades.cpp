// Upgrade levels: read from and written to the enciphered store (plain
// copies, a backup and a hash go to the plain store beside it, as earlier
// versions of the game wrote them), clamped to 0..100 on writing; the
// window's rows and the video flow with its cool-down.
#include "survival/ui/upgrades.h"

#include "characters/player/player_parts.h"
#include "core/core.h"
#include "core/engine_systems.h"
#include "core/game_config.h"
#include "core/ui_settings.h"
#include "survival/survival_hooks.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene_data/remap.h"
#include "engine/secure_prefs.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

struct SecureStore {
  eng::SecurePrefs prefs;
  std::filesystem::path folder;
};

// One store for the whole program, made on first use, so the static level functions work without a
// System_Upgrades instance.
SecureStore& store() {
  static SecureStore s;
  return s;
}

// FNV-1a over the value's four bytes.
uint32_t hashOf(float v) {
  // Hashes the bit pattern, not the number: 0.0 and -0.0 compare equal but hash differently.
  uint8_t b[4];
  std::memcpy(b, &v, sizeof b);
  uint32_t h = 2166136261u;
  for (uint8_t x : b) h = (h ^ x) * 16777619u;
  return h;
}

// Levels kept in plain preferences before 30 January 2024 are taken over once.
bool beforeMigrationDeadline() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  if (!localtime_r(&now, &local)) return false;
  // tm_year counts from 1900 and tm_mon from 0. Packed as year, month, day, the integers sort like
  // calendar dates; March 5 ends in 0305.
  const int date = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
  return date < 20240130;
}

}  // namespace

// Goes on using the open store while the preference folder stays the same; a changed folder leads
// to a new open there. Callers should ask for the pointer on each use rather than keep it, as
// closeSecureStore closes the object behind it.
eng::SecurePrefs* System_Upgrades::secureStore() {
  SecureStore& s = store();
  const std::filesystem::path folder = eng::prefs().path().parent_path();
  if (s.prefs.isOpen() && s.folder == folder) return &s.prefs;
  s.folder = folder;
  // The configured key, else the one the game made once and keeps beside
  // the store; without either the levels last for this run only.
  const bool keySet = !GameConfig::value(GameConfig::kPrefsKey).empty();
  std::optional<eng::SecurePrefs::Key> key;
  // The key file is tried only when no key is configured. If a configured value gives no key, the
  // store goes to memory instead of being opened with a different key.
  if (keySet) key = GameConfig::prefsKey();
  else if (!folder.empty()) key = eng::SecurePrefs::loadOrMakeKeyFile(folder / kKeyFile);
  if (!key || folder.empty()) {
    eng::logWarning("Upgrades: no key for the enciphered levels; they are kept for this run only");
    s.prefs.openInMemory();
    return &s.prefs;
  }
  // A file that cannot be opened also leads to a store in memory, so reading and writing go on but
  // the levels end with the run.
  if (!s.prefs.open(folder / "secure_prefs.sqlite", *key)) s.prefs.openInMemory();
  return &s.prefs;
}

// The folder is cleared too, so the comparison in secureStore does not match a real folder until
// the store is opened again.
void System_Upgrades::closeSecureStore() {
  store().prefs.close();
  store().folder.clear();
}

void System_Upgrades::Load() {
  ISystem::Load();
  Core::LoadScene(kScene, eng::LoadMode::Additive);
  singleton = this;
}

void System_Upgrades::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}

void System_Upgrades::Show() {
  if (UIUpgrades* w = uiUpgrades.get()) w->Show();
}
void System_Upgrades::Hide() {
  if (UIUpgrades* w = uiUpgrades.get()) w->Hide();
}
bool System_Upgrades::IsVisibile() const {
  const UIUpgrades* w = uiUpgrades.get();
  return w && w->IsVisibile();
}

// A key without a stored level reads as 0. Reading can also write: before the deadline, the first
// read of a missing key may copy the plain value over.
float System_Upgrades::GetUpgradeValue(const std::string& key) {
  eng::SecurePrefs* secure = secureStore();
  if (!secure) return 0;
  // 1.
  if (!secure->hasKey(key) && beforeMigrationDeadline()) {
    const float plain = eng::prefs().getFloat(key, 0);
    // A plain value of 80 or more is not taken over, so that key reads as 0 below. A missing plain
    // value is stored as 0, after which the key exists and the copy is not repeated.
    if (plain < 80) secure->setFloat(key, plain);
  }
  // 2.
  return secure->getFloat(key).value_or(0.0f);
}

// The single way to change a level: Clicked ends here through the video result, ClickedReset
// directly. The old value is read before the write because the log line and the listeners need
// both.
void System_Upgrades::SetUpgradeValue(const std::string& key, float newValue) {
  const float oldValue = GetUpgradeValue(key);
  // NaN needs its own test, since its comparisons are false and clamp would pass it through.
  const float v = std::isnan(newValue) ? 0.0f : std::clamp(newValue, 0.0f, 100.0f);
  if (eng::SecurePrefs* secure = secureStore()) secure->setFloat(key, v);
  eng::Prefs& plain = eng::prefs();
  plain.setFloat(key, v);
  plain.setFloat("Backup_" + key, v);
  // A float holds 24 significant bits, so a large 32-bit hash is rounded here. Anything comparing
  // against it has to convert its own hash to float first.
  plain.setFloat("Hash_" + key, static_cast<float>(hashOf(v)));
  plain.setInt("bDevMode", 0);
  plain.setInt("bBanned", 0);
  eng::logInfo("Upgrade {}: {} -> {}", key, eng::formatGeneral(oldValue), eng::formatGeneral(v));
  // Without a loaded system the level is still stored, but no window or listener hears of it. With
  // one, the rows are redrawn before the listeners run.
  if (System_Upgrades* s = singleton) {
    if (UIUpgrades* w = s->uiUpgrades.get()) w->Refresh();
    s->Trigger_OnUpgradeValueChanged(key, oldValue, v);
  }
}

// The sum is clamped by SetUpgradeValue, so 99.5 raised by 1 ends at 100.
void System_Upgrades::IncreseUpgradeValue(const std::string& key, float val) {
  SetUpgradeValue(key, GetUpgradeValue(key) + val);
}

void System_Upgrades::Trigger_OnUpgradeValueChanged(const std::string& upgradeKey, float oldValue, float newValue) {
  eventHandlers.Notify([&](IListener_Upgrades& l) { l.OnUpgradeValueChanged(upgradeKey, oldValue, newValue); });
}

// --- rows -----------------------------------------------------------------------------

void UIUpgradeItem::describe(eng::TypeBuilder<UIUpgradeItem>& b) {
  b.field("key", &UIUpgradeItem::key).field("min", &UIUpgradeItem::min).field("max", &UIUpgradeItem::max);
  b.field("incresVal", &UIUpgradeItem::incresVal);
  b.method("Clicked", &UIUpgradeItem::Clicked).method("ClickedReset", &UIUpgradeItem::ClickedReset);
}

// In the start: a copied row points at its own buttons only once the copy is made.
void UIUpgradeItem::onStart() {
  // The listeners hold a handle instead of this, so a click that arrives after the row is
  // destroyed finds null and does nothing.
  eng::Handle<UIUpgradeItem> self(this);
  if (auto* reset = resetBtn.get()) {
    reset->object()->setActive(false);
    reset->onClick.addListener([self] {
      if (UIUpgradeItem* row = self.get()) row->ClickedReset();
    });
  }
  if (auto* watch = watchBtn.get())
    watch->onClick.addListener([self] {
      if (UIUpgradeItem* row = self.get()) row->Clicked();
    });
}

// The owner is set by AddTabItem; a row without one, such as the template, ignores the click.
void UIUpgradeItem::Clicked() {
  if (UIUpgrades* w = owner.get()) w->RequestRewardedIncreseUpgrade(*this);
}

void UIUpgradeItem::ClickedReset() { System_Upgrades::SetUpgradeValue(key, 0); }

// Points a copied row at its own texts, bar and buttons instead of those of the template. The
// owner is not remapped here because AddTabItem assigns it.
void UIUpgradeItem::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(title, map);
  eng::remapHandle(value, map);
  eng::remapHandle(fracBar, map);
  eng::remapHandle(resetBtn, map);
  eng::remapHandle(watchBtn, map);
}

// --- window ---------------------------------------------------------------------------

void UIUpgrades::describe(eng::TypeBuilder<UIUpgrades>& b) {
  b.field("MinSecsToShowNextRewardedAd", &UIUpgrades::MinSecsToShowNextRewardedAd);
  b.method("Show", &UIUpgrades::Show).method("Hide", &UIUpgrades::Hide);
  b.method("ReqClose", &UIUpgrades::ReqClose).method("ShowHelp", &UIUpgrades::ShowHelp);
  b.method("Refresh", &UIUpgrades::Refresh);
}

// The window links itself to the system, which reaches it through this handle. Until then the
// system's Show and Hide do nothing and IsVisibile answers false.
void UIUpgrades::onCreate() {
  if (System_Upgrades::singleton) System_Upgrades::singleton->uiUpgrades = eng::Handle<UIUpgrades>(this);
}

void UIUpgrades::onDestroy() {
  // Clears the link only if it still points at this window, so a newer window that has registered
  // meanwhile keeps its own.
  if (System_Upgrades::singleton && System_Upgrades::singleton->uiUpgrades.get() == this)
    System_Upgrades::singleton->uiUpgrades.reset();
}

void UIUpgrades::Show() {
  if (eng::Object* w = window.get(); w && !w->activeSelf()) w->setActive(true);
}

void UIUpgrades::Hide() {
  if (eng::Object* w = window.get()) w->setActive(false);
}

bool UIUpgrades::IsVisibile() const {
  const eng::Object* w = window.get();
  return w && w->activeSelf();
}

// Builds one row from the template and does nothing if the template or container is missing. The
// key and limits must be set before refreshItem, which reads all three.
void UIUpgrades::AddTabItem(const std::string& title, const std::string& key, float min, float max,
                            float rewardedIncreseValue) {
  const eng::Object* tmpl = template_tabItem.get();
  eng::Object* parent = contentTransform.get();
  if (!tmpl || !parent) return;
  eng::Object* o = object()->engine().instantiate(tmpl, parent);
  eng::ui::attachToUi(o, parent, false);
  o->setActive(true);
  auto* row = o->getComponent<UIUpgradeItem>();
  // A template without the row component is of no use, so the copy is removed instead of staying
  // in the list as a dead entry.
  if (!row) {
    o->engine().destroy(o);
    return;
  }
  if (auto* t = row->title.get()) t->setText(title);
  row->owner = eng::Handle<UIUpgrades>(this);
  row->min = min;
  row->max = max;
  row->key = key;
  row->incresVal = rewardedIncreseValue;
  refreshItem(*row);
  o->setLocalScale(glm::vec3(1.0f));
  uiUpgradesList.emplace_back(row);
}

// Handles of destroyed rows stay in the list and are skipped here.
void UIUpgrades::Refresh() {
  for (const auto& h : uiUpgradesList)
    if (UIUpgradeItem* row = h.get()) refreshItem(*row);
}

void UIUpgrades::refreshItem(UIUpgradeItem& item) {
  const float v = System_Upgrades::GetUpgradeValue(item.key);
  // The text shows the level itself, cut to a whole number: 12.9 reads 12%. Only the bar uses min
  // and max: with limits 50 and 150, a level of 100 fills half of it.
  if (auto* t = item.value.get()) t->setText(std::to_string(static_cast<int>(v)) + "%");
  const float range = item.max - item.min;
  if (auto* bar = item.fracBar.get()) bar->setFillAmount(range != 0 ? (v - item.min) / range : 0.0f);
}

void UIUpgrades::RequestRewardedIncreseUpgrade(UIUpgradeItem& item) {
  const double now = object()->engine().time().realtimeSinceStartup;
  const double elapsed = now - lastRewardedAdTime;
  // The time is static, so the wait is shared by all rows and outlives the window. Zero means no
  // result yet, which lets the first video through. With a result at 200 s and a click at 250 s,
  // the notice says 70 s.
  if (lastRewardedAdTime != 0 && elapsed < MinSecsToShowNextRewardedAd) {
    System_UINotification::SafeShow(
        "The next rewarded video for FREE UPGRADE VALUE INCREASE can be displayed in " +
        std::to_string(static_cast<int>(MinSecsToShowNextRewardedAd - elapsed)) + "s");
    return;
  }
  // The callback brings only a name and a result, so the row to raise is remembered here for
  // OnRewardAdResult.
  rewardingUpgradeItem = eng::Handle<UIUpgradeItem>(&item);
  eng::logInfo("Upgrades: a rewarded video for {}", item.key);
  const eng::Handle<UIUpgrades> self(this);
  auto listener = [self](const std::string& name, int result) {
    if (UIUpgrades* w = self.get()) w->OnRewardAdResult(name, result);
  };
  // With no video hook installed the listener is called at once, and the row is raised without a
  // video.
  if (const auto& show = survivalHooks().showRewardVideo) show("forUpgrade", listener);
  else listener("forUpgrade", 0);
}

void UIUpgrades::OnRewardAdResult(const std::string& /*name*/, int /*result*/) {
  // The wait starts at the result, not at the click, so the length of the video does not use it
  // up. It starts even when the row is gone and no level is raised.
  lastRewardedAdTime = object()->engine().time().realtimeSinceStartup;
  if (const UIUpgradeItem* row = rewardingUpgradeItem.get())
    System_Upgrades::IncreseUpgradeValue(row->key, row->incresVal);
}

void UIUpgrades::ReqClose() {
  Hide();
  if (UI_Settings::returnMainMenuToDefaultPage) UI_Settings::returnMainMenuToDefaultPage();
}

void UIUpgrades::ShowHelp() {
  System_UINotification::SafeShow(
      "Here you can improve your character parameters - maximum health, stamina, etc. Upgrades here are persistent "
      "in all games (they do not reset after dying).");
}
