#pragma once
// NetPhysModelsManager: the templates of the physics objects the game server
// spawns, referred to by index. The network play scene gets one with three
// built-in stand-ins: 0 a 1 m crate, 1 a barrel, 2 a 0.5 m ball.

#include "engine/object.h"

#include <vector>

namespace eng {
class Engine;
}

namespace net {

class NetPhysModelsManager : public eng::Component {
  ENG_TYPE(NetPhysModelsManager, eng::Component)

 public:
  static inline NetPhysModelsManager* Singleton = nullptr;
  std::vector<eng::Handle<eng::Object>> prefabs;

  // None for a negative index, without a manager, or at or past the count.
  static eng::Object* getPrefabSave(int i);

  // A new object "NetPhysModels" in the active scene with the three stand-in templates.
  static NetPhysModelsManager* createWithStandIns(eng::Engine& engine);

  void onCreate() override { Singleton = this; }
  void onDestroy() override;
};

}  // namespace net
