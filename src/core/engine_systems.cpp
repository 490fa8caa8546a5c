/*
 * Implements the services that tie the core to engine scenes: most load one additive scene in
 * Load, ask for its removal in Unload and publish themselves in a singleton in between. The dialog
 * and notification services forward requests to a panel or a hook and drop them when it is absent.
 * The map picture service has no scene: Load prepares a folder, TakeMapScreenshoot renders the
 * main camera into a JPEG there, and GetMapScreenshoot reads it back under the same map name.
 */
#include "core/engine_systems.h"

#include "core/core.h"
#include "core/edition.h"
#include "core/game_hooks.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/texture.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {
void loadAdditive(const std::string& scene) { Core::LoadScene(scene, eng::LoadMode::Additive); }
}  // namespace

void System_AbcCrossPromocji::Load() {
  ISystem::Load();
  // Set before the scene is requested, so that code in the scene can already find the service.
  // Unload goes the other way and clears it last. The other services with a singleton and a scene
  // keep the same order.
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
  // The name is kept in a member because Unload needs it again. With AdsType::None it stays empty,
  // and both the load and the unload are skipped.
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
  // Without a dialog the request is dropped, and this method makes no call to the listener, so a
  // caller can't count on an answer.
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
  // Calling an empty std::function throws, so the hook is tested first; until it is installed the
  // text is dropped.
  if (gameHooks.showToast) gameHooks.showToast(text);
}

void System_UINotification::SafeHideIfShowing(const std::string& text) {
  if (gameHooks.hideToastIfShowing) gameHooks.hideToastIfShowing(text);
}

void System_InGameScreenshoot::Load() {
  ISystem::Load();
  singleton = this;
  const eng::files::Path folder = eng::files::dataFolder() / "mapimgs";
  ImgsPath = folder.string();
  // A failure is only logged and ImgsPath stays set, so a later picture still tries to write and
  // reports its own error.
  if (!eng::files::createDirectories(folder)) eng::logError("the map pictures' folder {} can't be made", ImgsPath);
}

void System_InGameScreenshoot::Unload() {
  ISystem::Unload();
  singleton = nullptr;
}

namespace {

// ImgsPath/<name>.jpg; none for a name that could leave the folder.
std::optional<eng::files::Path> mapPicturePath(const std::string& mapName) {
  // An empty ImgsPath means there is no folder to join to, so both saving and loading pictures
  // stop here.
  if (mapName.empty() || System_InGameScreenshoot::ImgsPath.empty()) return std::nullopt;
  return eng::files::safeJoin(System_InGameScreenshoot::ImgsPath, mapName + ".jpg");
}

}  // namespace

void System_InGameScreenshoot::TakeMapScreenshoot(const std::string& mapName) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  eng::Camera* cam = engine ? eng::Camera::main(*engine) : nullptr;
  if (mapName.empty() || !cam) return;
  const std::optional<eng::files::Path> path = mapPicturePath(mapName);
  if (!path) return;
  // Recorded before rendering, so it holds the path even when the write below fails.
  screenshootName = path->string();
  const eng::Input& input = eng::Input::of(*engine);
  // Half the screen in each direction: 1920 x 1080 gives 960 x 540. The lower bound of 1 keeps the
  // texture from having a zero side when the screen size is 0 or 1.
  const int w = std::max(1, input.screenWidth() / 2);
  const int h = std::max(1, input.screenHeight() / 2);
  auto target = std::make_shared<eng::RenderTexture>(w, h, 24);
  target->antiAliasing = 2;
  target->filterMode = eng::FilterMode::Bilinear;
  // The shared pointer keeps the camera's earlier target alive while the camera points at the
  // temporary one.
  const std::shared_ptr<eng::RenderTexture> before = cam->targetTexture;
  cam->targetTexture = target;
  cam->render();
  eng::Texture2D picture(w, h, eng::TextureFormat::RGB24, false);
  // The pixels have to be copied out before the target is released, and the rectangle matches the
  // picture's size exactly.
  picture.readPixels(*target, eng::RectF{0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
  // Put back before the release, so the camera is not left with a released target. The failure
  // return comes later, so the camera is restored on that path too.
  cam->targetTexture = before;
  target->release();
  const std::vector<uint8_t> jpeg = picture.encodeToJpg();
  // An empty encoding counts as a failure and is tested first, so no empty file replaces an
  // earlier picture.
  if (jpeg.empty() || !eng::files::writeAll(*path, jpeg)) {
    eng::logError("the map picture {}.jpg could not be written", mapName);
    return;
  }
  eng::logInfo("map picture written: {}.jpg, {} x {}", mapName, w, h);
}

std::shared_ptr<eng::Texture2D> System_InGameScreenshoot::GetMapScreenshoot(const std::string& mapName) const {
  const std::optional<eng::files::Path> path = mapPicturePath(mapName);
  // A map without a picture is an ordinary case: it gives null with no log line.
  if (!path || !eng::files::isFile(*path)) return nullptr;
  return LoadImgFromFileExt(path->string());
}

std::shared_ptr<eng::Texture2D> System_InGameScreenshoot::LoadImgFromFileExt(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = eng::files::readAll(path);
  if (!bytes) return nullptr;
  // The real size is not known until the bytes are decoded, so the texture starts at 1 x 1.
  auto tex = std::make_shared<eng::Texture2D>(1, 1, eng::TextureFormat::RGBA32, false);
  tex->filterMode = eng::FilterMode::Bilinear;
  // An undecodable file gives null just like an unreadable one, so callers have a single case to
  // handle.
  if (!tex->loadImage(*bytes)) return nullptr;
  return tex;
}
