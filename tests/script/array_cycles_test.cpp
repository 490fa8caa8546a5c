// Arrays that hold themselves, directly or through other arrays, are freed
// once nothing outside the arrays reaches them, and only then; the script
// manager collects them between frames.

#include "runtime_fixture.h"

#include "script/array_cycles.h"
#include "script/object_accessor.h"
#include "script/script_value.h"

namespace script_test {
namespace {

using namespace SVM;

ValueRef array(std::vector<ValueRef> elements = {}) { return ScriptValue::makeArray(std::move(elements)); }
void append(const ValueRef& to, const ValueRef& element) { to->valueGo->list().push_back(element); }

TEST(ArrayCycles, OnlyArraysNoOutsideReferenceReachesAreFreed) {
  const std::size_t before = arrayCycles::liveArrays();
  ValueRef shared = array({ScriptValue::makeFloat(7)});
  {
    // A self-holding array, and a pair holding each other that also holds
    // an array the test keeps.
    ValueRef self = array({ScriptValue::makeString("x")});
    append(self, self);
    ValueRef a = array();
    ValueRef b = array({a, shared});
    append(a, b);
    // A held array inside a cycle keeps the whole cycle.
    ValueRef kept = array();
    ValueRef partner = array({kept});
    append(kept, partner);
    ASSERT_EQ(arrayCycles::liveArrays(), before + 6);

    EXPECT_EQ(arrayCycles::collect(), 0u) << "every array is still held from outside";
    self = nullptr;
    a = nullptr;
    b = nullptr;
    ASSERT_EQ(arrayCycles::liveArrays(), before + 6) << "counts alone cannot free a cycle";
    EXPECT_EQ(arrayCycles::collect(), 3u);
    EXPECT_EQ(arrayCycles::liveArrays(), before + 3);
    ASSERT_EQ(kept->getArraySize(), 1);
    EXPECT_EQ(kept->getArrayElement(0)->getArrayElement(0), kept);
    kept = nullptr;
  }
  EXPECT_EQ(arrayCycles::collect(), 2u);
  ASSERT_EQ(shared->getArraySize(), 1);
  EXPECT_EQ(shared->getArrayElement(0)->getFloatValue(), 7.0f);
  shared = nullptr;
  EXPECT_EQ(arrayCycles::liveArrays(), before);
}

TEST(ArrayCycles, AnElementHeldOutsideStaysWithItsArraysWhenTheCycleGoes) {
  ValueRef element = array();
  {
    ValueRef cycle = array({element});
    append(cycle, cycle);
    append(element, cycle);  // the held element also reaches the cycle, so all of it stays
  }
  EXPECT_EQ(arrayCycles::collect(), 0u);
  element->valueGo->list().clear();  // now the cycle holds the element, not the other way round
  EXPECT_EQ(arrayCycles::collect(), 1u);
  EXPECT_EQ(element->getArraySize(), 0);
}

using ArrayCyclesInFrames = RuntimeTest;

TEST_F(ArrayCyclesInFrames, TheManagerFreesDroppedCyclesWithinASecondOfFrames) {
  manager();  // the scene's script manager runs from now on
  const std::size_t before = arrayCycles::liveArrays();
  {
    ValueRef self = array();
    append(self, self);
  }
  int frames = 0;
  while (arrayCycles::liveArrays() > before && frames < 120) {
    step();
    ++frames;
  }
  EXPECT_EQ(arrayCycles::liveArrays(), before);
  EXPECT_LE(frames, 61);
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Script arrays that only held one another freed: 1"));
}

}  // namespace
}  // namespace script_test
