#pragma once
// The engine's object pool: inactive copies of templates kept for reuse.
// take() hands out an active copy at a pose (reusing a returned one when
// there is one), giveBack() deactivates it and moves it to the scene root,
// giveBackAfter() does so after some seconds of game time. Callers
// re-initialise what they take: a reused object keeps its last state apart
// from its pose, parent and active flag.

#include "engine/handle.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <vector>

namespace eng {

class Engine;
class Object;

class ObjectPool {
 public:
  explicit ObjectPool(Engine& engine);
  static ObjectPool& of(Engine& engine);

  // Makes inactive copies until count of them wait for the template.
  void preCreate(const Object* original, int count);
  Object* take(const Object* original, const glm::vec3& position, const glm::quat& rotation, Object* parent = nullptr);
  // An object the pool did not hand out is logged and destroyed.
  void giveBack(Object* obj);
  void giveBackAfter(Object* obj, float seconds);

  int freeCount(const Object* original) const;
  bool isFromPool(const Object* obj) const;
  // Destroys every waiting copy.
  void clear();

 private:
  struct Entry {
    Handle<Object> original;
    std::vector<Handle<Object>> free;
  };
  struct Taken {
    Handle<Object> obj;
    Handle<Object> original;
    uint64_t serial;  // which hand-out a timed return belongs to
  };
  struct Due {
    double time;
    Handle<Object> obj;
    uint64_t serial;
  };

  Entry& entryFor(const Object* original);
  Entry* findEntry(const Object* original);
  Taken* findTaken(const Object* obj);
  void runDue();

  Engine& engine_;
  std::vector<Entry> entries_;
  std::vector<Taken> taken_;
  std::vector<Due> due_;
  uint64_t nextSerial_ = 1;
};

}  // namespace eng
