/*
 * Keeps one dancing copy of the player's model on the garage's spawn point and dresses it from the
 * stored settings. Loading the service brings in the scene; the controller then checks the stored
 * model in onCreate, builds the body in onStart and rebuilds it in update whenever the static
 * wantedChType differs from chType. Building goes through CharactersManager, so that must exist
 * first, and the new body is then stripped of physics and control. The look is applied by finding
 * the body by its name, at once and again over the next frames.
 */
#include "characters/spawn/garage.h"

#include "characters/body/character.h"
#include "characters/looks/blocky_character.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_animator.h"
#include "characters/looks/character_clothes.h"
#include "characters/looks/looks_keys.h"
#include "characters/spawn/characters_manager.h"

#include "core/core.h"
#include "core/settings.h"
#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/lod_group.h"
#include "engine/text.h"

#include <array>

namespace {

constexpr std::array<CharacterType, 7> kPlayable{CharacterType::BopBop,     CharacterType::Gorunda,
                                                 CharacterType::Fimbolo,    CharacterType::Velisa,
                                                 CharacterType::BlockyBopo, CharacterType::BlockyFimbolo,
                                                 CharacterType::BlockyKaima};
constexpr const char* kPresentationName = "PresentationCharacter";
constexpr float kPresentationScale = 1.5f;
constexpr int kLookFrames = 10;

}  // namespace

// --- the service ------------------------------------------------------------------------------------------

void System_Garage::Load() {
  ISystem::Load();
  singleton = this;
  // The name is kept so that Unload takes out the same scene that was loaded here.
  garageName = kScene;
  Core::LoadScene(garageName, eng::LoadMode::Additive);
}

void System_Garage::Unload() {
  ISystem::Unload();
  Core::UnloadScene(garageName);
  // Cleared only by the service that holds it, so unloading an older one leaves a newer one in
  // place.
  if (singleton == this) singleton = nullptr;
}

// --- playable models -------------------------------------------------------------------------------------

std::vector<CharacterType> GarageController::getAvailableModels() { return {kPlayable.begin(), kPlayable.end()}; }

CharacterType GarageController::getRandomCharacterForTeamGame() {
  const std::vector<CharacterType> models = getAvailableModels();
  return models[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(models.size())))];
}

CharacterType GarageController::parseCharacterName(const std::string& name) {
  // Only the start of the name counts, in any case: "Bunny_02" gives Bunny. An unknown or empty
  // name gives RANDOM. The result is not checked against the playable list, so callers who need a
  // playable model ask isAllowedChar.
  const std::string n = eng::toLower(name);
  if (n.starts_with("wobb")) return CharacterType::Wobbert;
  if (n.starts_with("mesq") || n.starts_with("plimb")) return CharacterType::Plimbo;
  if (n.starts_with("bunny")) return CharacterType::Bunny;
  if (n.starts_with("queen")) return CharacterType::Queen;
  if (n.starts_with("gribo")) return CharacterType::FrogMan;
  return CharacterType::RANDOM;
}

bool GarageController::isAllowedChar(CharacterType type) {
  for (CharacterType t : kPlayable)
    if (t == type) return true;
  return false;
}

// --- the controller ----------------------------------------------------------------------------------------

void GarageController::onCreate() {
  using namespace looks_keys;
  // 1.
  if (System_SimplyData::GetInt(kWasModelIdSet) == 0) System_SimplyData::SetInt(kWasModelIdSet, 1);
  // 2.
  const int stored = System_SimplyData::GetInt(kModelId);
  wantedChType = static_cast<CharacterType>(stored);
  // The stored number is cast unchecked, so any value can arrive here; whatever is not in the
  // playable list is replaced. A stored 0 is replaced without a warning.
  if (!isAllowedChar(wantedChType)) {
    if (stored != 0) eng::logWarning("Garage: the stored model {} is not one of the playable ones; 21 is stored", stored);
    wantedChType = getDefaultCharacter();
    // Written back because spawnCharacter reads the same key when asked for the player's own
    // model, and both should agree.
    System_SimplyData::SetInt(kModelId, static_cast<int>(wantedChType));
  }
  // 3.
  chType = wantedChType;
}

void GarageController::onStart() {
  // A body may already be there if setCharacterType was called earlier, and a second build would
  // only throw it away.
  if (!presentationGO) spawnPresentationChar();
}

void GarageController::update() {
  if (wantedChType == chType) return;
  // Set before building, because the build reads chType. It also means a build that fails is not
  // repeated every frame; the next try comes with the next change of model.
  chType = wantedChType;
  eng::logInfo("wantedChType={}", characterTypeName(chType));
  spawnPresentationChar();
}

void GarageController::setCharacterType(CharacterType type) {
  // Both values are set so that the next update sees no difference and does not build the same
  // body again.
  chType = type;
  wantedChType = type;
  spawnPresentationChar();
}

void GarageController::MakeDefaultCharacterCloth() {
  Character* ch = presentationChr.get();
  auto* clothes = ch ? ch->getComponent<CharacterClothes>() : nullptr;
  if (!clothes) return;
  clothes->setLegs(3);
  clothes->setShirt(1);
}

void GarageController::spawnPresentationChar() {
  // 1.
  CharactersManager* manager = CharactersManager::instance.get();
  eng::Object* spawn = presentationChrSpawn.get();
  if (!manager || !spawn) {
    eng::logWarning("Garage: no {}; the presentation character is not built", manager ? "spawn point" : "characters manager");
    return;
  }
  eng::Engine& engine = object()->engine();
  // 2.
  if (eng::Object* old = presentationGO.get()) {
    // Destruction waits for the end of the frame, so the old body is hidden and taken off the
    // spawn point first; otherwise both would stand there for the rest of this frame.
    old->setActive(false);
    old->setParent(nullptr);
    engine.destroy(old);
  }
  presentationGO.reset();
  presentationChr.reset();
  // 3.
  eng::Object* go = manager->spawnCharacter(chType, spawn->position(), false, false);
  // The body was asked for as not the local player's, since the spawner refuses that one in the
  // main menu. If no body comes back, both handles stay empty.
  Character* ch = go ? go->getComponent<Character>() : nullptr;
  if (!ch) return;
  presentationChr = ch;
  presentationGO = go;
  // Read before the body is parented, so the enlargement below starts from the model's own scale:
  // 1 becomes 1.5, and 0.8 becomes 1.2.
  const glm::vec3 scale = go->localScale();
  // 4.
  go->setActive(true);
  std::vector<eng::LodGroup*> lods;
  // The true includes inactive children, so hidden parts are also held at their most detailed
  // level.
  go->getComponentsInChildren(lods, true);
  for (eng::LodGroup* lod : lods) {
    lod->forceLod(0);
    eng::logInfo("lodcomp={}", lod->object()->name());
  }
  // 5. The components go at the end of the frame, so the steps below still reach the body.
  ch->removeRigidBodiesAndColliders();
  engine.destroy(ch);
  if (auto* cc = go->getComponent<eng::CharacterController>()) engine.destroy(cc);
  // 6.
  ch->enableAnimationOverride();
  // The override is switched on before the state is set, so that Dance is not replaced by a state
  // worked out from movement.
  if (auto* animator = go->getComponent<CharacterAnimator>()) animator->useStateOverride = true;
  ch->setAnimation(CharacterState::Dance);
  ch->setBAllowHeadLook(false);
  // 7.
  go->setParent(spawn, false);
  // The spawn point is now the parent, so scale, turn and position are all relative to it: the
  // body stands exactly on the point, turned half a circle from its direction.
  go->setLocalScale(scale * kPresentationScale);
  go->setEulerAngles({0, 180, 0});
  go->setLocalPosition(glm::vec3(0.0f));
  // 8.
  if (System_Settings::is1Play && !wasFirstTimeSetup) {
    // Runs before the look is read from the same keys further down, so the first body already
    // shows the reset clothes. The flag is static, so a rebuild or a reloaded garage does not wipe
    // what the player has chosen since.
    for (const char* key : {looks_keys::kClothShirt, looks_keys::kClothShoes, looks_keys::kClothLegs})
      System_SimplyData::SetInt(key, -1);
    wasFirstTimeSetup = true;
  }
  // 9. - 11.
  ch->SetSkin(100);
  // The name is what internalSetPresentationCharacterLookFromPrefs searches for, so it must be set
  // before the look is applied.
  go->setName(kPresentationName);
  if (auto* addons = go->getComponent<CharacterAddons>()) addons->setupPlayerAddons();
  // 12.
  startRoutine(applyLookEachFrame(kLookFrames), "applyLookEachFrame");
  // Dresses the body in this frame too, without depending on when the routine takes its first
  // step.
  internalSetPresentationCharacterLookFromPrefs();
  eng::logInfo("Garage: {} dances as the presentation character", characterTypeName(chType));
}

eng::Routine GarageController::applyLookEachFrame(int frames) {
  // Each pass searches for the body again instead of holding a pointer, so a rebuild in the middle
  // is harmless. Two routines running together also agree, as both apply the same stored values.
  for (int i = 0; i < frames; ++i) {
    internalSetPresentationCharacterLookFromPrefs();
    co_await eng::nextFrame();
  }
}

void GarageController::internalSetPresentationCharacterLookFromPrefs() {
  // 1.
  eng::Object* go = object()->engine().find(kPresentationName);
  if (go) applyStoredLook(*go);
}

void GarageController::applyStoredLook(eng::Object& go) {
  using namespace looks_keys;
  // 2.
  if (auto* blocky = go.getComponent<BlockyCharacter>()) blocky->setModelAndSkinColorFromPrefs();
  // 3.
  auto* clothes = go.getComponent<CharacterClothes>();
  // A model without separate clothes is finished after the blocky step.
  if (!clothes) return;
  clothes->setLegs(System_SimplyData::GetInt(kClothLegs));
  clothes->setShirt(System_SimplyData::GetInt(kClothShirt));
  clothes->setShoes(System_SimplyData::GetInt(kClothShoes));
  clothes->SetSkinColor(System_Main::SkinColorIdToColor(System_SimplyData::GetInt(kSkinColorId)));
  clothes->setLegsColor(System_Main::ClothColorIdToColor(System_SimplyData::GetInt(kClothLegsColorId)));
  clothes->setShirtColor(System_Main::ClothColorIdToColor(System_SimplyData::GetInt(kClothShirtColorId)));
  clothes->setShoesColor(System_Main::ClothColorIdToColor(System_SimplyData::GetInt(kClothShoesColorId)));
}
