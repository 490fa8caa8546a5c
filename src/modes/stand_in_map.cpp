/*
 * Builds the parts of maps made in code: coloured blocks with colliders, a respawn zone sized to
 * the ground, a camera and a directional light. The solid blocks and the hidden markers both begin
 * as the same cube primitive.
 */
#include "modes/stand_in_map.h"

#include "modes/respawn_zone.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"

namespace stand_in {

// Each call makes a new material; blocks share one when they are given the same pointer.
std::shared_ptr<eng::Material> plain(const char* name, const glm::vec4& color) {
  auto m = std::make_shared<eng::Material>(eng::Shader::standard(), name);
  m->setColor(color);
  return m;
}

eng::Object* cubeObject(eng::Engine& e, const char* name, eng::Object* parent) {
  return eng::createPrimitive(e, eng::PrimitiveType::Cube, name, parent);
}

eng::Object* block(eng::Engine& e, eng::Object* root, const char* name, const glm::vec3& p, const glm::vec3& size,
                   const std::shared_ptr<eng::Material>& material) {
  eng::Object* o = cubeObject(e, name, root);
  // A cube is placed by its centre, so it is lifted by half its height: p.y 2 and height 6 put the
  // centre at 5 and the base at 2.
  o->setPosition(p + glm::vec3(0, size.y * 0.5f, 0));
  o->setLocalScale(size);
  o->getComponent<eng::MeshRenderer>()->setSharedMaterial(material);
  o->addComponent<eng::BoxCollider>();
  return o;
}

void respawnZoneOver(eng::Engine& e, const glm::vec3& centreOnGround, float size) {
  // A spot's height is twice the zone's height plus twice its vertical scale.
  constexpr float kScaleY = 0.25f;
  // Solves 2 * y + 2 * kScaleY = ground + 1 for y. Ground at 10 gives y = 5.25, and RespawnZone
  // then yields 10.5 + 0.5 = 11.
  const float y = (centreOnGround.y + 1 - 2 * kScaleY) * 0.5f;
  // RespawnZone hides its mesh only when it starts; hiding it here covers the time before that.
  markerBox<RespawnZone>(e, "RespawnZone", {centreOnGround.x, y, centreOnGround.z}, {size, kScaleY, size})
      ->object()
      ->getComponent<eng::MeshRenderer>()
      ->setEnabled(false);
}

void cameraAndSun(eng::Engine& e, const glm::vec3& from, const glm::vec3& euler) {
  eng::Object* camera = e.createObject("Main Camera");
  camera->setTag("MainCamera");
  camera->setPosition(from);
  camera->setEulerAngles(euler);
  camera->addComponent<eng::Camera>()->farClipPlane = 1500;
  eng::Object* sun = e.createObject("Sun");
  sun->setEulerAngles({50, 30, 0});
  sun->addComponent<eng::Light>()->type = eng::LightType::Directional;
}

}  // namespace stand_in
