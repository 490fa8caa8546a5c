// Camera conversions against known values, screen rays, main camera, headless render and capture.
#include "engine/engine.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/capture.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks the camera's conversions, its lookup by tag and its headless drawing against values
// worked out by hand. The fixture gives each test a 1280 x 720 screen and one tagged camera at the
// origin, looking along +z with +x to the right. Conversion tests move that camera and compare
// points component by component through the helper below. Drawing tests read pixels back from a
// target texture or a screen capture, where clear colours and sky tints are exact.
void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen size fixes the 16:9 aspect that the expected values use, so it has to agree with
    // the aspect constant below.
    eng::Screen::of(engine) = {1280, 720, 96};
    obj = engine.createObject("Main Camera");
    obj->setTag("MainCamera");
    cam = obj->addComponent<eng::Camera>();  // fov 60, aspect 16:9
  }
  eng::Engine engine;
  eng::Object* obj = nullptr;
  eng::Camera* cam = nullptr;
  // Half of the 60 degree vertical field of view; its tangent, about 0.577, is half the view
  // height at a distance of 1.
  const float t30 = std::tan(glm::radians(30.0f));
  const float aspect = 1280.0f / 720.0f;
};

TEST_F(CameraTest, WorldToViewportAgainstKnownValues) {
  struct Case {
    const char* what;
    glm::vec3 cameraPos;
    glm::vec3 euler;  // pitch, yaw, roll
    glm::vec3 world;
    glm::vec3 viewport;
  };
  // About 5.77, so the right edge lies at 5.77 * 16 / 9, about 10.26.
  const float edge = 10 * t30;  // half the view height at 10 m
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0.5f, 0.5f, 10}},
      {"top edge", {0, 0, 0}, {0, 0, 0}, {0, edge, 10}, {0.5f, 1, 10}},
      {"right edge", {0, 0, 0}, {0, 0, 0}, {edge * aspect, 0, 10}, {1, 0.5f, 10}},
      {"behind has negative z", {0, 0, 0}, {0, 0, 0}, {0, 0, -5}, {0.5f, 0.5f, -5}},
      {"camera moved", {3, 2, 1}, {0, 0, 0}, {3, 2, 11}, {0.5f, 0.5f, 10}},
      {"yaw 90 looks along +x", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {0.5f, 0.5f, 10}},
      {"yaw 90: -z is to the right", {0, 0, 0}, {0, 90, 0}, {10, 0, -edge * aspect}, {1, 0.5f, 10}},
      {"pitch 90 looks down", {0, 0, 0}, {90, 0, 0}, {0, -10, 0}, {0.5f, 0.5f, 10}},
  };
  for (const Case& c : cases) {
    obj->setPosition(c.cameraPos);
    // The right-hand factor acts first: pitch turns about the camera's x axis, then yaw turns the
    // result about the world's y axis.
    obj->setRotation(glm::angleAxis(glm::radians(c.euler.y), glm::vec3(0, 1, 0)) *
                     glm::angleAxis(glm::radians(c.euler.x), glm::vec3(1, 0, 0)));
    expectNear(cam->worldToViewportPoint(c.world), c.viewport, c.what);
    // The way back works because viewport z is the distance along the view direction, not a 0..1
    // depth. That also holds for the point behind the camera, with z = -5.
    expectNear(cam->viewportToWorldPoint(c.viewport), c.world, c.what);
  }
  obj->setPosition({0, 0, 0});
  obj->setRotation(glm::quat(1, 0, 0, 0));
  // Pixel values are up to 1280 times larger than viewport values, hence the wider tolerance.
  expectNear(cam->worldToScreenPoint({edge * aspect, edge, 10}), {1280, 720, 10}, "screen corner", 1e-3f);
  // The rectangle starts at pixel 640 and is 640 wide, so its centre is 640 + 320 = 960; the
  // height is still the full 720, with its centre at 360.
  cam->rect = {0.5f, 0, 0.5f, 1};  // right half of the screen
  expectNear(cam->worldToScreenPoint({0, 0, 10}), {960, 360, 10}, "viewport rectangle", 1e-3f);
}

TEST_F(CameraTest, RaysThroughScreenAndViewport) {
  obj->setPosition({0, 1, 0});
  // The z of the viewport point doesn't move the ray: 0.5 is passed, yet the origin lies on the
  // near plane at 0.3.
  const eng::Ray centre = cam->viewportPointToRay({0.5f, 0.5f, 0.5f});
  expectNear(centre.origin, {0, 1, 0.3f}, "starts on the near plane");
  expectNear(centre.direction, {0, 0, 1}, "centre ray");

  const eng::Ray corner = cam->screenPointToRay({1280, 720, 0});
  const glm::vec3 expected = glm::normalize(glm::vec3(t30 * aspect, t30, 1));
  expectNear(corner.direction, expected, "upper right corner");
  // The ray starts at z = 0.3 and has to advance 9.7 along z. Its direction has unit length, so
  // the distance along the ray is 9.7 divided by the direction's z.
  expectNear(corner.at((10 - 0.3f) / expected.z), cam->viewportToWorldPoint({1, 1, 10}), "passes through the corner at 10 m");

  cam->orthographic = true;
  cam->orthographicSize = 5;
  const eng::Ray ortho = cam->viewportPointToRay({1, 0, 0});
  expectNear(ortho.direction, {0, 0, 1}, "orthographic rays are parallel");
  // An orthographic size is half the view height. From a camera at y = 1, the lower right corner
  // is at x = 5 * 16 / 9, about 8.89, and y = 1 - 5 = -4.
  expectNear(ortho.origin, {5 * aspect, 1 - 5, 0.3f}, "orthographic origin");
  expectNear(cam->worldToViewportPoint({0, 1 + 5, 20}), {0.5f, 1, 20}, "orthographic top edge");
}

TEST_F(CameraTest, MainCameraByTag) {
  EXPECT_EQ(eng::Camera::main(engine), cam);
  engine.createObject("other")->addComponent<eng::Camera>();
  EXPECT_EQ(eng::Camera::main(engine), cam) << "only a camera tagged MainCamera";
  // An inactive object and a disabled camera component each take the camera out of the lookup, and
  // the untagged camera doesn't step in for it.
  obj->setActive(false);
  EXPECT_EQ(eng::Camera::main(engine), nullptr) << "may be missing";
  obj->setActive(true);
  cam->setEnabled(false);
  EXPECT_EQ(eng::Camera::main(engine), nullptr);
  cam->setEnabled(true);
  engine.destroyImmediate(obj);
  EXPECT_EQ(eng::Camera::main(engine), nullptr);
  // The untagged camera is the one left after the destroy.
  EXPECT_EQ(eng::Camera::allCameras(engine).size(), 1u);
}

TEST_F(CameraTest, RenderOnceIntoATargetAndCaptureTheScreen) {
  cam->clearFlags = eng::ClearFlags::SolidColor;
  cam->backgroundColor = {0, 0, 1, 1};
  auto target = std::make_shared<eng::RenderTexture>(640, 360, 24);
  cam->targetTexture = target;
  EXPECT_EQ(cam->pixelRect(), (eng::RectF{0, 0, 640, 360})) << "the target's size, not the screen's";
  cam->render();
  EXPECT_EQ(target->renderCount(), 1);
  EXPECT_EQ(target->getPixel(10, 10), glm::vec4(0, 0, 1, 1));

  eng::Texture2D copy(640, 360, eng::TextureFormat::RGB24, false);
  // The whole target is copied, so the pixel in the far corner shows that the last row and column
  // arrived too.
  copy.readPixels(*target, {0, 0, 640, 360}, 0, 0);
  EXPECT_EQ(copy.getPixel(639, 359), glm::vec4(0, 0, 1, 1));

  // Without a target the camera belongs to the screen again, and the capture takes the screen's
  // size.
  cam->targetTexture = nullptr;
  auto shot = eng::captureScreen(engine);
  EXPECT_EQ(shot->width(), 1280);
  EXPECT_EQ(shot->getPixel(0, 0), glm::vec4(0, 0, 1, 1)) << "headless: the main camera's clear colour";

  cam->clearFlags = eng::ClearFlags::Skybox;
  auto sky = std::make_shared<eng::Material>(eng::Shader::find("Skybox/Procedural"), "Sky");
  sky->setColor("_SkyTint", {1, 0, 0, 1});
  eng::RenderSettings::of(engine).skybox = sky;
  // The headless picture shows the procedural sky as its plain tint, so one pixel tells which sky
  // was chosen.
  EXPECT_EQ(eng::captureScreen(engine)->getPixel(5, 5), glm::vec4(1, 0, 0, 1));

  // The camera's own sky wins over the scene's while it is enabled.
  auto* own = obj->addComponent<eng::Skybox>();
  own->material = std::make_shared<eng::Material>(eng::Shader::find("Skybox/Procedural"), "Own sky");
  own->material->setColor("_SkyTint", {0, 1, 0, 1});
  EXPECT_EQ(eng::captureScreen(engine)->getPixel(5, 5), glm::vec4(0, 1, 0, 1));
  own->setEnabled(false);
  EXPECT_EQ(eng::captureScreen(engine)->getPixel(5, 5), glm::vec4(1, 0, 0, 1)) << "a disabled camera sky is not drawn";
  eng::RenderSettings::of(engine).skybox = nullptr;
  EXPECT_EQ(eng::captureScreen(engine)->getPixel(5, 5), glm::vec4(0, 0, 1, 1)) << "no sky: the background colour";

  // A matrix set by hand stays in force until the reset; after that it is derived again, with
  // world to camera applied first and the projection second.
  const glm::mat4 custom(2.0f);
  cam->setCullingMatrix(custom);
  EXPECT_EQ(cam->cullingMatrix(), custom);
  cam->resetCullingMatrix();
  EXPECT_EQ(cam->cullingMatrix(), cam->projectionMatrix() * cam->worldToCameraMatrix());
}

TEST_F(CameraTest, PreCullListenersRunBeforeEachTargetRenderUntilRemoved) {
  cam->targetTexture = std::make_shared<eng::RenderTexture>(32, 32, 24);
  std::vector<std::string> calls;
  // Declared ahead of both listeners because the first one captures it by reference. Its real id
  // is assigned further down, before render() runs the listener that reads it.
  int second = 0;
  const int first = cam->addPreCullListener([&](eng::Camera& c) {
    calls.push_back("first");
    // The camera has already counted this render when its listeners run, while the target has not,
    // so the target is one behind.
    EXPECT_EQ(c.targetTexture->renderCount(), c.renderCount() - 1) << "before the draw";
    c.removePreCullListener(second);  // removed before its turn in this pass
  });
  second = cam->addPreCullListener([&](eng::Camera&) { calls.push_back("second"); });
  cam->render();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  cam->removePreCullListener(first);
  // Both listeners are gone by now, so this render adds no call.
  cam->render();
  EXPECT_EQ(calls.size(), 1u);

  cam->addPreCullListener([&](eng::Camera&) { calls.push_back("original"); });
  eng::Object* copy = engine.instantiate(obj);
  copy->getComponent<eng::Camera>()->render();
  EXPECT_EQ(calls.size(), 1u) << "a copied camera does not call the original's listeners";
}

}  // namespace
