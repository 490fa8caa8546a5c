#pragma once
// The marker over a friend's head: after every frame's movement it sits
// 0.8 m above its owner's head bone at scale 0.4 while the local player
// exists and counts the owner as a friend; otherwise its scale is 0. It goes
// with its owner.

#include "engine/handle.h"
#include "engine/object.h"

class Character;

class FriendlyTag : public eng::Component {
  ENG_TYPE(FriendlyTag, eng::Component)

 public:
  eng::Handle<eng::Object> head;  // the owner's head bone
  eng::Handle<Character> owner;

  void lateUpdate() override;
};
