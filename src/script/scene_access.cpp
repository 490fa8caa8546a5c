/*
 * Keeps the installed scene pointer without owning it, and tells which handle kinds lack a place
 * in the scene.
 */
#include "script/scene_access.h"

#include "script/script_value.h"

namespace SVM {

namespace {
SceneAccess* g_scene = nullptr;
}

bool isSceneless(HandleTargetKind kind) {
  switch (kind) {
    case HandleTargetKind::None:
    case HandleTargetKind::Material:
    case HandleTargetKind::Sprite:
    case HandleTargetKind::Texture:
    case HandleTargetKind::Collision:
    case HandleTargetKind::Shader:
    case HandleTargetKind::Array:
      return true;
    // A kind added without a case above counts as having a place in the scene.
    default:
      return false;
  }
}

// The default answer is false, with the output left untouched.
bool SceneAccess::getUserProperty(ObjectId, std::string_view, ValueRef&) { return false; }
bool SceneAccess::setUserProperty(ObjectId, std::string_view, const ValueRef&) { return false; }

SceneAccess* sceneAccess() { return g_scene; }
void setSceneAccess(SceneAccess* scene) { g_scene = scene; }

}  // namespace SVM
