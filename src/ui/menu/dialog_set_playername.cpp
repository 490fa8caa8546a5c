/*
 * Fills the input field from the stored name whenever the dialog is enabled, and writes the
 * field's text back under the same key. SaveByGold and SaveByRewardAd both pass through Verify
 * first; the gold path then saves at once, the video path from a callback. Save reads the field
 * anew and relies on its caller for the check.
 */
#include "ui/menu/dialog_set_playername.h"

#include "core/engine_systems.h"
#include "core/simply_data.h"
#include "ui/ui_hooks.h"

#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/ui/input_field.h"

#include <algorithm>

namespace {
constexpr const char* kKey = "playername";
}

void Dialog_SetPlayername::describe(eng::TypeBuilder<Dialog_SetPlayername>& b) {
  eng::handleField(b, "playername", &Dialog_SetPlayername::playername);
  b.method("Show", &Dialog_SetPlayername::Show)
      .method("Hide", &Dialog_SetPlayername::Hide)
      .method("Cancel", &Dialog_SetPlayername::Cancel)
      .method("Save", &Dialog_SetPlayername::Save)
      .method("SaveByGold", &Dialog_SetPlayername::SaveByGold)
      .method("SaveByRewardAd", &Dialog_SetPlayername::SaveByRewardAd);
}

void Dialog_SetPlayername::onEnable() {
  if (eng::ui::InputField* f = playername.get()) f->setText(System_SimplyData::GetString(kKey));
}

void Dialog_SetPlayername::Show() { object()->setActive(true); }

void Dialog_SetPlayername::Hide() { object()->setActive(false); }

bool Dialog_SetPlayername::Verify() {
  // A missing field counts as an empty name and is refused.
  const std::string name = playername ? playername->text() : std::string();
  // The first rule that fails picks the toast. A single "é" is two bytes but one UTF-16 unit, so
  // it is called too short, while "éa" gets as far as the character test and is called incorrect.
  const size_t units = eng::utf16Length(name);
  const char* refusal = nullptr;
  if (name.empty()) refusal = "Incorrect nickname";
  else if (units > kMaxLength) refusal = "Too long nickname";
  else if (units == 1) refusal = "Too short nickname";
  else if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }))
    refusal = "Incorrect nickname";
  if (!refusal) return true;
  System_UINotification::SafeShow(refusal);
  return false;
}

void Dialog_SetPlayername::Save() {
  const std::string name = playername ? playername->text() : std::string();
  System_SimplyData::SetString(kKey, name);
  eng::logInfo("player name: \"{}\"", eng::escapeForLog(name));
  System_UINotification::SafeShow("Nickname was changed!");
  Hide();
}

void Dialog_SetPlayername::SaveByGold() {
  if (!Verify()) return;
  // Payment comes after Verify, so a refused name costs nothing. If the gold is not taken, the
  // dialog stays open with the typed name.
  if (!ui_calls::tryTakeGold(kGoldPrice)) return;
  Hide();
  Save();
}

void Dialog_SetPlayername::SaveByRewardAd() {
  if (!Verify()) return;
  // The dialog may be gone when the video ends; the handle then gives null and nothing is saved.
  const eng::Handle<Dialog_SetPlayername> self(this);
  ui_calls::showRewardVideo("changeName", [self](const std::string& name, AdsFrameworkRewardVideoResult result) {
    if (Dialog_SetPlayername* d = self.get()) d->OnRewardAdResult(name, result);
  });
}

// Whatever the video's result, the name is stored.
void Dialog_SetPlayername::OnRewardAdResult(const std::string& /*name*/, AdsFrameworkRewardVideoResult /*result*/) {
  Save();
}
