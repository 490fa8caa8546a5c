#pragma once
// The survival stations on real constructions: the local player with empty
// hands, the item manager with its templates (so cooked food is shown), a
// station placed by its construction type, its record written to bytes and
// read back, and a network game switched on for a test.

#include "building_fixture.h"

#include "survival/save_stream.h"

namespace survival_test {

class StationsTest : public BuildingTest {
 protected:
  StationsTest() {
    itemManager();
    player({-30, 0.1f, -30});
    frames(2);
  }
  ~StationsTest() override { RunningGame::netState = 0; }

  // The station component of a new construction of the type, started.
  template <class T>
  T& station(ItemType construction, const glm::vec3& at = glm::vec3(0.0f)) {
    eng::Object* o = constructing().instantiateConstructable(construction, at, glm::vec3(0.0f));
    EXPECT_NE(o, nullptr);
    frame();
    return *o->getComponent<T>();
  }
  template <class T>
  static std::vector<uint8_t> recordOf(const T& s) {
    SaveWriter w;
    s.writeTo(w);
    return w.bytes();
  }
  template <class T>
  static bool readInto(T& s, const std::vector<uint8_t>& bytes, int version = 4) {
    SaveReader r(bytes);
    return s.readFrom(r, version);
  }
  static bool shown(const eng::Object* root, const char* child) {
    const eng::Object* c = root->findChild(child);
    return c && c->activeSelf();
  }
  void give(ItemType t, int n) { inventory().addItem(t, n, true, true); }
  int count(ItemType t) { return inventory().getItemCount(t); }
};

}  // namespace survival_test
