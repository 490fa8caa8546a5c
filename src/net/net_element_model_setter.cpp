// The element's model setter: waits for the game client's model of its id,
// then places one copy under the element and leaves.
#include "net/net_element_model_setter.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "net/net_game.h"
#include "net/net_model.h"

namespace net {

void NetElementModelSetter::update() {
  if (!model.alive()) {
    model = NetGame::exists() ? NetGame::Singleton().findModelForID(modelIndex) : nullptr;
    return;
  }
  if (!model->isReady()) return;
  eng::Object* copy = model->instantiateModel();
  if (copy) {
    copy->setParent(object(), false);
    copy->setLocalPosition(glm::vec3(0.0f));
    copy->setLocalRotation(glm::quat(1, 0, 0, 0));
    copy->setLocalScale(glm::vec3(1.0f));
    copy->setActive(true);
    eng::logInfo("{} shows model {}", object()->name(), modelIndex);
  }
  setEnabled(false);
  eng::Engine::current().destroy(this);
}

}  // namespace net
