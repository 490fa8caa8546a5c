#pragma once
// Class names given by scripts, resolved through the engine's type registry:
// the game's own classes by their class names, the platform's component
// kinds by their short names ("Rigidbody", "BoxCollider", "Image").
// Names are case-sensitive.

#include "engine/types.h"

#include <string_view>

struct GetTypeHelper {
  // The class of that name, or null.
  static const eng::TypeInfo* GetType(std::string_view name);
};
