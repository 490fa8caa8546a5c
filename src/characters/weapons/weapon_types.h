#pragma once
// Makes the weapon classes known by name to scene files and scripts
// (assets/characters/weapons.xml builds the weapon table from them).

void registerWeaponTypes();

// The scene-file attributes of each class, called by registerWeaponTypes.
void registerWeaponAttributes();
void registerWeaponManagerAttributes();
void registerWeaponPartAttributes();
