#pragma once
// The garage: the small scene the main menu shows the player's model in.
// System_Garage loads it; its GarageController builds the presentation
// character (a copy of the model without physics or control, dancing in
// front of the menu camera, dressed from the stored looks) and rebuilds it
// when the character page asks for another model. The controller's statics
// also answer, for the whole game, which models are playable.

#include "characters/body/character_types.h"

#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <string>
#include <vector>

class Character;

class System_Garage : public ISystem {
  ENG_TYPE(System_Garage, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Garage>& b) { b.staticField("__group", &group); }
  static constexpr const char* kScene = "Additive_Garage_QX";
  static inline System_Garage* singleton = nullptr;

  std::string garageName;  // the scene it loaded

  void Load() override;
  void Unload() override;
};

class GarageController : public eng::Component {
  ENG_TYPE(GarageController, eng::Component)

 public:
  // The model the presentation character must show (the character page writes it).
  static inline CharacterType wantedChType = CharacterType::BopBop;
  // The first run's clothes reset is done for this run of the application.
  static inline bool wasFirstTimeSetup = false;

  eng::Handle<eng::Object> presentationChrSpawn;
  eng::Handle<Character> presentationChr;
  eng::Handle<eng::Object> presentationGO;
  CharacterType chType = CharacterType::BopBop;

  static std::vector<CharacterType> getAvailableModels();
  static CharacterType getDefaultCharacter() { return CharacterType::BopBop; }
  static CharacterType getRandomCharacterForTeamGame();
  static CharacterType parseCharacterName(const std::string& name);
  static bool isAllowedChar(CharacterType type);

  void onCreate() override;
  void onStart() override;
  void update() override;

  void setCharacterType(CharacterType type);
  void MakeDefaultCharacterCloth();
  void spawnPresentationChar();
  void internalSetPresentationCharacterLookFromPrefs();
  // Dresses a posed model in the stored looks: the blocky model and skin
  // colour, then legs, shirt and shoes with their colours and the skin colour.
  static void applyStoredLook(eng::Object& go);

 private:
  eng::Routine applyLookEachFrame(int frames);
};
