/*
 * Renames a saved base in two stages, with a reward video between them. Show fills the list from
 * the existing saves and clears the text box. RequestRename checks the typed name and keeps its
 * file form in acceptedName, and the video's callback leads to FinishRenaming, which moves the
 * file. The save to rename is read from the list only in that last stage, so the current selection
 * counts, while the new name is the one accepted earlier.
 */
#include "ui/dialogs/base_renaming.h"

#include "core/engine_systems.h"
#include "ui/menu/save_pages.h"
#include "ui/menu/widget_helpers.h"

#include "engine/files.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"

using namespace menu_widgets;

void BaseRenamingManager::describe(eng::TypeBuilder<BaseRenamingManager>& b) {
  using T = BaseRenamingManager;
  eng::handleField(b, "window", &T::window);
  eng::handleField(b, "dropSaves", &T::dropSaves);
  eng::handleField(b, "newSaveName", &T::newSaveName);
  b.method("Show", &T::Show).method("Hide", &T::Hide).method("RequestRename", &T::RequestRename);
}

void BaseRenamingManager::Show() {
  const std::vector<std::string> saves = listedSaveNames();
  // With no saves the window stays closed and only the notice appears, so option 0 exists whenever
  // the list is filled below.
  if (saves.empty()) {
    System_UINotification::SafeShow("You don't have any bases!");
    return;
  }
  setField(newSaveName, "");
  show(window, true);
  if (eng::ui::Dropdown* d = dropSaves.get()) {
    d->clearOptions();
    d->addOptions(saves);
    d->setValueWithoutNotify(0);
  }
}

void BaseRenamingManager::Hide() { show(window, false); }

bool BaseRenamingManager::IsVisible() const {
  const eng::Object* w = window.get();
  return w && w->activeInHierarchy();
}

void BaseRenamingManager::onDestroy() {
  // A newer instance may have taken over the pointer, so only the current holder clears it.
  if (singleton == this) singleton = nullptr;
}

void BaseRenamingManager::RequestRename() {
  const std::string name = textOf(newSaveName);
  const char* refusal = nullptr;
  // The tests run in order and stop at the first refusal, so the player gets one message. Without
  // a saveExists hook the last test is skipped, and the target check in FinishRenaming still stops
  // a clash.
  if (eng::utf16Length(name) < 2) refusal = "Please enter longer base name.";
  else if (!Content_NewGame::IsAlphaNum(name)) refusal = "Base name should contain only letters and numbers.";
  else if (uiHooks.saveExists && uiHooks.saveExists(saveFileNameFor(name))) refusal = "Base with such name already exists.";
  if (refusal) {
    System_UINotification::SafeShow(refusal);
    return;
  }
  acceptedName = saveFileNameFor(name);
  // The callback holds a handle and not the raw pointer, because the component can be destroyed
  // before the video reports back; the call is then dropped.
  const eng::Handle<BaseRenamingManager> self(this);
  ui_calls::showRewardVideo("forBaseRename", [self](const std::string& video, AdsFrameworkRewardVideoResult result) {
    if (BaseRenamingManager* m = self.get()) m->OnRewardAdResult(video, result);
  });
}

// Whatever the video's result, the base is renamed.
void BaseRenamingManager::OnRewardAdResult(const std::string& /*name*/, AdsFrameworkRewardVideoResult /*result*/) {
  FinishRenaming();
}

bool BaseRenamingManager::FinishRenaming() {
  const eng::ui::Dropdown* d = dropSaves.get();
  const std::string selected = d ? d->optionText(d->value()) : std::string();
  const std::optional<eng::files::Path> source =
      selected.empty() || !uiHooks.fullSavePath ? std::nullopt : uiHooks.fullSavePath(selected);
  // The target keeps the source's folder and extension: a source "Old.dat" and the accepted name
  // "New_Base" give "New_Base.dat" beside it. It stays empty without a source or an accepted name,
  // which ends in the failure branch below.
  std::optional<eng::files::Path> target;
  if (source && !acceptedName.empty())
    target = eng::files::safeJoin(source->parent_path(), acceptedName + source->extension().string());
  // The move must not replace another save, nor report a rename it did not make.
  const bool moved = source && target && eng::files::isFile(*source) && !eng::files::exists(*target) &&
                     eng::files::move(*source, *target);
  if (!moved) {
    eng::logError("base renaming: \"{}\" could not be renamed to \"{}\"; the save stays as it was",
                  eng::escapeForLog(selected), eng::escapeForLog(acceptedName));
    System_UINotification::SafeShow("Base could not be renamed!");
    return false;
  }
  eng::logInfo("base renamed: \"{}\" to \"{}\"", eng::escapeForLog(selected), acceptedName);
  System_UINotification::SafeShow("Base was renamed!");
  show(window, false);
  return true;
}
