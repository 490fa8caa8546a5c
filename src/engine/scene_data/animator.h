#pragma once
// Animator: plays an AnimatorController's layers, keeps per-layer current
// state and normalised time (which keeps growing past 1 while the state
// stays), evaluates transitions from the parameters, and finds humanoid bones
// through the avatar. When the controller's states key bone poses, the
// animator owns the local pose of its avatar's bones and of every bone a
// clip names: each evaluation starts them from their rest pose (the pose
// they had when the controller was set) and lays the layers' clips over it,
// later layers over earlier ones, cross-fades blended; so code that adjusts
// bones after it starts from a fresh pose every frame. It evaluates at the
// very start of the late phase, so a frame runs update -> animation -> late
// update.

#include "engine/object.h"
#include "engine/physics/transient.h"
#include "engine/scene_data/animator_controller.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

struct AnimatorStateInfo {
  std::string_view name;  // empty when there is no state
  std::string_view tag;
  float normalizedTime = 0.0f;
  float length = 0.0f;
  float speed = 1.0f;
  bool loop = false;
  bool valid() const { return !name.empty(); }
  bool isName(std::string_view n) const { return !name.empty() && name == n; }
  bool isTag(std::string_view t) const { return !tag.empty() && tag == t; }
};

class Animator : public Component {
  ENG_TYPE(Animator, Component)
 public:
  static constexpr int kUpdateOrder = -30000;  // first of the late phase
  static void describe(TypeBuilder<Animator>& b);

  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  // Resets parameters and states to the controller's defaults.
  void setController(std::shared_ptr<const AnimatorController> c);
  std::shared_ptr<const Avatar> avatar;

  float speed = 1.0f;
  bool applyRootMotion = false;
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

  // Parameters. An unknown name is logged once per animator and reads false / 0.
  void setBool(std::string_view name, bool v);
  bool getBool(std::string_view name) const;
  void setFloat(std::string_view name, float v);
  float getFloat(std::string_view name) const;
  void setInteger(std::string_view name, int v);
  int getInteger(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool hasParameter(std::string_view name) const;

  int layerCount() const;
  int layerIndex(std::string_view name) const;
  // During a cross-fade the current state is the one being left.
  AnimatorStateInfo currentState(int layer) const;
  AnimatorStateInfo nextState(int layer) const;
  bool isInTransition(int layer) const;
  bool hasState(int layer, std::string_view state) const;

  // Jumps to a state (layer -1: the first layer that has it). Unknown: logged, nothing changes.
  void play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
  // Fades into a state over a duration relative to the current state's length.
  void crossFade(std::string_view state, float normalizedDuration, int layer = -1);
  void crossFadeInFixedTime(std::string_view state, float seconds, int layer = -1);
  // Back to the default states and parameter values.
  void rebind();

  // The bone object named by the avatar, found among the object's descendants; null when none.
  Object* boneTransform(HumanBone bone) const;

  // One evaluation step of dt seconds (the late phase calls it with the frame
  // time), then the pose (when the controller has poses).
  void advance(float dt);
  void lateUpdate() override;
  // Lays the current states' clips over the rest pose now.
  void applyPose();

 private:
  struct LayerState {
    int state = 0;
    float time = 0;  // seconds into the state, scaled by the speeds
    int next = -1;
    float nextTime = 0;
    float fadeElapsed = 0;
    float fadeDuration = 0;
    bool timeless = false;  // no transition of the layer waits for an exit time
    // The state and parameter stamp of the last search that chose no transition.
    int idleState = -1;
    uint64_t idleStamp = 0;
  };

  bool ensureRuntime() const;
  int parameterIndex(std::string_view name, AnimatorParameterType expected) const;
  bool conditionsMet(const AnimatorTransition& t) const;
  // The index of the condition's parameter in the controller, or -1.
  int conditionParameter(const TransitionCondition& c) const;
  void consumeTriggers(const AnimatorTransition& t);
  // Writes a parameter's value; a different value moves valuesStamp_.
  void setValue(int i, float v);
  void begin(LayerState& ls, int to, float fadeSeconds);
  int resolveLayer(std::string_view state, int layer) const;
  float normalised(const AnimatorLayer& l, int state, float time) const;

  // The bones the animator poses: the object, its rest pose, and per layer,
  // state and curve the index of the bone the curve moves (-1: none found).
  struct PoseBinding {
    bool bound = false;
    std::vector<Handle<Object>> bones;
    std::vector<glm::vec3> restPositions;
    std::vector<glm::quat> restRotations;
    std::vector<std::vector<std::vector<int>>> curveBones;
  };
  void bindPose();
  void layClip(const AnimatorState& s, const std::vector<int>& bones, float time, float weight);

  std::shared_ptr<const AnimatorController> controller_;
  Transient<PoseBinding> pose_;
  // Scratch of applyPose: per bone, the offsets this layer lays and their weight.
  Transient<std::vector<glm::quat>> layerRot_;
  Transient<std::vector<glm::vec3>> layerPos_;
  Transient<std::vector<float>> layerWeight_;
  // Scratch of applyPose: the pose being built, from the rest pose up.
  Transient<std::vector<glm::quat>> poseRot_;
  Transient<std::vector<glm::vec3>> posePos_;
  mutable std::vector<float> values_;
  // Grows whenever a parameter's value changes (or the values are reset).
  mutable uint64_t valuesStamp_ = 0;
  mutable std::vector<LayerState> layers_;
  mutable bool initialised_ = false;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace eng
