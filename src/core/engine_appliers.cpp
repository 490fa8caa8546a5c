/*
 * Fills the hook table and the settings service's platform answers with lambdas that reach the
 * engine, so the settings code can call them without knowing engine types. Hooks that take no
 * object look up the current engine on each call and return a neutral answer when there is none.
 * installEngineAppliers has to run before those hooks are used. The quality chooser's scene is
 * registered separately, as a function that builds its objects.
 */
#include "core/engine_appliers.h"

#include "core/applier_hooks.h"
#include "core/settings.h"
#include "core/settings_appliers.h"

#include "engine/engine.h"
#include "engine/input/device.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/ui/canvas.h"

namespace {

void applyLook(eng::Object* o, const CameraLook& look) {
  eng::Camera* cam = o ? o->getComponent<eng::Camera>() : nullptr;
  // An object without a camera changes nothing, not even the fog.
  if (!cam) return;
  cam->farClipPlane = look.farClip;
  cam->nearClipPlane = look.nearClip;
  cam->clearFlags = look.clear == CameraClear::Skybox ? eng::ClearFlags::Skybox : eng::ClearFlags::SolidColor;
  cam->backgroundColor = look.background.toVec4();
  // The fog belongs to the engine's render settings and not to this camera, so the last look
  // applied decides it.
  eng::RenderSettings& rs = eng::RenderSettings::of(o->engine());
  rs.fog = look.fog;
  rs.fogMode = eng::FogMode::Linear;
  rs.fogStartDistance = look.fogStart;
  rs.fogEndDistance = look.fogEnd;
  rs.fogColor = look.fogColor.toVec4();
}

}  // namespace

void installEngineAppliers() {
  applierHooks.hasCamera = [](eng::Object* o) { return o && o->getComponent<eng::Camera>() != nullptr; };
  applierHooks.hasMainCamera = [] {
    eng::Engine* e = eng::Engine::currentOrNull();
    return e && eng::Camera::main(*e) != nullptr;
  };
  applierHooks.applyCamera = applyLook;
  applierHooks.skyboxBottomColor = []() -> std::optional<eng::Color> {
    eng::Engine* e = eng::Engine::currentOrNull();
    // The conditional yields a temporary, and the const reference keeps it alive until the lambda
    // returns.
    const auto& box = e ? eng::RenderSettings::of(*e).skybox : nullptr;
    // No engine, no skybox and a skybox without this property all give the same empty answer.
    if (!box || !box->hasProperty("_BottomColor")) return std::nullopt;
    const glm::vec4 c = box->getColor("_BottomColor");
    return eng::Color{c.r, c.g, c.b, c.a};
  };
  applierHooks.qualityLevelCount = [] {
    eng::Engine* e = eng::Engine::currentOrNull();
    // Without an engine the count is 0, which agrees with the empty list from qualityLevelNames.
    return e ? static_cast<int>(eng::QualitySettings::of(*e).names().size()) : 0;
  };
  applierHooks.qualityLevelNames = [] {
    eng::Engine* e = eng::Engine::currentOrNull();
    return e ? eng::QualitySettings::of(*e).names() : std::vector<std::string>{};
  };
  applierHooks.setQualityLevel = [](int level) {
    if (eng::Engine* e = eng::Engine::currentOrNull()) eng::QualitySettings::of(*e).setLevel(level);
  };
  applierHooks.setCanvasReferenceResolution = [](eng::Object* o, eng::Vec2 resolution) {
    if (auto* scaler = o ? o->getComponent<eng::ui::CanvasScaler>() : nullptr) scaler->referenceResolution = resolution;
  };
  System_Settings::deviceModel = [] { return eng::device::model(); };
  System_Settings::screenHeightPixels = [] {
    eng::Engine* e = eng::Engine::currentOrNull();
    return e ? static_cast<float>(eng::Screen::of(*e).height) : 0.0f;
  };
}

void registerQualityChooserScene(eng::Engine& engine) {
  engine.registerScene("Additive_AutoQualityChooser", [](eng::Engine& e, eng::Scene&) {
    eng::Object* chooser = e.createObject("AutoQualityChooser");
    // The guard sits on an object of its own, so switching the chooser off does not switch off the
    // guard with it.
    auto* guard = e.createObject("AutoQualityChooserGuard")->addComponent<AutoQualityChooserGuard>();
    guard->autoQualityChsr = chooser;
  });
}
