#pragma once
// The script run time plus the few scene built-ins the movers, triggers and
// cinematics tests need, stepped at the physics rate (one fixed step a frame).

#include "runtime_fixture.h"

#include <string>
#include <vector>

namespace script_test {

class SceneScriptTest : public RuntimeTest {
 protected:
  SceneScriptTest();
  ~SceneScriptTest() override;

  static constexpr float kDt = 0.02f;
  void frame() { step(kDt); }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }

 private:
  std::vector<std::string> registered_;
};

}  // namespace script_test
