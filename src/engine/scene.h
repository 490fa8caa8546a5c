#pragma once
// Scenes: named sets of root objects. Main scenes load single (replacing
// everything but persistent objects), others additive; content comes from a
// builder registered for the name.

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Object;
class Engine;

enum class LoadMode { Single, Additive };

class Scene {
 public:
  const std::string& name() const { return name_; }
  int id() const { return id_; }
  bool isLoaded() const { return loaded_; }
  // Root objects in scene order.
  const std::vector<Object*>& roots() const { return roots_; }
  bool isPersistentScene() const { return persistent_; }

 private:
  friend class Engine;
  friend class Object;
  std::string name_;
  int id_ = 0;
  bool loaded_ = false;
  bool persistent_ = false;
  std::vector<Object*> roots_;
  int noticeHolds_ = 0;        // components holding back the loaded notice
  int heldNoticeMode_ = -1;    // the load's mode while its notice waits; -1: none waits
};

// Fills a freshly created scene with its objects.
using SceneBuilder = std::function<void(Engine&, Scene&)>;

}  // namespace eng
