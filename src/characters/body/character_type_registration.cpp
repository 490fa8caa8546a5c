// Makes the body's component classes known by name to scene files and
// scripts, and reads CharacterTypeInfo.type by its name ("BopBop").
#include "characters/body/character.h"
#include "characters/body/character_hide_after_time.h"
#include "characters/body/character_input.h"
#include "characters/body/controller_contacts.h"
#include "characters/body/character_type_info.h"
#include "characters/body/friendly_tag.h"
#include "characters/body/parachute_fall.h"

#include "engine/scene_file/attributes.h"
#include "engine/scene_file/scene_data_attributes.h"

// May be called from several places: the work sits in the initialiser of a function-local static,
// which the language runs once, on the first call, even with several threads.
void registerCharacterBodyTypes() {
  static const bool done = [] {
    eng::scene_file::registerSceneDataAttributes();
    eng::typeOf<Character>();
    eng::typeOf<CharacterInput>();
    eng::typeOf<FriendlyTag>();
    eng::typeOf<CharacterHideAftertime>();
    eng::typeOf<ParachuteFallWithoutPlayer>();
    eng::typeOf<CharacterPlatformsSupport>();
    eng::typeOf<CharacterPushing>();
    // The attribute reads its value through the table from characterTypeNames(), so a model type
    // added to the enumeration needs an entry there before scene files can name it.
    eng::scene_file::addAttribute(eng::typeOf<CharacterTypeInfo>(),
                                  eng::scene_file::enumAttribute<CharacterTypeInfo>("type", &CharacterTypeInfo::type,
                                                                                    characterTypeNames()));
    return true;
  }();
  (void)done;
}
