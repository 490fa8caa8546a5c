#pragma once
// The building blocks of the built-in stand-in maps (made in code while
// their authored scenes are missing): plain materials, visible solid blocks
// standing on their base, hidden marker boxes whose component is set up
// before it is created, the camera and the sun.

#include "engine/object.h"

#include <glm/glm.hpp>

#include <memory>

namespace eng {
class Engine;
class Material;
}  // namespace eng

namespace stand_in {

std::shared_ptr<eng::Material> plain(const char* name, const glm::vec4& color);

// A visible solid box under the root (or at the top), standing on its base at p.
eng::Object* block(eng::Engine& e, eng::Object* root, const char* name, const glm::vec3& p, const glm::vec3& size,
                   const std::shared_ptr<eng::Material>& material);

// A hidden-until-started cube object carrying T, with T's fields set by
// `setup` before T is created (so its creation step sees them).
template <class T, class Setup>
T* marker(eng::Engine& e, const char* name, const glm::vec3& p, const glm::vec3& scale, Setup&& setup,
          eng::Object* parent = nullptr);

// A marker box without further set-up.
template <class T>
T* markerBox(eng::Engine& e, const char* name, const glm::vec3& p, const glm::vec3& scale) {
  return marker<T>(e, name, p, scale, [](T&) {});
}

// A hidden respawn zone over a square ground whose top lies at the centre's height:
// its free spots come out 1 m over the ground.
void respawnZoneOver(eng::Engine& e, const glm::vec3& centreOnGround, float size);

// The main camera looking at `at` from `from`, and a sun.
void cameraAndSun(eng::Engine& e, const glm::vec3& from, const glm::vec3& euler);

eng::Object* cubeObject(eng::Engine& e, const char* name, eng::Object* parent);

template <class T, class Setup>
T* marker(eng::Engine& e, const char* name, const glm::vec3& p, const glm::vec3& scale, Setup&& setup,
          eng::Object* parent) {
  eng::Object* o = cubeObject(e, name, parent);
  o->setActive(false);
  o->setPosition(p);
  o->setLocalScale(scale);
  T* t = o->addComponent<T>();
  setup(*t);
  o->setActive(true);
  return t;
}

}  // namespace stand_in
