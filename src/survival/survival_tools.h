#pragma once
// The survival working of three held tools, fitted onto the weapon table's
// templates when the weapons' scene loads: the fishing rod gets its rod
// logic, tip ("EndPos"), line and a small float; the harpoon's "Hook" (else
// a small box) the grappling-hook logic and its rope; the torch its fire.

class WeaponManager;

// Idempotent: a template that already has the part keeps it.
void fitSurvivalTools(WeaponManager& weapons);
