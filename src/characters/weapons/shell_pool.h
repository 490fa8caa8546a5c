#pragma once
// Spent shells: a pool of 100 inactive shell copies under "shellsParent",
// each with a rigid body, that hide themselves after their time-out. No shot
// takes shells today (a body's ejectShell does nothing); the pool is kept
// for weapons that will.

#include "engine/handle.h"
#include "engine/object.h"

#include <vector>

namespace eng {
class Rigidbody;
}

class MyShell : public eng::Component {
  ENG_TYPE(MyShell, eng::Component)

 public:
  eng::Handle<eng::Rigidbody> rb;
  float timeout = 0;  // seconds until it hides itself
  void update() override;
};

class MyShellPooler {
 public:
  static constexpr int kInitialShells = 100;
  // Makes the shells from the weapon table's shell template (none without one).
  MyShellPooler();
  // The first inactive shell, else a new one; none without a template.
  MyShell* getNextShell();
  MyShell* allocNextShell();
  std::vector<eng::Handle<MyShell>> shells;
};
