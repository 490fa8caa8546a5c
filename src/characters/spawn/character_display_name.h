#pragma once
// The marker a model template may carry with the model's display name
// ("UnnamedOne" unless the template says); nothing in the game reads it.

#include "engine/object.h"

#include <string>

class CharacterDisplayName : public eng::Component {
  ENG_TYPE(CharacterDisplayName, eng::Component)

 public:
  static void describe(eng::TypeBuilder<CharacterDisplayName>& b) {
    b.field("displayName", &CharacterDisplayName::displayName);
  }
  std::string displayName = "UnnamedOne";
};
