#pragma once
// Shared set-up for the physics tests: a fresh engine, frame stepping and
// small builders for common objects.

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

namespace physics_test {

class PhysicsTest : public ::testing::Test {
 protected:
  eng::Engine engine;

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(1.0f / 60.0f);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  eng::PhysicsWorld& world() { return eng::physics(engine); }

  // A static box (no body).
  eng::Object* box(const char* name, const glm::vec3& pos, const glm::vec3& size, int layer = 0) {
    eng::Object* o = engine.createObject(name);
    o->setLayer(layer);
    o->setPosition(pos);
    o->addComponent<eng::BoxCollider>()->setSize(size);
    return o;
  }
  // A wide static floor whose top is at y = top.
  eng::Object* floor(float top = 0) { return box("floor", {0, top - 0.5f, 0}, {200, 1, 200}); }

  eng::Rigidbody* dynamicBox(const char* name, const glm::vec3& pos, const glm::vec3& size, float mass = 1) {
    eng::Object* o = box(name, pos, size);
    auto* rb = o->addComponent<eng::Rigidbody>();
    rb->setMass(mass);
    return rb;
  }
};

}  // namespace physics_test
