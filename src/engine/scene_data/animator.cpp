/*
 * Runs a layered state machine over a shared controller and turns its states into bone transforms.
 * Parameters of every type are stored as floats in values_, while layers_ holds the state, clock
 * and fade of each layer; ensureRuntime() fills both and must have run before they are indexed.
 * lateUpdate() moves the clocks and picks transitions in advance(), then applyPose() lays the
 * clips as offsets from the rest pose that bindPose() recorded. valuesStamp_ links the setters to
 * advance(): it moves when a value changes, which lets an idle layer skip its transition search.
 */
#include "engine/scene_data/animator.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

void Animator::describe(TypeBuilder<Animator>& b) {
  b.field("speed", &Animator::speed)
      .field("applyRootMotion", &Animator::applyRootMotion)
      .field("cullingMode", &Animator::cullingMode)
      .updateOrder(kUpdateOrder);
}

// Parameters and layer states start over from the new controller's defaults. The old binding is
// dropped because its indices follow the old controller's layers, states and curves; with no
// object yet it stays unbound and applyPose() binds later.
void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  initialised_ = false;
  ensureRuntime();
  *pose_ = PoseBinding{};
  if (object() && controller_ && controller_->hasPoses()) bindPose();
}

// Returns false without a controller; values_ and layers_ may then still hold what an earlier
// controller left, so callers must not index them.
bool Animator::ensureRuntime() const {
  if (!controller_) return false;
  if (initialised_) return true;
  values_.clear();
  for (const AnimatorParameter& p : controller_->parameters) values_.push_back(p.defaultValue);
  ++valuesStamp_;
  layers_.assign(controller_->layers.size(), LayerState{});
  for (size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorLayer& l = controller_->layers[i];
    // Without exit times the choice of a transition depends on the state and the parameters alone,
    // not on the clock.
    layers_[i].state = l.defaultState;
    layers_[i].timeless = std::none_of(l.transitions.begin(), l.transitions.end(),
                                       [](const AnimatorTransition& t) { return t.hasExitTime; });
  }
  initialised_ = true;
  return true;
}

// Returns parameters and layers to their defaults but keeps the bone binding, so the rest pose
// recorded earlier stays in use.
void Animator::rebind() {
  initialised_ = false;
  ensureRuntime();
}

void Animator::setValue(int i, float v) {
  float& slot = values_[static_cast<size_t>(i)];
  // Compares bits, not numbers: the same NaN written again is no change, while -0 over +0 is one.
  // Equal writes leave the stamp alone, so setting a parameter to the same value each frame does
  // not wake idle layers.
  if (std::memcmp(&slot, &v, sizeof v) == 0) return;
  slot = v;
  ++valuesStamp_;
}

// Gives the index into values_, or -1 if the name is unknown or has another type; setters then do
// nothing and getters return false or 0. The warning comes once per name, when warned_ first takes
// it in.
int Animator::parameterIndex(std::string_view name, AnimatorParameterType expected) const {
  const int i = controller_ ? controller_->findParameter(name) : -1;
  const bool wrongType = i >= 0 && controller_->parameters[static_cast<size_t>(i)].type != expected;
  if (i < 0 || wrongType) {
    if (warned_.insert(std::string(name)).second)
      logWarning("Animator on '{}': parameter '{}' {}", object() ? object()->name() : std::string(), name,
                 i < 0 ? "does not exist" : "has another type");
    return -1;
  }
  ensureRuntime();
  return i;
}

void Animator::setBool(std::string_view name, bool v) {
  if (int i = parameterIndex(name, AnimatorParameterType::Bool); i >= 0) setValue(i, v ? 1.0f : 0.0f);
}
bool Animator::getBool(std::string_view name) const {
  const int i = parameterIndex(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[static_cast<size_t>(i)] != 0.0f;
}
void Animator::setFloat(std::string_view name, float v) {
  if (int i = parameterIndex(name, AnimatorParameterType::Float); i >= 0) setValue(i, v);
}
float Animator::getFloat(std::string_view name) const {
  const int i = parameterIndex(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}
// Integers share the float storage, which is exact for magnitudes up to 16777216.
void Animator::setInteger(std::string_view name, int v) {
  if (int i = parameterIndex(name, AnimatorParameterType::Int); i >= 0) setValue(i, static_cast<float>(v));
}
int Animator::getInteger(std::string_view name) const {
  const int i = parameterIndex(name, AnimatorParameterType::Int);
  return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}
// The trigger stays set until a transition that tests it is taken or resetTrigger() clears it.
void Animator::setTrigger(std::string_view name) {
  if (int i = parameterIndex(name, AnimatorParameterType::Trigger); i >= 0) setValue(i, 1.0f);
}
void Animator::resetTrigger(std::string_view name) {
  if (int i = parameterIndex(name, AnimatorParameterType::Trigger); i >= 0) setValue(i, 0.0f);
}
bool Animator::hasParameter(std::string_view name) const { return controller_ && controller_->findParameter(name) >= 0; }

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }
int Animator::layerIndex(std::string_view name) const { return controller_ ? controller_->findLayer(name) : -1; }

// The time is not wrapped, so the whole part counts finished loops: 2.5 s in a 2 s state gives
// 1.25.
float Animator::normalised(const AnimatorLayer& l, int state, float time) const {
  return time / l.states[static_cast<size_t>(state)].length;
}

namespace {
AnimatorStateInfo infoOf(const AnimatorState& s, float normalizedTime) {
  AnimatorStateInfo info;
  info.name = s.name;
  info.tag = s.tag;
  info.normalizedTime = normalizedTime;
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}
}  // namespace

AnimatorStateInfo Animator::currentState(int layer) const {
  if (!ensureRuntime() || layer < 0 || layer >= layerCount()) return {};
  const AnimatorLayer& l = controller_->layers[static_cast<size_t>(layer)];
  const LayerState& ls = layers_[static_cast<size_t>(layer)];
  if (ls.state < 0 || ls.state >= static_cast<int>(l.states.size())) return {};
  return infoOf(l.states[static_cast<size_t>(ls.state)], normalised(l, ls.state, ls.time));
}

AnimatorStateInfo Animator::nextState(int layer) const {
  if (!isInTransition(layer)) return {};
  const AnimatorLayer& l = controller_->layers[static_cast<size_t>(layer)];
  const LayerState& ls = layers_[static_cast<size_t>(layer)];
  return infoOf(l.states[static_cast<size_t>(ls.next)], normalised(l, ls.next, ls.nextTime));
}

bool Animator::isInTransition(int layer) const {
  return ensureRuntime() && layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].next >= 0;
}

bool Animator::hasState(int layer, std::string_view state) const {
  return controller_ && layer >= 0 && layer < layerCount() && controller_->layers[static_cast<size_t>(layer)].findState(state) >= 0;
}

// A layer >= 0 is the only one searched; a negative one picks the first layer that has the state.
// A result >= 0 also means that the runtime is set up, so callers index layers_ without further
// checks.
int Animator::resolveLayer(std::string_view state, int layer) const {
  if (!ensureRuntime()) {
    logWarning("Animator on '{}': no controller to play '{}'", object() ? object()->name() : std::string(), state);
    return -1;
  }
  if (layer >= 0) {
    if (hasState(layer, state)) return layer;
  } else {
    for (int i = 0; i < layerCount(); ++i)
      if (hasState(i, state)) return i;
  }
  logWarning("Animator on '{}': state '{}' not found{}", object() ? object()->name() : std::string(), state,
             layer >= 0 ? fmt::format(" in layer {}", layer) : std::string());
  return -1;
}

// Without a fade the layer switches at once. Otherwise the old state stays in ls.state and keeps
// playing until advance() ends the fade; a fade begun during another replaces its target and
// starts again from zero.
void Animator::begin(LayerState& ls, int to, float fadeSeconds) {
  if (fadeSeconds <= 0) {
    ls.state = to;
    ls.time = 0;
    ls.next = -1;
    return;
  }
  ls.next = to;
  ls.nextTime = 0;
  ls.fadeElapsed = 0;
  ls.fadeDuration = fadeSeconds;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
  const int li = resolveLayer(state, layer);
  if (li < 0) return;
  const AnimatorLayer& l = controller_->layers[static_cast<size_t>(li)];
  LayerState& ls = layers_[static_cast<size_t>(li)];
  ls.state = l.findState(state);
  // A time that is not finite starts the state at 0; 0.5 in a 2 s state starts it at 1 s.
  ls.time = (std::isfinite(normalizedTime) ? normalizedTime : 0.0f) * l.states[static_cast<size_t>(ls.state)].length;
  ls.next = -1;
}

// The duration is a fraction of the state being left, not of the target: 0.25 while a 2 s state
// plays fades over 0.5 s.
void Animator::crossFade(std::string_view state, float normalizedDuration, int layer) {
  const int li = resolveLayer(state, layer);
  if (li < 0) return;
  const AnimatorLayer& l = controller_->layers[static_cast<size_t>(li)];
  const AnimatorState& from = l.states[static_cast<size_t>(layers_[static_cast<size_t>(li)].state)];
  crossFadeInFixedTime(state, normalizedDuration * from.length, li);
}

void Animator::crossFadeInFixedTime(std::string_view state, float seconds, int layer) {
  const int li = resolveLayer(state, layer);
  if (li < 0) return;
  begin(layers_[static_cast<size_t>(li)], controller_->layers[static_cast<size_t>(li)].findState(state), seconds);
}

// The index is cached in the condition itself, so the name is checked before the cached index is
// used: it may no longer fit the parameter list. A miss stores -1 and is looked up again next
// time.
int Animator::conditionParameter(const TransitionCondition& c) const {
  const std::vector<AnimatorParameter>& params = controller_->parameters;
  const int cached = c.parameterIndex;
  if (cached >= 0 && static_cast<size_t>(cached) < params.size() && params[static_cast<size_t>(cached)].name == c.parameter)
    return cached;
  const int i = controller_->findParameter(c.parameter);
  c.parameterIndex = i;
  return i;
}

// The conditions must hold together, and an empty list holds at once. A condition on an unknown
// parameter blocks its transition.
bool Animator::conditionsMet(const AnimatorTransition& t) const {
  for (const TransitionCondition& c : t.conditions) {
    const int i = conditionParameter(c);
    if (i < 0) return false;
    const float v = values_[static_cast<size_t>(i)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v != 0.0f; break;
      case ConditionMode::IfNot: ok = v == 0.0f; break;
      case ConditionMode::Greater: ok = v > c.threshold; break;
      case ConditionMode::Less: ok = v < c.threshold; break;
      case ConditionMode::Equals: ok = v == c.threshold; break;
      case ConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::consumeTriggers(const AnimatorTransition& t) {
  for (const TransitionCondition& c : t.conditions) {
    const int i = conditionParameter(c);
    if (i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
      setValue(i, 0.0f);
  }
}

void Animator::advance(float dt) {
  if (!ensureRuntime() || !(dt > 0)) return;
  // A negative speed counts as 0: the clocks stand still rather than run backwards.
  const float d = dt * std::max(speed, 0.0f);
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& l = controller_->layers[li];
    LayerState& ls = layers_[li];
    if (l.states.empty()) continue;
    // During a fade both states play at their own speeds, while the fade itself follows only the
    // animator's speed. No transition is searched for until it ends, and the new state then
    // carries on from the time it has reached.
    if (ls.next >= 0) {
      ls.time += d * l.states[static_cast<size_t>(ls.state)].speed;
      ls.nextTime += d * l.states[static_cast<size_t>(ls.next)].speed;
      ls.fadeElapsed += d;
      if (ls.fadeElapsed >= ls.fadeDuration) {
        ls.state = ls.next;
        ls.time = ls.nextTime;
        ls.next = -1;
      }
      continue;
    }
    const AnimatorState& s = l.states[static_cast<size_t>(ls.state)];
    const float before = normalised(l, ls.state, ls.time);
    ls.time += d * s.speed;
    const float now = normalised(l, ls.state, ls.time);
    // With exit time 0.75, a step from 1.7 to 1.8 moves the floor from 0 to 1 and counts as
    // reached. The first test matters for exit times above 1: with 1.75, a step from 0.7 to 0.8
    // also changes the floor, but the second loop has not come yet.
    auto exitReached = [&](const AnimatorTransition& t) {
      if (!t.hasExitTime) return true;
      if (!s.loop) return now >= t.exitTime;
      // A looping state reaches its exit time once per loop.
      return now >= t.exitTime && std::floor(now - t.exitTime) != std::floor(before - t.exitTime);
    };
    // A search that chose nothing chooses nothing again while the state and
    // every parameter stay as they were, unless an exit time can be reached.
    if (ls.timeless && ls.idleState == ls.state && ls.idleStamp == valuesStamp_) continue;
    const AnimatorTransition* chosen = nullptr;
    // Transitions from any state go first, then those from the current state; within a pass the
    // first match in list order wins.
    for (int pass = 0; pass < 2 && !chosen; ++pass)
      for (const AnimatorTransition& t : l.transitions) {
        const bool any = t.from == kAnyState;
        if (pass == 0 ? !any : (any || t.from != ls.state)) continue;
        // Otherwise a condition that stays true would restart the state again and again.
        if (any && t.to == ls.state && !t.canTransitionToSelf) continue;
        if (conditionsMet(t) && exitReached(t)) {
          chosen = &t;
          break;
        }
      }
    if (chosen) {
      consumeTriggers(*chosen);
      begin(ls, chosen->to, chosen->duration);
    } else {
      ls.idleState = ls.state;
      ls.idleStamp = valuesStamp_;
    }
  }
}

void Animator::lateUpdate() {
  // The clocks move first so that the pose written below shows this frame's states and fades.
  advance(object()->engine().time().deltaTime);
  applyPose();
}

// Records the bones' present local transforms as the rest pose, so it matters when this runs: clip
// offsets are added to whatever pose the bones hold now. curveBones is indexed by layer, state and
// curve, with -1 for a bone that was not found.
void Animator::bindPose() {
  PoseBinding& p = *pose_;
  p = PoseBinding{};
  p.bound = true;
  Object* self = object();
  if (!controller_ || !self) return;
  // A bone named by several curves gets a single entry, so their offsets meet in the same slot.
  auto indexOf = [&](Object* bone) -> int {
    if (!bone) return -1;
    for (size_t i = 0; i < p.bones.size(); ++i)
      if (p.bones[i].get() == bone) return static_cast<int>(i);
    p.bones.emplace_back(bone);
    p.restPositions.push_back(bone->localPosition());
    p.restRotations.push_back(bone->localRotation());
    return static_cast<int>(p.bones.size()) - 1;
  };
  // Avatar bones are listed even if no curve keys them; applyPose() then writes their rest pose
  // each time.
  if (avatar)
    for (const auto& [human, name] : avatar->bones) indexOf(self->findDeepChild(name));
  for (const AnimatorLayer& l : controller_->layers) {
    auto& states = p.curveBones.emplace_back();
    for (const AnimatorState& s : l.states) {
      auto& curves = states.emplace_back();
      for (const BoneCurve& c : s.curves) curves.push_back(indexOf(self->findDeepChild(c.bone)));
    }
  }
}

namespace {

// glm::slerp(identity, y, 1) bit for bit: the first clip laid on a bone takes
// its whole share. Of the three sines glm takes, two are known: sin(0 * angle)
// is 0 and sin(1 * angle) is the divisor.
glm::quat slerpWholeFromIdentity(const glm::quat& y) {
  const glm::quat x(1, 0, 0, 0);
  glm::quat z = y;
  float cosTheta = glm::dot(x, y);
  if (std::isnan(cosTheta)) return glm::slerp(x, y, 1.0f);
  if (cosTheta < 0) {
    z = -y;
    cosTheta = -cosTheta;
  }
  // Near the identity the sine is close to 0 and no fit divisor, so the parts are mixed linearly,
  // as glm does.
  if (cosTheta > 1.0f - glm::epsilon<float>())
    return glm::quat(glm::mix(x.w, z.w, 1.0f), glm::mix(x.x, z.x, 1.0f), glm::mix(x.y, z.y, 1.0f),
                     glm::mix(x.z, z.z, 1.0f));
  const float sine = std::sin(std::acos(cosTheta));
  // 0 * x (every part +0) plus sine * z, over the sine.
  const glm::quat t = sine * z;
  // Adding 0 turns a -0 part into +0, and multiplying and then dividing by the sine can round;
  // both steps are needed for equal bits.
  return glm::quat(0.0f + t.w, 0.0f + t.x, 0.0f + t.y, 0.0f + t.z) / sine;
}

}  // namespace

// Adds one clip to the layer's running weighted mean of offsets. A looping state wraps its time,
// so 5 s in a 2 s clip reads 1 s; negative times read 0.
void Animator::layClip(const AnimatorState& s, const std::vector<int>& bones, float time, float weight) {
  if (s.curves.empty() || weight <= 0) return;
  float t = time;
  if (s.loop && s.length > 0) t = std::fmod(std::max(time, 0.0f), s.length);
  for (size_t c = 0; c < s.curves.size() && c < bones.size(); ++c) {
    const int b = bones[c];
    if (b < 0) continue;
    const size_t i = static_cast<size_t>(b);
    const BoneCurve& curve = s.curves[c];
    const float had = (*layerWeight_)[i];
    // A quarter into a fade the old clip lays weight 0.75 and takes a share of 1; the new one lays
    // 0.25 and gets 0.25 / 1.0. A bone that only the new clip keys takes its whole offset but
    // keeps weight 0.25, which applyPose() uses to blend it in.
    const float share = had + weight > 0 ? weight / (had + weight) : 1.0f;
    // Nothing laid on the bone yet: its offset is the identity.
    (*layerRot_)[i] = had == 0 && share == 1.0f ? slerpWholeFromIdentity(curve.rotationAt(t))
                                                : glm::slerp((*layerRot_)[i], curve.rotationAt(t), share);
    (*layerPos_)[i] = glm::mix((*layerPos_)[i], curve.positionAt(t), share);
    (*layerWeight_)[i] = had + weight;
  }
}

void Animator::applyPose() {
  if (!ensureRuntime() || !controller_->hasPoses() || !object()) return;
  if (!pose_->bound) bindPose();
  PoseBinding& p = *pose_;
  const size_t n = p.bones.size();
  std::vector<glm::quat>& rotations = *poseRot_;
  std::vector<glm::vec3>& positions = *posePos_;
  // Starting from rest each time keeps offsets from piling up from one frame to the next.
  rotations.assign(p.restRotations.begin(), p.restRotations.end());
  positions.assign(p.restPositions.begin(), p.restPositions.end());
  // The layer scratch is clear between layers: each layer clears the bones its clips laid.
  std::vector<glm::quat>& layerRot = *layerRot_;
  std::vector<glm::vec3>& layerPos = *layerPos_;
  std::vector<float>& layerWeight = *layerWeight_;
  if (layerWeight.size() != n) {
    layerRot.assign(n, glm::quat(1, 0, 0, 0));
    layerPos.assign(n, glm::vec3(0.0f));
    layerWeight.assign(n, 0.0f);
  }
  for (size_t li = 0; li < layers_.size() && li < p.curveBones.size(); ++li) {
    const AnimatorLayer& l = controller_->layers[li];
    const LayerState& ls = layers_[li];
    const float fade = ls.next >= 0 && ls.fadeDuration > 0 ? std::clamp(ls.fadeElapsed / ls.fadeDuration, 0.0f, 1.0f) : 0.0f;
    const std::vector<int>* laid[2] = {nullptr, nullptr};
    auto lay = [&](int state, float time, float weight, int side) {
      if (state < 0 || state >= static_cast<int>(l.states.size())) return;
      // Remembered even if layClip() lays nothing, because the list also tells which bones to
      // blend and clear.
      laid[side] = &p.curveBones[li][static_cast<size_t>(state)];
      layClip(l.states[static_cast<size_t>(state)], *laid[side], time, weight);
    };
    lay(ls.state, ls.time, 1.0f - fade, 0);
    if (ls.next >= 0) lay(ls.next, ls.nextTime, fade, 1);
    const float layerShare = std::clamp(l.weight, 0.0f, 1.0f);
    // Lays bone i's offsets of this layer over the pose and clears them.
    auto blend = [&](size_t i) {
      // A bone only one side of a cross-fade keys comes in (or goes) with the fade.
      const float w = std::clamp(layerWeight[i], 0.0f, 1.0f) * layerShare;
      // Written as a negation so that a NaN weight gets through to the pose.
      if (!(w <= 0)) {
        const glm::quat target = p.restRotations[i] * layerRot[i];
        // Layers apply in order, each pulling the pose so far towards its own target. A bone
        // weight of 0.25 in a layer of weight 0.5 moves it by 0.125.
        rotations[i] = li == 0 && w >= 1 ? target : glm::slerp(rotations[i], target, w);
        positions[i] = glm::mix(positions[i], p.restPositions[i] + layerPos[i], w);
      }
      layerRot[i] = glm::quat(1, 0, 0, 0);
      layerPos[i] = glm::vec3(0.0f);
      layerWeight[i] = 0.0f;
    };
    if (std::isnan(layerShare)) {
      // A layer weight that is no number spoils every bone, laid or not.
      for (size_t i = 0; i < n; ++i) blend(i);
      continue;
    }
    // Only the bones the clips laid have a weight; a bone two curves key is
    // blended on its first visit (its weight reads 0 after).
    for (const std::vector<int>* bones : laid)
      if (bones)
        for (const int b : *bones)
          if (b >= 0) blend(static_cast<size_t>(b));
  }
  // Every bound bone that still exists is written, laid or not, so local transforms set on it
  // elsewhere are overwritten here.
  for (size_t i = 0; i < n; ++i)
    if (Object* bone = p.bones[i].get()) {
      bone->setLocalRotation(rotations[i]);
      bone->setLocalPosition(positions[i]);
    }
}

// Searches by name on each call instead of using the binding, so it needs an avatar but no
// controller.
Object* Animator::boneTransform(HumanBone bone) const {
  if (!avatar || !object()) return nullptr;
  const std::string* n = avatar->boneName(bone);
  return n ? object()->findDeepChild(*n) : nullptr;
}

}  // namespace eng
