#include "modes/map_features.h"

#include "modes/net_element.h"

#include "characters/body/character_hooks.h"

#include "engine/types.h"

void declareMapFeatures() {
  eng::typeOf<NetElement>();

  CharacterNetHooks::netElementIdOf = [](eng::Object* o) {
    const NetElement* e = o ? o->getComponent<NetElement>() : nullptr;
    return e ? e->netElementID : -1;
  };
}

void resetMapFeatures() {
  CharacterNetHooks::netElementIdOf = nullptr;
  NetElement::netElems.clear();
}
