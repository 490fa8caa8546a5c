#pragma once
// BaseRenamingManager: the window that renames a saved base ("BaseRenamer",
// opened by the survival interface's rename button). A new name must be two
// or more letters, digits and spaces, saved with "_" for each space, and
// must not exist yet. The save file is moved to the new name; the window
// reports the rename only once the move succeeded, and a failed move leaves
// the save where it was.

#include "ui/ui_hooks.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <string>

namespace eng::ui {
class Dropdown;
class InputField;
}  // namespace eng::ui

class BaseRenamingManager : public eng::Component {
  ENG_TYPE(BaseRenamingManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<BaseRenamingManager>& b);
  // The renamer, set when it is created (the input controller asks whether it is open).
  static inline BaseRenamingManager* singleton = nullptr;

  eng::Handle<eng::Object> window;
  eng::Handle<eng::ui::Dropdown> dropSaves;
  eng::Handle<eng::ui::InputField> newSaveName;
  std::string acceptedName;  // the new file name of the last accepted request

  void Show();
  void Hide();
  bool IsVisible() const;
  void RequestRename();
  void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result);
  // True when the save was moved.
  bool FinishRenaming();

  void onCreate() override { singleton = this; }
  void onDestroy() override;
};
