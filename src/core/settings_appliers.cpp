/*
 * Applies the stored options to cameras, canvases and the quality level through applierHooks,
 * skipping a setter hook that is not installed. Each component subscribes in onEnable and applies
 * its option at once, which picks up changes made while it was disabled; later announcements of
 * its key make it read the option again. The camera component also compares its height with the
 * water every frame and switches between two looks. Its changes are collected in look, and apply()
 * hands that over as a whole.
 */
#include "core/settings_appliers.h"

#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace {

// Stands in for the water level when no hook supplies one, low enough that ordinary camera heights
// count as above water.
constexpr float kNoWater = -99999.0f;

void listen(IListener_Settings* l) { System_Settings::eventHandlers.AddHandler(l); }
void stopListening(IListener_Settings* l) { System_Settings::eventHandlers.RemoveHandler(l); }

}  // namespace

// --- camera ------------------------------------------------------------------------------

float AutoCameraUpdater::getCameraFarClip() {
  const System_Settings* settings = System_Settings::singleton;
  if (!settings) return 500.0f;
  float z = maxZFar;
  const eng::Engine* engine = eng::Engine::currentOrNull();
  const eng::Scene* active = engine ? engine->activeScene() : nullptr;
  // Works on the local copy of maxZFar. This mode and the WorldTest map each halve it, so both
  // together bring 1024 down to 256.
  if (active && active->name() == "Play" && Scene_Play::prefs_singleplayer_gamemode_id == AIGameMode::TankAttack)
    z /= 2;
  if (Scene_Play::requestedMapName == "WorldTest") z /= 2;
  // Interpolates from minZFar to the ceiling: a draw distance of 0.3 gives 16 + 1008 * 0.3 =
  // 318.4, and 0 still leaves 16.
  return minZFar + (z - minZFar) * settings->GetDrawDistance();
}

void AutoCameraUpdater::onCreate() {
  // Without a hasCamera hook the object is taken to have a camera.
  cam = !applierHooks.hasCamera || applierHooks.hasCamera(object());
  // maxZFar is static, so creating any camera updater resets the ceiling for all of them.
  maxZFar = 1024;
  UpdateCamera();
}

void AutoCameraUpdater::onStart() {
  look.nearClip = defaultNearClipPlane;
  apply();
}

void AutoCameraUpdater::onEnable() {
  listen(this);
  UpdateCamera();
}

void AutoCameraUpdater::onDisable() { stopListening(this); }
void AutoCameraUpdater::onDestroy() { stopListening(this); }

void AutoCameraUpdater::update() {
  const float water = applierHooks.waterLevel ? applierHooks.waterLevel() : kNoWater;
  const float height = object()->position().y;
  if (water < height) {
    std::optional<eng::Color> sky;
    if (applierHooks.timeOfDayAmbientColor) sky = applierHooks.timeOfDayAmbientColor();
    // The skybox colour is asked for only when the time of day gives none. With neither, the fog
    // keeps its colour.
    if (!sky && applierHooks.skyboxBottomColor) sky = applierHooks.skyboxBottomColor();
    // Compared first, so the look is pushed only when the colour has changed and not on every
    // frame.
    if (sky && !(look.fogColor == *sky)) {
      look.fogColor = *sky;
      apply();
    }
    setFog(FogLevel::Air);
  } else {
    // Under water the fog takes the solid clear colour, so distant objects fade into the
    // background without an outline.
    if (!(look.fogColor == look.background)) {
      look.fogColor = look.background;
      apply();
    }
    setFog(FogLevel::Water);
  }
}

void AutoCameraUpdater::setFog(FogLevel nf) {
  // update() calls this every frame; the full recalculation runs only when the level changes.
  if (nf == fl) return;
  // Leaves before fl is changed, so the switch is tried again next frame until a main camera
  // exists.
  if (applierHooks.hasMainCamera && !applierHooks.hasMainCamera()) return;
  fl = nf;
  UpdateCamera();
}

void AutoCameraUpdater::UpdateCamera() {
  if (!cam) {
    cam = !applierHooks.hasCamera || applierHooks.hasCamera(object());
    return;
  }
  if (fl == FogLevel::Air) {
    const float far = getCameraFarClip();
    look.farClip = far;
    zFarReadOnly = far;
    look.fog = true;
    // Both fog distances scale with the far clip. At 318.4 the fog runs from about 95.5 to 315.2,
    // ending just short of the clip so that geometry is hidden before it is cut off.
    look.fogStart = far * 0.3f;
    look.fogEnd = far * 0.99f;
    look.clear = CameraClear::Skybox;
  } else {
    // A negative start puts some fog right at the camera. These distances are fixed, so the draw
    // distance has no effect here, and the far clip of 150 lies 10 beyond the fog's end.
    look.fogStart = -100;
    look.fogEnd = 140;
    look.farClip = look.fogEnd + 10;
    look.background = {2.0f / 255.0f, 20.0f / 255.0f, 32.0f / 255.0f, 1.0f};
    look.fog = true;
    look.clear = CameraClear::SolidColor;
  }
  apply();
}

void AutoCameraUpdater::apply() {
  if (applierHooks.applyCamera) applierHooks.applyCamera(object(), look);
}

void AutoCameraUpdater::OnSettingsChanged(const std::string& name) {
  if (name != System_Settings::kDrawDistance) return;
  UpdateCamera();
  if (System_Settings::singleton)
    eng::logInfo("System_Settings.singleton.GetDrawDistance ()={}", System_Settings::singleton->GetDrawDistance());
}

// --- canvas ------------------------------------------------------------------------------

void AutoCanvasUpdater::UpdateRefRes() {
  // Without the settings service the last applied resolution stays in place.
  if (!System_Settings::singleton) return;
  referenceResolution = System_Settings::singleton->GetGUIReferenceResolution();
  if (applierHooks.setCanvasReferenceResolution) applierHooks.setCanvasReferenceResolution(object(), referenceResolution);
}

void AutoCanvasUpdater::onCreate() { UpdateRefRes(); }

void AutoCanvasUpdater::onEnable() {
  listen(this);
  UpdateRefRes();
}

void AutoCanvasUpdater::onDisable() { stopListening(this); }
void AutoCanvasUpdater::onDestroy() { stopListening(this); }

void AutoCanvasUpdater::OnSettingsChanged(const std::string& name) {
  if (name == System_Settings::kGuiScale) UpdateRefRes();
}

// --- quality -------------------------------------------------------------------------------

void AutoQualityChooserGuard::UpdateQuality() {
  if (!System_Settings::singleton) return;
  const int q = System_Settings::singleton->GetGraphicsQuality();
  // Switched off before a level is set, and even when no levels are reported. The handle may be
  // empty.
  if (eng::Object* chooser = autoQualityChsr.get()) chooser->setActive(false);
  const int levels = applierHooks.qualityLevelCount ? applierHooks.qualityLevelCount() : 0;
  if (levels <= 0) return;
  // The stored index counts down from the last engine level, in the same order as the window's
  // reversed list: with 6 levels, 0 selects level 5 and 4 selects level 1.
  appliedLevel = levels - 1 - q;
  if (applierHooks.setQualityLevel) applierHooks.setQualityLevel(appliedLevel);
}

void AutoQualityChooserGuard::onStart() { UpdateQuality(); }

void AutoQualityChooserGuard::onEnable() {
  listen(this);
  UpdateQuality();
}

void AutoQualityChooserGuard::onDisable() { stopListening(this); }
void AutoQualityChooserGuard::onDestroy() { stopListening(this); }

void AutoQualityChooserGuard::OnSettingsChanged(const std::string& name) {
  if (name == System_Settings::kGraphicsQuality) UpdateQuality();
}
