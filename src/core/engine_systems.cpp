#include "core/engine_systems.h"

#include "core/core.h"
#include "core/edition.h"
#include "core/game_hooks.h"

namespace {
void loadAdditive(const std::string& scene) { Core::LoadScene(scene, eng::LoadMode::Additive); }
}  // namespace

void System_AbcCrossPromocji::Load() {
  ISystem::Load();
  singleton = this;
  loadAdditive("Additive_AbcCrossPromocji");
}

void System_AbcCrossPromocji::Unload() {
  ISystem::Unload();
  Core::UnloadScene("Additive_AbcCrossPromocji");
  singleton = nullptr;
}

void System_ActionChooser::Load() {
  ISystem::Load();
  singleton = this;
  loadAdditive("Additive_ActionChooser");
}

void System_ActionChooser::Unload() {
  ISystem::Unload();
  Core::UnloadScene("Additive_ActionChooser");
  singleton = nullptr;
}

void System_AdsSystem::Load() {
  ISystem::Load();
  singleton = this;
  const AdsType ads = CurrentProjectType::adsType;
  sceneName = (ads == AdsType::NetworkA || ads == AdsType::NetworkB) ? "Additive_AdsSystem" : "";
  if (!sceneName.empty()) loadAdditive(sceneName);
}

void System_AdsSystem::Unload() {
  ISystem::Unload();
  if (!sceneName.empty()) Core::UnloadScene(sceneName);
  singleton = nullptr;
}

void System_AutoQualityChooser::Load() {
  ISystem::Load();
  loadAdditive("Additive_AutoQualityChooser");
}

void System_AutoQualityChooser::Unload() {
  ISystem::Unload();
  Core::UnloadScene("Additive_AutoQualityChooser");
}

void System_Multiplayer::Load() { ISystem::Load(); }

void System_Multiplayer::OnUpdate() {}

void System_Multiplayer::Unload() { ISystem::Unload(); }

void System_SimplyDialog::Load() {
  ISystem::Load();
  singleton = this;
  loadAdditive("Additive_SimplyDialog");
}

void System_SimplyDialog::Unload() {
  ISystem::Unload();
  Core::UnloadScene("Additive_SimplyDialog");
  singleton = nullptr;
}

void System_SimplyDialog::SHOW_YESNO_DIALOG(const std::string& title, const std::string& content, bool bCalledFromServer,
                                            std::shared_ptr<ISimplyDialogListener> list) {
  if (dialog) dialog->Open(SimplyDialogType::YesNo, title, content, bCalledFromServer, std::move(list));
}

void System_SimplyDialog::SHOW_MESSAGEBOX_DIALOG(const std::string& title, const std::string& content,
                                                 bool bCalledFromServer, std::shared_ptr<ISimplyDialogListener> list) {
  if (dialog) dialog->Open(SimplyDialogType::MessageBox, title, content, bCalledFromServer, std::move(list));
}

void System_UINotification::Load() {
  ISystem::Load();
  singleton = this;
  loadAdditive("Additive_UINotification");
}

void System_UINotification::Unload() {
  ISystem::Unload();
  Core::UnloadScene("Additive_UINotification");
  singleton = nullptr;
}

void System_UINotification::SafeShow(const std::string& text) {
  if (gameHooks.showToast) gameHooks.showToast(text);
}

void System_InGameScreenshoot::Load() {
  ISystem::Load();
  singleton = this;
}

void System_InGameScreenshoot::Unload() {
  ISystem::Unload();
  singleton = nullptr;
}

// The picture is rendered and written once the survival subsystem's saves exist.
void System_InGameScreenshoot::TakeMapScreenshoot(const std::string& /*mapName*/) {}
