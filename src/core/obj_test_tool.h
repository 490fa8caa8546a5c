#pragma once
// Test_SmallArenaOBJLoad: a developer panel that loads a Wavefront OBJ model
// from a typed path into the scene (with mesh colliders when asked) and
// destroys it again. The panel is drawn only while the developer switch is on.

#include "engine/handle.h"
#include "engine/object.h"

#include <string>

class Test_SmallArenaOBJLoad : public eng::Component {
  ENG_TYPE(Test_SmallArenaOBJLoad, eng::Component)

 public:
  static constexpr const char* kNoFile = "File doesn't exist.";
  static constexpr const char* kNotLoaded = "File could not be loaded.";

  std::string objPath;
  std::string error;
  glm::vec3 posToLoad{629.0f, 25.2f, 484.9f};
  bool bAddCol = true;
  eng::Handle<eng::Object> loadedObject;

  // The panel: a path field under the label "Obj Path:", "Load File",
  // "Destroy File", and the error in a red box when there is one.
  void update() override;

  // "Load File": replaces the loaded model by the file's.
  void LoadFile();
  // "Destroy File": destroys the loaded model and clears the error.
  void DestroyFile();
};
