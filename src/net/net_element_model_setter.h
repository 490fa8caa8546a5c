#pragma once
// NetElementModelSetter: put on an element the server dressed with one of its
// models. It asks the game client for the model each frame until it exists,
// waits until it is ready, places a copy on the element with an identity
// local pose and removes itself.

#include "engine/object.h"

#include <cstdint>

namespace net {

class NetModel;

class NetElementModelSetter : public eng::Component {
  ENG_TYPE(NetElementModelSetter, eng::Component)

 public:
  int32_t modelIndex = 0;
  eng::Handle<NetModel> model;

  void update() override;
};

}  // namespace net
