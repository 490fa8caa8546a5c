#pragma once
// Level-of-detail group: renderer sets by the screen height they need. The
// level is chosen from a camera (or forced); the window renderer draws it.

#include "engine/object.h"
#include "engine/scene_data/remap.h"

#include <vector>

namespace eng {

class Camera;
class Renderer;

struct Lod {
  float screenRelativeTransitionHeight = 0.0f;  // shown while the group is at least this tall on screen
  std::vector<Handle<Renderer>> renderers;
};

class LodGroup : public Component {
  ENG_TYPE(LodGroup, Component)
 public:
  static void describe(TypeBuilder<LodGroup>& b) { b.field("size", &LodGroup::size).field("localReferencePoint", &LodGroup::localReferencePoint); }

  float size = 1.0f;  // world size of the group at scale 1
  glm::vec3 localReferencePoint{0.0f};
  std::vector<Lod> lods;

  // -1: chosen from the camera.
  void forceLod(int index) { forced_ = index; }
  int forcedLod() const { return forced_; }
  // Fraction of the view height the group fills for a camera.
  float relativeHeight(const Camera& camera) const;
  // The level a camera sees: the first whose threshold the height reaches, -1 when culled.
  int activeLod(const Camera& camera) const;

  void remapReferences(const CopyMap& map) override;

 private:
  int forced_ = -1;
};

}  // namespace eng
