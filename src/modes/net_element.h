#pragma once
// NetElement: a scene element the game server moves, turns, scales, dresses
// with one of its models and commands, known by its numeric id. Elements list
// themselves when they start (or at once when made for an id the server
// named); lookups first drop the entries whose objects are gone.

#include "engine/handle.h"
#include "engine/object.h"

#include <vector>

namespace eng {
class Engine;
}

// The commands a server sends to an element.
enum class ElementParm : int {
  EP_Bad = 0,
  EP_MoveCommand_Open = 1,
  EP_MoveCommand_Close = 2,
};

class NetElement : public eng::Component {
  ENG_TYPE(NetElement, eng::Component)

 public:
  static void describe(eng::TypeBuilder<NetElement>& b);
  NetElement() = default;
  NetElement(const NetElement& other) : eng::Component(other), netElementID(other.netElementID) {}

  int netElementID = 0;

  // Every live element, in listing order.
  static inline std::vector<eng::Handle<NetElement>> netElems;

  // The first listed element with the id, or null; creates nothing.
  static NetElement* getNetElementByID(int netID);
  static void removeNullElements();
  // The element with the id; when none exists, a new object "Element<id>"
  // carrying one, listed at once.
  static NetElement* registerNetElementByID(eng::Engine& engine, int netID);
  static NetElement* registerNetElementByID(int netID);

  void setElementPosition(float x, float y, float z);
  // World rotation from Euler angles in degrees.
  void setElementAngles(float x, float y, float z);
  void setElementScale(float x, float y, float z);
  // Dresses the element with the server's model of that id (the network
  // client's model setter does the work).
  void setElementModel(int mod);

  // A server command; a plain element ignores every one.
  virtual void onNetCommand(ElementParm ec);

  void onStart() override;
  void onDestroy() override;

 private:
  void list();
  bool listed_ = false;
};
