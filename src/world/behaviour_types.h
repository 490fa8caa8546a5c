#pragma once
// Enters the world's small scene components in the type registry, so scene
// files can place them by name before any code has used them.

void registerWorldBehaviourTypes();
