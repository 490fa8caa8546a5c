// Test tracks: two edge points walk forward step by step and record a
// cross-section after each step; the two polylines become a road surface
// with skirts down to y = -50.
#include "world/procedural_generator_library.h"

#include "engine/math.h"
#include "engine/random.h"

#include <algorithm>

using SingleTrack = ProceduralGeneratorLibrary::SingleTrack;

// Records a track as two parallel edge polylines and turns them into road geometry. The add
// functions change the heading or height and call saveStep, which stores a cross-section and moves
// both edges on. generateTrack then joins consecutive cross-sections, and the mesh functions
// combine one or more tracks into a single mesh.
SingleTrack::SingleTrack() { setupSpan(20.0f, glm::vec3(0.0f)); }

SingleTrack::SingleTrack(const glm::vec3& basePoint, float span) { setupSpan(span, basePoint); }

void SingleTrack::setupSpan(float span, const glm::vec3& basePoint) {
  // A span of 40 puts edge A at z - 20 and edge B at z + 20.
  atA = basePoint - glm::vec3(0, 0, span * 0.5f);
  atB = basePoint + glm::vec3(0, 0, span * 0.5f);
}

void SingleTrack::saveStep() {
  // Height comes from curH alone, so the y of the base point is replaced here and a change to curH
  // shows up at the next save.
  atA.y = atB.y = curH;
  verticesA.push_back(atA);
  verticesB.push_back(atB);
  // The step comes after recording, so the first section lies at the start point. Both edges move
  // by the same vector, which keeps the span constant even when the heading turns.
  atA += stepVec * stepSize;
  atB += stepVec * stepSize;
}

void SingleTrack::addStraight(int extraSteps) {
  saveStep();
  // Together with the save above this records extraSteps + 2 sections: addStraight(0) gives 2 and
  // addStraight(30) gives 32.
  for (int i = 0; i < std::max(extraSteps, 0) + 1; ++i) saveStep();
}

void SingleTrack::addChangeZ(float delta, int steps) {
  for (int i = 0; i < steps; ++i) {
    stepVec.z += delta / static_cast<float>(steps);
    // Normalising after each part of the turn keeps the step length from growing with the added z.
    stepVec = eng::normalizeSafe(stepVec);
    addStraight(0);
  }
}

void SingleTrack::addJaw(float h, int midExtraSteps) {
  saveStep();
  curH += h;
  saveStep();
  // With midExtraSteps = 0 the recorded heights are base, base + h, base + h, base, so each side
  // is a slope one step long.
  for (int i = 0; i < std::max(midExtraSteps, 0) + 1; ++i) saveStep();
  curH -= h;
  saveStep();
}

void SingleTrack::addUp(float deltaH) {
  saveStep();
  curH += deltaH;
  saveStep();
}

void SingleTrack::addMultiUp(int steps, float stepDeta) {
  for (int i = 0; i < steps; ++i) {
    saveStep();
    // Raised after saving, so the last rise becomes visible with the first section saved by
    // whatever follows.
    curH += stepDeta;
  }
}

void SingleTrack::addJaw(float, int, int, int) {}

void SingleTrack::createExampleTrack() {
  addStraight(30);
  addChangeZ(0.5f, 10);
  addJaw(2, 0);
  addStraight(0);
  addJaw(1, 5);
  addStraight(2);
  // A stair down and back up.
  saveStep();
  for (int i = 0; i < 3; ++i) {
    curH -= 1;
    // The first save makes the slope down and the second makes a flat tread at the new height.
    saveStep();
    saveStep();
  }
  curH += 1;
  saveStep();
  addStraight(3);
  for (int i = 0; i < 50; ++i) {
    const int n = eng::random().rangeInt(0, 100);
    if (n < 10) addChangeZ(1, 10);
    else if (n < 20) addChangeZ(-1, 10);
    else if (n < 30) addStraight(5);
    else if (n < 40) addJaw(1, 5);
    else if (n < 50) addStraight(10);
    else if (n < 70) {
      saveStep();
      // Nothing in this loop takes this rise back, so the track climbs by 5 whenever this case is
      // drawn.
      curH += 5;
      saveStep();
    } else addStraight(10);
  }
}

void SingleTrack::createExampleTrackRandomJaws() {
  addStraight(10);
  for (int i = 0; i < 100; ++i) {
    const int n = eng::random().rangeInt(0, 100);
    if (n < 20) {
      for (int s = 0; s < 4; ++s) {
        saveStep();
        curH += 1;
      }
    } else if (n < 40) {
      for (int s = 0; s < 4; ++s) {
        saveStep();
        curH -= 1;
      }
    } else {
      addStraight(10);
    }
  }
}

void ProceduralGeneratorLibrary::generateTrack(const SingleTrack& t) {
  auto low = [](glm::vec3 v) {
    v.y = -50.0f;
    return v;
  };
  // Starts at 1 because a quad needs two sections; a track with fewer adds nothing. saveStep fills
  // both lists together, so one index serves both.
  for (size_t i = 1; i < t.verticesA.size(); ++i) {
    const glm::vec3 a0 = t.verticesA[i - 1], a1 = t.verticesA[i];
    const glm::vec3 b0 = t.verticesB[i - 1], b1 = t.verticesB[i];
    addQuad(b0, b1, a1, a0);
    // Skirts end at a fixed world height, so they grow taller as the road climbs. The two ends of
    // the track stay open.
    addQuad(a0, a1, low(a1), low(a0));
    addQuad(low(b0), low(b1), b1, b0);
  }
}

std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshTrack_TestSingle(const glm::vec3& v) {
  clearMeshData();
  SingleTrack t(v, 40);
  t.createExampleTrack();
  generateTrack(t);
  return generateZentaMesh("TrackMesh");
}

std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshTrack_TestMulti(const glm::vec3& v) {
  clearMeshData();
  for (int i = 0; i < 4; ++i) {
    // The offset equals the span, so the four tracks lie edge to edge: the first covers z - 20 to
    // 20 and the second 20 to 60, relative to v. This track type makes no turns, so they stay side
    // by side.
    SingleTrack t(v + glm::vec3(0, 0, 40.0f * static_cast<float>(i)), 40);
    t.createExampleTrackRandomJaws();
    generateTrack(t);
  }
  return generateZentaMesh("TrackMesh");
}

eng::Object* ProceduralGeneratorLibrary::CreateTestTrack(const glm::vec3& v) {
  return createGameObjectForMeshAndColor(CreateMeshTrack_TestMulti(v), "TrackTest", {0, 1, 0, 1}, 8);
}
