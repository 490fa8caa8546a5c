// The tank marker's start-up: one level of detail for each tread piece
// below "left_chain" and "right_chai" (spelled as the models name them),
// and the marker's own helper mesh hidden for good.
#include "vehicles/tank_def.h"

#include "core/deep_child.h"

#include "engine/engine.h"
#include "engine/scene_data/lod_group.h"
#include "engine/scene_data/renderer.h"

void TankDef::onStart() {
  for (const char* name : {"right_chai", "left_chain"}) {
    eng::Object* treads = TransformDeepChildExtension::FindDeepChild(object(), name);
    if (!treads) continue;
    for (eng::Object* piece : treads->children()) {
      if (!piece->getComponent<eng::MeshRenderer>() || piece->getComponent<eng::LodGroup>()) continue;
      eng::Lod lod;
      lod.screenRelativeTransitionHeight = kTreadLodHeight;
      std::vector<eng::Renderer*> renderers;
      piece->getComponentsInChildren<eng::Renderer>(renderers, true);
      for (eng::Renderer* r : renderers) lod.renderers.emplace_back(r);
      piece->addComponent<eng::LodGroup>()->lods.push_back(std::move(lod));
    }
  }
  if (eng::MeshRenderer* own = object()->getComponent<eng::MeshRenderer>()) {
    own->setEnabled(false);
    object()->engine().destroy(own);
  }
}
