#pragma once
// The built-in characters content: the characters scene (the seven playable
// models, the parachute and friend tag, the characters manager and the audio
// manager: assets/characters/characters_system.xml with its controller
// character_controller.xml) and the garage scene (assets/characters/garage.xml).

namespace eng {
class Engine;
}
class CharactersManager;

namespace builtin_characters {
// Registers the look, spawn and garage classes and their scene-file attributes.
void registerTypes();
// Makes "Additive_CharactersSystem_QX" and "Additive_Garage_QX" loadable.
void registerScenes(eng::Engine& engine);
// The engine's characters manager: the one there is, else the characters
// scene's objects made now in the active scene. None (logged) when the file cannot be read.
CharactersManager* ensureManager(eng::Engine& engine);
// The looks' part of the characters services (declareCharacterServices): the
// garage service takes its stand-in's place, gates sound through the
// character audio.
void declareServices();
}  // namespace builtin_characters
