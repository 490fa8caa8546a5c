#pragma once
// The marker a body model template carries: which CharacterType it is. The
// spawner matches it, and the body and the animator take the model's rules
// from it.

#include "characters/body/character_types.h"

#include "engine/object.h"

class CharacterTypeInfo : public eng::Component {
  ENG_TYPE(CharacterTypeInfo, eng::Component)

 public:
  CharacterType type = CharacterType::Default;
};

// Registers the body's component classes by name and their scene-file
// attributes (CharacterTypeInfo.type by name), so model files can use them.
void registerCharacterBodyTypes();
