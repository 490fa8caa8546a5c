// Objects of other editions and the components that wait for the fixed switch.
#include "core/edition_components.h"
#include "core/main_objective_state.h"

#include "engine/engine.h"
#include "engine/scene_data/audio.h"

#include <gtest/gtest.h>

TEST(GameSpecificObjectTest, OnlyObjectsNamingThisEditionSurviveTheirSceneStart) {
  struct Case {
    int onlyForType;
    ProjectType secondType;
    bool survives;
  };
  // An object survives when either field names this edition. Neither the defaults nor two foreign
  // editions are enough.
  const std::vector<Case> cases = {
      {0, ProjectType::NotSet, false},   // both fields left at their defaults
      {30, ProjectType::NotSet, true},   // this edition first
      {0, ProjectType::Bopbop, true},    // this edition second
      {12, ProjectType::NotSet, false},  // another edition only
      {31, ProjectType{5}, false},
  };
  eng::Engine engine;
  std::vector<eng::Handle<eng::Object>> objects;
  for (const Case& c : cases) {
    eng::Object* o = engine.createObject("Marked");
    auto* marker = o->addComponent<GameSpecificObject>();
    // The cast from a plain number allows values for which the test names no enumerator.
    marker->onlyForType = ProjectType{c.onlyForType};
    marker->secondType = c.secondType;
    // Handles are kept instead of pointers, because some of the objects are gone when the results
    // are read.
    objects.emplace_back(o);
  }
  engine.step(1.0f / 60);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(static_cast<bool>(objects[i]), cases[i].survives) << "case " << i;
}

TEST(CheckMissionCompleteTest, ChildrenStayAsTheSceneLeftThemUntilTheFixedSwitchIsSet) {
  eng::Engine engine;
  eng::Object* parent = engine.createObject("Parent");
  eng::Object* child = engine.createObject("Child", parent);
  child->setActive(false);
  parent->addComponent<CheckMissionCompleteForAllChilds>();
  // 120 steps are two seconds, enough for several of the half-second tests to run with the switch
  // off.
  for (int i = 0; i < 120; ++i) engine.step(1.0f / 60);
  EXPECT_FALSE(child->activeSelf()) << "the switch is never set in this build";

  MainObjectiveState::bMissionCompleteFIXED = true;
  // 31 steps last about 0.517 s, just over one interval, so a test falls within them wherever the
  // wait stood.
  for (int i = 0; i < 31; ++i) engine.step(1.0f / 60);  // the next test comes within 0.5 s
  // The switch is static, so it is reset before the checks and can't leak into other tests.
  MainObjectiveState::bMissionCompleteFIXED = false;
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(engine.routineCount(), 0u) << "it stops testing once it acted";
}

TEST(CheckMissionCompleteTest, UnmutesTheSourceOnItsObjectOnceTheFixedSwitchIsSet) {
  eng::Engine engine;
  eng::Object* o = engine.createObject("Music");
  auto* source = o->addComponent<eng::AudioSource>();
  source->mute = true;
  o->addComponent<CheckMissionComplete>();
  // A full second with the switch off shows that the source isn't unmuted merely by time passing.
  for (int i = 0; i < 60; ++i) engine.step(1.0f / 60);
  EXPECT_TRUE(source->mute);
  MainObjectiveState::bMissionCompleteFIXED = true;
  for (int i = 0; i < 31; ++i) engine.step(1.0f / 60);
  MainObjectiveState::bMissionCompleteFIXED = false;
  EXPECT_FALSE(source->mute);
}
