/*
 * Answers questions about controller data: which index a name has, what offset a bone curve gives
 * at a time, and whether the data hangs together. Name lookups return indexes into the
 * controller's lists, with -1 for no match, and the animator keeps its run-time values in the same
 * order. Both curve samplers rely on segmentAt(), which needs sorted key times; validate() checks
 * that along with ranges that playback takes for granted.
 */
#include "engine/scene_data/animator_controller.h"

#include "engine/log.h"

#include <algorithm>

namespace eng {

const EnumTable& animatorParameterTypeNames() {
  static const EnumTable t{{"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9}};
  return t;
}

// The numbers skip 5, so an entry's place in the table is not its value.
const EnumTable& conditionModeNames() {
  static const EnumTable t{{"If", 1}, {"IfNot", 2}, {"Greater", 3}, {"Less", 4}, {"Equals", 6}, {"NotEqual", 7}};
  return t;
}

const EnumTable& humanBoneNames() {
  static const EnumTable t{
      {"Hips", 0},           {"Spine", 1},          {"Chest", 2},          {"UpperChest", 3},     {"Neck", 4},
      {"Head", 5},           {"Jaw", 6},            {"LeftEye", 7},        {"RightEye", 8},       {"LeftShoulder", 9},
      {"LeftUpperArm", 10},  {"LeftLowerArm", 11},  {"LeftHand", 12},      {"RightShoulder", 13}, {"RightUpperArm", 14},
      {"RightLowerArm", 15}, {"RightHand", 16},     {"LeftUpperLeg", 17},  {"LeftLowerLeg", 18},  {"LeftFoot", 19},
      {"LeftToes", 20},      {"RightUpperLeg", 21}, {"RightLowerLeg", 22}, {"RightFoot", 23},     {"RightToes", 24},
  };
  return t;
}

namespace {

// The key segment that holds t and how far into it t lies.
std::pair<size_t, float> segmentAt(const std::vector<float>& times, float t) {
  // Holds the first key for an early time, for NaN and for a curve with fewer than two keys.
  if (times.size() < 2 || !(t > times.front())) return {0, 0.0f};
  if (t >= times.back()) return {times.size() - 1, 0.0f};
  // With keys at 0, 1 and 3 and t = 1.5, upper_bound() finds the key at 3, so i is 1 and the
  // fraction is 0.5 / 2 = 0.25. Where two keys share a time, t at that time picks the later one. i
  // + 1 exists because t is below the last key.
  const size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
  const float span = times[i + 1] - times[i];
  return {i, span > 0 ? (t - times[i]) / span : 0.0f};
}

}  // namespace

glm::quat BoneCurve::rotationAt(float t) const {
  // Identity is a zero offset, so a curve may key positions alone.
  if (rotations.empty()) return glm::quat(1, 0, 0, 0);
  const auto [i, f] = segmentAt(times, t);
  // Covers the last key, which has no next one, and a value list shorter than the times.
  if (i + 1 >= rotations.size() || f <= 0) return rotations[std::min(i, rotations.size() - 1)];
  return glm::slerp(rotations[i], rotations[i + 1], f);
}

glm::vec3 BoneCurve::positionAt(float t) const {
  if (positions.empty()) return glm::vec3(0.0f);
  const auto [i, f] = segmentAt(times, t);
  if (i + 1 >= positions.size() || f <= 0) return positions[std::min(i, positions.size() - 1)];
  return glm::mix(positions[i], positions[i + 1], f);
}

// The first match wins, so a later state of the same name can't be reached by name.
int AnimatorLayer::findState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findLayer(std::string_view n) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == n) return static_cast<int>(i);
  return -1;
}

bool AnimatorController::hasPoses() const {
  for (const AnimatorLayer& l : layers)
    for (const AnimatorState& s : l.states)
      if (!s.curves.empty()) return true;
  return false;
}

// Goes on after an error, so one run can report several. Animator::advance() indexes states and
// divides by lengths without testing them again, so this has to pass before a controller is
// played.
bool AnimatorController::validate() const {
  bool ok = true;
  for (const AnimatorLayer& l : layers) {
    const int n = static_cast<int>(l.states.size());
    if (n == 0) {
      logError("Animator controller '{}': layer '{}' has no states", name, l.name);
      ok = false;
      continue;
    }
    if (l.defaultState < 0 || l.defaultState >= n) {
      logError("Animator controller '{}': layer '{}' default state {} out of range", name, l.name, l.defaultState);
      ok = false;
    }
    for (const AnimatorState& s : l.states) {
      // Written this way to catch NaN too, which length <= 0 would let through.
      if (!(s.length > 0)) {
        logError("Animator controller '{}': state '{}' has length {} (must be above 0)", name, s.name, s.length);
        ok = false;
      }
      for (const BoneCurve& c : s.curves) {
        const size_t keys = c.times.size();
        const bool sorted = std::is_sorted(c.times.begin(), c.times.end());
        // Rotations or positions may be missing altogether, but a list that is there needs one
        // value per key: 3 times with 3 positions and no rotations passes, 3 with 2 fails.
        if (c.bone.empty() || keys == 0 || !sorted || (!c.rotations.empty() && c.rotations.size() != keys) ||
            (!c.positions.empty() && c.positions.size() != keys)) {
          logError("Animator controller '{}': state '{}' has a bad curve for bone '{}' (keys, times or values)", name,
                   s.name, c.bone);
          ok = false;
        }
      }
    }
    for (const AnimatorTransition& t : l.transitions) {
      if (t.from < kAnyState || t.from >= n || t.to < 0 || t.to >= n) {
        logError("Animator controller '{}': layer '{}' has a transition between missing states", name, l.name);
        ok = false;
      }
      // Such a transition could never fire, since Animator::conditionsMet() fails on an unknown
      // parameter.
      for (const TransitionCondition& c : t.conditions)
        if (findParameter(c.parameter) < 0) {
          logError("Animator controller '{}': a transition tests unknown parameter '{}'", name, c.parameter);
          ok = false;
        }
    }
  }
  return ok;
}

// The result points into bones, so it lasts only as long as that entry; a bone not listed gives
// null.
const std::string* Avatar::boneName(HumanBone bone) const {
  for (const auto& [b, n] : bones)
    if (b == bone) return &n;
  return nullptr;
}

}  // namespace eng
