#pragma once
// The map features of the arena, attack and tank modes (networked elements,
// gates, flags, the front line, target zones, goal points, the rescue
// helicopter): their types entered in the registry and the calls of other
// layers they answer.

// Enters the types and installs the hooks; called by declareModesServices.
void declareMapFeatures();
// Empties those hooks and the features' registries (tests).
void resetMapFeatures();
