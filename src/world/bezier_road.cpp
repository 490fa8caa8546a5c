// Roads along a spline: the road mesh over the current terrain, height
// stamping under the road and rows of objects beside it.
#include "world/bezier_spline.h"
#include "world/mesh_object_hooks.h"
#include "world/procedural_generator_library.h"
#include "world/world_resources.h"

#include "engine/math.h"
#include "engine/scene_data/renderer.h"

#include <string>

namespace {
const glm::vec3 kUp(0, 1, 0);
constexpr const char* kRoadChild = "RoadMeshInstance";
}  // namespace

// Raw mode starts from the control points themselves, the other from samples at interval 1. The
// upMargin lift has to follow the projection, which sets the points to terrain height.
std::vector<glm::vec3> BezierSpline::roadPath(bool bRawPoints) const {
  const std::vector<glm::vec3> source = bRawPoints ? points : GetSampled_Interval(1.0f);
  std::vector<glm::vec3> path = HeightMods::SamplesPath(source, static_cast<int>(source.size()));
  HeightMods::projectPathOnTerrain(path);
  for (auto& p : path) p.y += upMargin;
  return path;
}

void BezierSpline::keepRoadMeshInstanceAtZeroOfs() {
  eng::Object* child = object()->findChild(kRoadChild);
  if (!child) return;
  // The mesh is built in world coordinates, so the child must cancel the road object's position.
  // With the object at (10, 5, 0) the local position becomes (-10, -4.8, 0), which puts the child
  // at world (0, 0.2, 0) as long as the object is neither rotated nor scaled.
  child->setLocalPosition(glm::vec3(0, 0.2f, 0) - object()->position());
  if (!child->compareTag("Road")) child->setTag("Road");
}

void BezierSpline::GenerateRoadAlongCurrentTerrain(bool bRawPoints) {
  // The child is found by name, so generating again refills the same object instead of adding a
  // second one.
  eng::Object* child = object()->findChild(kRoadChild);
  const auto road = loadWorldMaterial("Materials/RoadMaterial");
  const auto pavement = loadWorldMaterial("Materials/PavementMaterial");
  if (!child) {
    child = object()->engine().createObject(kRoadChild);
    child->setStatic(true);
    child->addComponent<eng::MeshFilter>();
    child->addComponent<eng::MeshRenderer>()->setSharedMaterials({road, pavement});
    MeshObjectHooks::meshCollider(child, nullptr, false);
    child->setParent(object());
    keepRoadMeshInstanceAtZeroOfs();
  }

  const std::vector<glm::vec3> path = roadPath(bRawPoints);
  const int n = static_cast<int>(path.size());
  std::vector<RoadFrame> frames(static_cast<size_t>(n));
  const float widths[2] = {walkRightSize, walkLeftSize};
  const float heights[2] = {walkRightHeight, walkLeftHeight};
  const bool walkways[2] = {walkRight, walkLeft};
  float traveled = 0.0f;
  // A direction needs the point before it, so frame 0 stays unfilled and the quads below start at
  // k = 2, joining frames 1 and 2. Paths of fewer than three points give no quads.
  for (int k = 1; k < n; ++k) {
    const glm::vec3 step = path[static_cast<size_t>(k)] - path[static_cast<size_t>(k - 1)];
    const glm::vec3 dir = eng::normalizeSafe(step);
    traveled += glm::length(step);
    RoadFrame& f = frames[static_cast<size_t>(k)];
    f.center = path[static_cast<size_t>(k)];
    f.traveled = traveled;
    const glm::vec3 sv = glm::cross(dir, kUp);
    for (size_t s = 0; s < 2; ++s) {
      // Index 0 is the road's edge and index 1 the walkway's outer edge. On level ground with a
      // radius of 4 and a width of 1.5 they lie 4 and 5.5 from the centre.
      f.side[s][0] = f.center + sv * mults[s] * roadRadius;
      f.side[s][1] = f.center + sv * mults[s] * (roadRadius + widths[s]);
      // Snapping gives each edge point its own terrain height; in other modes the edges keep the
      // height of the centre.
      if (snapMode == RoadSnapMode::SnapAllPoints) {
        for (int e = 0; e < 2; ++e) {
          f.side[s][static_cast<size_t>(e)] = HeightMods::projectPointOnTerrain(f.side[s][static_cast<size_t>(e)]);
          f.side[s][static_cast<size_t>(e)].y += upMargin;
        }
      }
      // The second coordinate grows by 1 for every 10 units of road, so at 35 units it is 3.5.
      f.tex[s] = {static_cast<float>(s), traveled / 10.0f};
    }
    f.center.y += 0.05f;
  }

  ProceduralGeneratorLibrary builder;
  builder.curSubmesh = 0;
  for (int k = 2; k < n; ++k) {
    const RoadFrame &a = frames[static_cast<size_t>(k - 1)], &b = frames[static_cast<size_t>(k)];
    builder.addQuadInv(a.side[0][0], a.side[1][0], b.side[1][0], b.side[0][0], a.tex[0], a.tex[1], b.tex[1],
                       b.tex[0]);
  }
  // Submesh order must match the material order: 0 is the road, 1 the pavement.
  builder.curSubmesh = 1;
  for (int k = 2; k < n; ++k) {
    const RoadFrame &a = frames[static_cast<size_t>(k - 1)], &b = frames[static_cast<size_t>(k)];
    for (size_t s = 0; s < 2; ++s) {
      if (!walkways[s]) continue;
      // Each walkway is a raised top with an outer and an inner wall. The walls start 1 below the
      // edge points, so they reach into uneven ground. The flag flips between the two sides, and
      // between outer and inner wall, because those faces look in opposite directions.
      const glm::vec3 hUp = kUp * heights[s];
      const glm::vec2 ta = a.tex[0], tb = a.tex[1], tc = b.tex[1], td = b.tex[0];
      builder.addQuad(s != 0, a.side[s][0] + hUp, a.side[s][1] + hUp, b.side[s][1] + hUp, b.side[s][0] + hUp, ta,
                      tb, tc, td);
      builder.addQuad(s == 0, a.side[s][1] - kUp, a.side[s][1] + hUp, b.side[s][1] + hUp, b.side[s][1] - kUp, ta,
                      tb, tc, td);
      builder.addQuad(s != 0, a.side[s][0] - kUp, a.side[s][0] + hUp, b.side[s][0] + hUp, b.side[s][0] - kUp, ta,
                      tb, tc, td);
    }
  }

  int index = 999999999;
  const auto splines = object()->engine().findObjectsOfType<BezierSpline>(true);
  for (size_t i = 0; i < splines.size(); ++i)
    if (splines[i] == this) index = static_cast<int>(i);
  const std::string name = "RoadMeshInstance_" + std::to_string(index) + "_" + randChar() + randChar();
  auto mesh = builder.generateZentaMesh(name);
  // Repeated for a child that already existed, as the road object may have moved since the last
  // run.
  keepRoadMeshInstanceAtZeroOfs();
  auto* renderer = child->getComponent<eng::MeshRenderer>();
  if (renderer) {
    // Without walkways submesh 1 gets no quads, so the pavement material is dropped.
    if (walkRight || walkLeft) renderer->setSharedMaterials({road, pavement});
    else renderer->setSharedMaterials({road});
  }
  if (auto* filter = child->getComponent<eng::MeshFilter>()) filter->setSharedMesh(mesh);
  MeshObjectHooks::meshCollider(child, mesh, false);
}

void BezierSpline::TestTerrainInteraction(HeightMod mod, bool bRawPoints) {
  std::vector<glm::vec3> path = bRawPoints ? points : GetSampled_Interval(1.0f);
  HeightMods::doTerrainInteraction(path, mod, modRadius);
}

void BezierSpline::snapTerrainToRoadRawPoints(float raMult) {
  // Works on a copy, so the spline's own points stay as they are. With modRadius 4 and raMult 2
  // the radius below is 12.
  std::vector<glm::vec3> path = points;
  HeightMods::doTerrainInteraction(path, HeightMod::MoveToGivePoint_FallofLinear, modRadius * 1.5f * raMult);
}

void BezierSpline::InstanceObjectsAlongSpline() {
  const std::vector<glm::vec3> sampled = GetSampled_Interval(1.0f);
  std::vector<glm::vec3> path = HeightMods::SamplesPath(sampled, static_cast<int>(sampled.size()));
  HeightMods::projectPathOnTerrain(path);
  // Measured after projection, so hills lengthen the path and can add objects.
  const float L = HeightMods::PathLen(path);
  eng::Engine& engine = object()->engine();
  int i = 0;
  for (ObjectAlongSpline* row : object()->getComponents<ObjectAlongSpline>()) {
    // The number advances for disabled rows too, so a group's name follows the component order.
    // Old groups are removed before the enabled check, so disabling a row clears its objects. The
    // removal must be immediate, or the loop would keep finding the same child.
    const std::string groupName = "ObjectAlongSpline" + std::to_string(i++);
    while (eng::Object* old = object()->findChild(groupName)) engine.destroyImmediate(old);
    if (!row->enabled()) continue;
    eng::Object* group = engine.createObject(groupName, object());
    group->setLocalPosition(glm::vec3(0.0f));
    group->setLocalRotation(eng::identityQuat());
    // Also guards the division below against a zero interval.
    if (row->interval <= 0.0f || !row->prefab) continue;
    // Objects stand in the middle of their intervals: a length of 25 with interval 10 gives two,
    // at 5 and 15.
    const int count = static_cast<int>(L / row->interval);
    for (int j = 0; j < count; ++j) {
      const float s = row->interval * static_cast<float>(j) + row->interval / 2.0f;
      const glm::vec3 p = HeightMods::SamplePath(path, s);
      // The first object looks ahead, as there may be no path half a unit behind it; the others
      // look back, so the last one does not sample past the end.
      const glm::vec3 dir = j == 0 ? eng::normalizeSafe(HeightMods::SamplePath(path, s + 0.5f) - p)
                                   : eng::normalizeSafe(p - HeightMods::SamplePath(path, s - 0.5f));
      const glm::vec3 sv = glm::cross(dir, kUp);
      // The copy faces across the road, and yawRotation turns it from there.
      glm::vec3 euler = eng::eulerFromQuat(eng::lookRotation(sv, kUp));
      euler.y += row->yawRotation;
      eng::Object* copy = engine.instantiate(row->prefab.get(), p + sv * row->sideDistance + kUp * row->upDistance,
                                             eng::quatFromEuler(euler), group);
      copy->setLocalScale(glm::vec3(row->scale));
    }
  }
}
