#pragma once
// Small components around rendering that maps and menus place: warming the
// graphics memory by rendering an object once, a camera that culls nothing,
// a renderer kept out of the lightmaps, a camera drawn into a UI panel, and a
// few holders of assets.

#include "engine/handle.h"
#include "engine/object.h"

#include <memory>

namespace eng {
class Camera;
class Material;
class RenderTexture;
class Texture;
namespace ui {
class RawImage;
class RectTransform;
}  // namespace ui
}  // namespace eng

// Renders an object once from just above it so its meshes and textures reach
// the graphics memory before the player sees it. The snapshot camera
// ("TestCam", a 32 x 32 target with a 24-bit depth buffer) is made on first
// use and left inactive between snapshots.
class AssetGPULoader : public eng::Component {
  ENG_TYPE(AssetGPULoader, eng::Component)
 public:
  static constexpr int kTargetSize = 32;
  static constexpr const char* kCameraName = "TestCam";

  eng::Handle<eng::Camera> activeCamera;
  eng::Handle<eng::Object> cameraO;
  std::shared_ptr<eng::RenderTexture> _rt;

  // Nothing for a missing object.
  void PreLoadObject(eng::Object* obj);
  void SnapshotObject(eng::Object* obj);

 private:
  void ensureCamera();
};

// Holds a test texture and publishes itself.
class AssetRef_TestTex : public eng::Component {
  ENG_TYPE(AssetRef_TestTex, eng::Component)
 public:
  static inline eng::Handle<AssetRef_TestTex> Singleton;
  std::shared_ptr<eng::Texture> tex;
  void onCreate() override;
};

// Keeps its camera from culling anything: before each cull the camera's
// culling matrix is replaced by a huge box around it; disabling restores the
// camera's own matrix.
class DisableCullingHack : public eng::Component {
  ENG_TYPE(DisableCullingHack, eng::Component)
 public:
  static constexpr float kFar = 99999.0f;
  eng::Handle<eng::Camera> cam;
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  // The matrix set before culling: everything within kFar of the camera passes.
  static glm::mat4 wideCullingMatrix(const eng::Camera& camera);

 private:
  eng::Handle<eng::Camera> listenedCamera_;
  int listener_ = 0;
};

// Takes its renderer out of the lightmaps.
class disable_lightmaps_on_start : public eng::Component {
  ENG_TYPE(disable_lightmaps_on_start, eng::Component)
 public:
  static constexpr int kNoLightmap = 255;
  void onStart() override;
};

// Shows what rtCamera sees in a UI raw image, at 1.5 times the size of the
// targetAreaSize rectangle.
class RTToImage : public eng::Component {
  ENG_TYPE(RTToImage, eng::Component)
 public:
  static void describe(eng::TypeBuilder<RTToImage>& b);
  eng::Handle<eng::Camera> rtCamera;
  std::shared_ptr<eng::RenderTexture> renderTarget;
  eng::Handle<eng::ui::RectTransform> targetAreaSize;
  eng::Handle<eng::ui::RawImage> targetRawImage;
  int areaW = 0;
  int areaH = 0;
  void onCreate() override;
  // Replaces the previous target with one sized from targetAreaSize.
  void SetupRT();
};

// The sky material of a map; the sky itself needs nothing more in this game.
class VantorSky : public eng::Component {
  ENG_TYPE(VantorSky, eng::Component)
 public:
  std::shared_ptr<eng::Material> skyMaterial;
};
