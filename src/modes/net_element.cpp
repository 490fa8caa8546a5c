/*
 * Keeps the list of server-controlled elements and applies the server's changes to them. An
 * element enters the list once, by onStart or registerNetElementByID, and leaves it in onDestroy.
 */
#include "modes/net_element.h"

#include "modes/modes_hooks.h"

#include "engine/engine.h"

#include <algorithm>
#include <string>

void NetElement::describe(eng::TypeBuilder<NetElement>& b) { b.field("netElementID", &NetElement::netElementID); }

void NetElement::list() {
  if (listed_) return;
  listed_ = true;
  netElems.emplace_back(this);
}

void NetElement::onStart() { list(); }

void NetElement::onDestroy() {
  if (!listed_) return;
  listed_ = false;
  // Drops this element's entry and, in the same pass, entries whose handles are already empty.
  std::erase_if(netElems, [this](const eng::Handle<NetElement>& h) { return h.get() == this || !h; });
}

void NetElement::removeNullElements() {
  std::erase_if(netElems, [](const eng::Handle<NetElement>& h) {
    const NetElement* e = h.get();
    return !e || e->isDestroyed() || !e->object();
  });
}

NetElement* NetElement::getNetElementByID(int netID) {
  // Pruning first is what lets the loop use each handle without a test. If two elements share an
  // id, the one listed first wins.
  removeNullElements();
  for (const auto& h : netElems)
    if (h->netElementID == netID) return h.get();
  return nullptr;
}

NetElement* NetElement::registerNetElementByID(eng::Engine& engine, int netID) {
  if (NetElement* e = getNetElementByID(netID)) return e;
  eng::Object* o = engine.createObject("Element" + std::to_string(netID));
  auto* e = o->addComponent<NetElement>();
  e->netElementID = netID;
  // Listed now, not at onStart, so a second request for the same id finds this element and makes
  // no second object.
  e->list();
  return e;
}

NetElement* NetElement::registerNetElementByID(int netID) {
  return registerNetElementByID(eng::Engine::current(), netID);
}

void NetElement::setElementPosition(float x, float y, float z) { object()->setPosition({x, y, z}); }

void NetElement::setElementAngles(float x, float y, float z) { object()->setEulerAngles({x, y, z}); }

void NetElement::setElementScale(float x, float y, float z) { object()->setLocalScale({x, y, z}); }

void NetElement::setElementModel(int mod) {
  if (ModesNetHooks::addElementModelSetter) ModesNetHooks::addElementModelSetter(object(), mod);
}

void NetElement::onNetCommand(ElementParm) {}
