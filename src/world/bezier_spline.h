#pragma once
// Cubic Bezier curves and splines for laying roads on generated terrain: a
// chain of segments with per-joint continuity modes, sampling, a road mesh
// built along the current terrain, height stamping and rows of objects along
// the curve. Control points are in the component's local space.

#include "engine/engine.h"
#include "world/height_mods.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

struct Bezier {
  static glm::vec3 GetPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                            float t);
  static glm::vec3 GetFirstDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                      const glm::vec3& p3, float t);
};

enum class BezierControlPointMode : int { Free = 0, Aligned = 1, Mirrored = 2 };
enum class RoadSnapMode : int { SnapAllPoints = 0, SnapCenterPoint = 1 };

// One sampled road point: its centre, the road edge (entry 0) and walkway
// edge (entry 1) of each side, the path length so far and a texture
// coordinate per side.
struct RoadFrame {
  glm::vec3 center{0.0f};
  std::array<std::array<glm::vec3, 4>, 2> side{};
  float traveled = 0.0f;
  std::array<glm::vec2, 2> tex{};
};

class BezierSpline : public eng::Component {
  ENG_TYPE(BezierSpline, eng::Component)

 public:
  static void describe(eng::TypeBuilder<BezierSpline>& b);

  RoadSnapMode snapMode = RoadSnapMode::SnapAllPoints;
  float roadRadius = 5.0f;
  float modRadius = 5.0f;
  int subdivisions = 0;
  float upMargin = 0.0f;
  bool walkRight = false, walkLeft = false;
  float walkRightSize = 4.0f, walkLeftSize = 4.0f;
  float walkRightHeight = 0.25f, walkLeftHeight = 0.25f;
  std::vector<glm::vec3> points;
  std::vector<BezierControlPointMode> modes;
  bool loop = false;
  static inline const std::array<float, 2> mults{1.0f, -1.0f};
  static const std::array<std::string, 26> Alphabet;

  bool Loop() const { return loop; }
  void Loop(bool value);
  int ControlPointCount() const { return static_cast<int>(points.size()); }
  int CurveCount() const { return (ControlPointCount() - 1) / 3; }
  glm::vec3 GetControlPoint(int index) const;
  void SetControlPoint(int index, const glm::vec3& point);
  BezierControlPointMode GetControlPointMode(int index) const;
  void SetControlPointMode(int index, BezierControlPointMode mode);

  // World-space sampling; the zero vector with fewer than 4 points.
  glm::vec3 GetPoint(float t) const;
  glm::vec3 GetVelocity(float t) const;
  glm::vec3 GetDirection(float t) const;
  std::vector<glm::vec3> GetSampled_PtsCount(int steps) const;
  std::vector<glm::vec3> GetSampled_StepsPerCurve(int n) const;
  std::vector<glm::vec3> GetSampled_Interval(float interval) const;
  void transformPTSToLocal(std::vector<glm::vec3>& pts) const;
  void transformPTSToWorld(std::vector<glm::vec3>& pts) const;

  void swapXZ();
  void Reset();
  void AddCurve_End();
  void AddCurve_Start();
  void AddPoint(const glm::vec3& v) { points.push_back(v); }
  void SetPoints(std::vector<glm::vec3> list) { points = std::move(list); }
  const std::vector<glm::vec3>& GetPoints() const { return points; }

  // The child "RoadMeshInstance" with a road mesh along the projected path.
  void GenerateRoadAlongCurrentTerrain(bool bRawPoints);
  void keepRoadMeshInstanceAtZeroOfs();
  void TestTerrainInteraction(HeightMod mod, bool bRawPoints);
  void snapTerrainToRoadRawPoints(float raMult);
  void InstanceObjectsAlongSpline();
  static std::string randChar();

  // The road mesh's path: control points or samples at 1 m, resampled to
  // equal distances, projected onto the terrain and raised by upMargin.
  std::vector<glm::vec3> roadPath(bool bRawPoints) const;

 private:
  void EnforceMode(int index);
  // The new joint's mode and the loop's closing after a curve is added.
  void finishAddedCurve();
  // Segment start index and local t for a curve parameter.
  int segmentFor(float& t) const;
};

// Settings of one row of objects along the spline on the same object.
class ObjectAlongSpline : public eng::Component {
  ENG_TYPE(ObjectAlongSpline, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ObjectAlongSpline>& b);
  eng::Handle<eng::Object> prefab;
  float sideDistance = 5.0f;
  float interval = 10.0f;
  float upDistance = 0.0f;
  float yawRotation = 0.0f;
  float scale = 1.0f;
};
