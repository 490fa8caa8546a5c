// The cloud field: placement with a seeded generator, the height rules, the
// settings that rebuild the pool, drift and streaming out, clouds coming back
// after all of them streamed out, and the tint.
#include "world_services_fixture.h"

#include "engine/random.h"

#include <algorithm>

using namespace world_test;

namespace {

// A test sets its map, mode, camera or settings first and then calls start(). Clouds are switched
// on here so that the load already finds them enabled.
class Clouds : public WorldServices {
 protected:
  Clouds() { settings().SetClouds(1); }

  // Dereferences the search result unchecked, so System_Clouds must be loaded. Searching on each
  // call keeps it right after an unload and reload.
  CloudsGen& field() { return *engine.findObjectOfType<CloudsGen>(); }
  // Returns raw pointers in pool order; they go stale once the pool is rebuilt or the system
  // unloaded.
  std::vector<eng::Object*> active() {
    std::vector<eng::Object*> out;
    for (const auto& h : field().clouds)
      if (h && h->activeSelf()) out.push_back(h.get());
    return out;
  }
  std::vector<glm::vec3> positions() {
    std::vector<glm::vec3> out;
    for (eng::Object* c : active()) out.push_back(c->position());
    return out;
  }
  // Loads the field and runs its first placement pass with a fixed seed.
  void start(uint32_t seed = 7) {
    // Seeding has to come before the load, because the load already draws the first positions.
    eng::random().seed(seed);
    load("System_Clouds");
  }
  static float horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
  }
};

}  // namespace

TEST_F(Clouds, TheFirstPassPlacesTheWholePoolNearTheCameraKeptApart) {
  cam->setPosition({300, 20, -120});
  start();
  CloudsGen& gen = field();
  ASSERT_EQ(gen.clouds.size(), 15u);
  EXPECT_FLOAT_EQ(gen.streamInDist, AutoCameraUpdater::getCameraFarClip() + 75);
  EXPECT_FLOAT_EQ(gen.streamOutDist, gen.streamInDist + 225);
  EXPECT_FALSE(gen.enableStreamInHack);
  const auto clouds = active();
  // A candidate too close to another cloud may be left out, so fewer than 15 active clouds are
  // accepted.
  EXPECT_GE(clouds.size(), 10u) << "most candidates keep clear of 75 m";
  for (size_t i = 0; i < clouds.size(); ++i) {
    const glm::vec3 p = clouds[i]->position();
    // The first pass fills the near sky: with a far clip of 925, streamOutDist is 1225 and the
    // limit is 0.45 * 1225 = 551 m, plus 1 m of slack.
    EXPECT_LE(horizontal(p, cam->position()), 0.9f * 0.5f * gen.streamOutDist + 1);
    EXPECT_GE(p.y, 80.0f);
    EXPECT_LE(p.y, 120.0f + 1);
    EXPECT_GE(clouds[i]->localScale().x, 50.0f);
    EXPECT_LE(clouds[i]->localScale().x, 75.0f);
    EXPECT_EQ(clouds[i]->parent(), gen.container.get());
    for (size_t j = 0; j < i; ++j) EXPECT_GE(glm::distance(p, clouds[j]->position()), 75.0f - 1);
  }
}

TEST_F(Clouds, TheSameSeedPlacesTheSameSky) {
  start(1234);
  const auto first = positions();
  Core::UnloadSystem<System_Clouds>();
  start(1234);
  EXPECT_EQ(positions(), first);
  Core::UnloadSystem<System_Clouds>();
  // Another seed must change the sky; otherwise the equality above would also hold for a placement
  // that ignored the generator.
  start(99);
  EXPECT_NE(positions(), first);
}

TEST_F(Clouds, HeightFollowsTheMapAndTheMode) {
  struct Case {
    const char* map;
    AIGameMode mode;
    float height;
  };
  const Case cases[] = {
      {"FirstIsland", AIGameMode::Deathmatch, 100},  {"FirstIsland", AIGameMode::TankAttack, 150},
      {"WorldTest", AIGameMode::Deathmatch, 300},    {"WorldTest", AIGameMode::TankAttack, 300},
      {"VelmorCastle", AIGameMode::Deathmatch, 150}, {"VelmorCastle2", AIGameMode::Deathmatch, 150},
      {"VelmorCastle3", AIGameMode::Deathmatch, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    // Map and mode are set before start(), since the height is checked straight after the load.
    Scene_Play::requestedMapName = c.map;
    Scene_Play::prefs_singleplayer_gamemode_id = c.mode;
    start();
    EXPECT_FLOAT_EQ(field().height, c.height);
    for (const glm::vec3& p : positions()) {
      EXPECT_GE(p.y, c.height - 20);
      EXPECT_LE(p.y, c.height + 21);
    }
    Core::UnloadSystem<System_Clouds>();
  }
}

TEST_F(Clouds, TheCloudsSettingAndTheDrawDistanceRebuildThePool) {
  settings().SetClouds(0);
  start();
  EXPECT_TRUE(field().clouds.empty());
  EXPECT_FALSE(field().cloudsEnabled);
  frame();  // switched off: nothing streams

  settings().SetClouds(1);
  EXPECT_EQ(field().clouds.size(), 15u);
  EXPECT_TRUE(active().empty()) << "placed in the next frame";
  frame();
  EXPECT_FALSE(active().empty());
  const auto placed = positions();
  // A handle, unlike a raw pointer, can still be asked whether its object lives after the rebuild.
  const eng::Handle<eng::Object> firstCloud = field().clouds.front();

  settings().SetDrawDistance(settings().GetDrawDistance());  // the same ring: the pool stays
  EXPECT_EQ(field().clouds.front().get(), firstCloud.get());

  settings().SetDrawDistance(settings().GetDrawDistance() + 0.25f);
  EXPECT_FALSE(firstCloud.alive()) << "every cloud is made anew";
  EXPECT_EQ(field().clouds.size(), 15u);
  EXPECT_FLOAT_EQ(field().streamInDist, AutoCameraUpdater::getCameraFarClip() + 75);
  EXPECT_TRUE(field().enableStreamInHack);
  frame();
  EXPECT_FALSE(active().empty());
  EXPECT_NE(positions(), placed);

  settings().SetClouds(0);
  EXPECT_TRUE(field().clouds.empty());
  int left = 0;
  // Counts by name over the whole engine, because an empty pool list alone would not show that the
  // objects are gone.
  engine.forEachObject([&](eng::Object* o) { left += o->name() == "Cloud(Clone)"; });
  EXPECT_EQ(left, 0);
}

TEST_F(Clouds, ActiveCloudsDriftWithTheWind) {
  start();
  eng::Object* cloud = active().front();
  const glm::vec3 before = cloud->position();
  frame(0.2f);
  // 0.3 m in 0.2 s is a wind of 1.5 m/s along both x and z.
  EXPECT_NEAR(cloud->position().x, before.x + 0.3f, 1e-3f);
  EXPECT_NEAR(cloud->position().y, before.y, 1e-3f);
  EXPECT_NEAR(cloud->position().z, before.z + 0.3f, 1e-3f);
}

TEST_F(Clouds, CloudsReturnAfterEveryOneStreamedOut) {
  start();
  ASSERT_FALSE(active().empty());
  const float far = field().streamOutDist + 500;
  cam->setPosition({far, 0, far});
  frame();
  // Every cloud was switched off this frame; the refill is placed in the far
  // ring around the camera instead of leaving the sky empty for good.
  const auto back = active();
  ASSERT_FALSE(back.empty());
  for (eng::Object* c : back) {
    const float d = horizontal(c->position(), cam->position());
    // The refill ring is narrow: with streamInDist 1000 and streamOutDist 1225 it runs from 1000
    // to 0.9 * 1225 = 1102.5 m, each end with 1 m of slack.
    EXPECT_GE(d, field().streamInDist - 1);
    EXPECT_LE(d, 0.9f * field().streamOutDist + 1);
  }
  EXPECT_TRUE(field().isAnyActiveCloud);
}

TEST_F(Clouds, IsAnyCloudNearPointCountsOnlyActiveCloudsWithinTheSpacing) {
  start();
  eng::Object* cloud = active().front();
  const glm::vec3 p = cloud->position();
  EXPECT_TRUE(field().IsAnyCloudNearPoint(p + glm::vec3(0, 74, 0)));
  cloud->setActive(false);
  // Another cloud can be near the raised point though it keeps its spacing: one 64 m aside and 40
  // m higher is 75.5 m from the cloud but 72.5 m from the point. The expected answer is therefore
  // computed, not assumed false.
  const bool otherNear = std::any_of(field().clouds.begin(), field().clouds.end(), [&](const auto& h) {
    return h->activeSelf() && glm::distance(h->position(), p + glm::vec3(0, 74, 0)) < 75;
  });
  EXPECT_EQ(field().IsAnyCloudNearPoint(p + glm::vec3(0, 74, 0)), otherNear);
}

TEST_F(Clouds, TheSkyTintsTheCloudsOutsideTheMenu) {
  start();
  EXPECT_EQ(field().cloudsMat->getColor("_Col"), glm::vec4(1, 1, 1, 1)) << "no sky: white";
  load("System_TimeOfDay");
  // The clock is stopped so that the frame below leaves the hour at exactly 21 for the colour
  // comparison.
  System_TimeOfDay::singleton->tod->timeRuns = false;
  System_TimeOfDay::singleton->SetTime(21);
  frame();
  EXPECT_EQ(field().cloudsMat->getColor("_Col"), eng::Sky::ambientSkyColorAt(21));

  // Only the scene changes here, so the return to white comes from entering the menu.
  ASSERT_TRUE(activateMenuScene());
  frame();
  EXPECT_EQ(field().cloudsMat->getColor("_Col"), glm::vec4(1, 1, 1, 1));
}
