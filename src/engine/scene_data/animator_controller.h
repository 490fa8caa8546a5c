#pragma once
// Animation state machine as data: parameters, layers of states with clip
// lengths, speeds and (optionally) the clip's keyed bone poses, and
// transitions driven by the parameters or by a state's exit time.
// Controllers are assets shared by every animator that plays them; scene
// files declare them. An avatar names the bone object of each humanoid bone.

#include "engine/types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
const EnumTable& animatorParameterTypeNames();

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0.0f;  // bools and triggers: non-zero is true
};

enum class ConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
const EnumTable& conditionModeNames();

struct TransitionCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
  // The controller's index of the parameter, found on first use and checked
  // against the name on each use after (-1: not looked up yet).
  mutable int parameterIndex = -1;
};

constexpr int kAnyState = -1;

struct AnimatorTransition {
  int from = kAnyState;  // state index in the layer, or kAnyState
  int to = 0;
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised time of the source state
  float duration = 0.0f;  // cross-fade, seconds
  bool canTransitionToSelf = false;  // any-state transitions only
};

// One bone of a clip: its local pose at key times, as offsets from the pose
// the bone has when the animator takes it over (rotation after the rest
// rotation, position added to the rest position). Between keys the pose is
// interpolated; before the first and after the last key it holds.
struct BoneCurve {
  std::string bone;                  // object name among the animator's descendants
  std::vector<float> times;          // seconds into the clip, ascending
  std::vector<glm::quat> rotations;  // one per time, or none (the rest rotation)
  std::vector<glm::vec3> positions;  // one per time, or none (the rest position)

  glm::quat rotationAt(float t) const;
  glm::vec3 positionAt(float t) const;
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;  // seconds of its clip at speed 1
  float speed = 1.0f;
  bool loop = false;
  std::string tag;
  std::vector<BoneCurve> curves;  // the clip's poses; none: the state moves no bone
};

struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;
  std::vector<AnimatorState> states;
  int defaultState = 0;
  std::vector<AnimatorTransition> transitions;  // any-state ones are checked first, then in order

  int findState(std::string_view name) const;  // -1 when absent
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  int findParameter(std::string_view name) const;  // -1 when absent
  int findLayer(std::string_view name) const;
  // Some state keys a bone: animators that play it pose their bones.
  bool hasPoses() const;
  // Checks indices and references; logs every fault and returns false on any.
  bool validate() const;
};

// Humanoid bones an avatar can name.
enum class HumanBone {
  Hips, Spine, Chest, UpperChest, Neck, Head, Jaw, LeftEye, RightEye,
  LeftShoulder, LeftUpperArm, LeftLowerArm, LeftHand,
  RightShoulder, RightUpperArm, RightLowerArm, RightHand,
  LeftUpperLeg, LeftLowerLeg, LeftFoot, LeftToes,
  RightUpperLeg, RightLowerLeg, RightFoot, RightToes,
};
const EnumTable& humanBoneNames();

class Avatar {
 public:
  std::string name;
  std::vector<std::pair<HumanBone, std::string>> bones;  // bone -> object name in the model

  const std::string* boneName(HumanBone bone) const;
};

}  // namespace eng
