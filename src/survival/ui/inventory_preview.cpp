// The inventory preview character: spawned once through the characters
// manager, stripped of its body and controller, held in unarmed idle,
// turned to face the window's camera and dressed from the stored looks.
#include "survival/ui/inventory_preview.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_animator.h"
#include "characters/looks/full_body_skins.h"
#include "characters/looks/looks_keys.h"
#include "characters/spawn/characters_manager.h"
#include "characters/spawn/garage.h"
#include "core/simply_data.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/prefs.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/remap.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/graphic.h"
#include "engine/text.h"

#include <glm/gtc/constants.hpp>

// The camera draws into its target texture and the window's picture shows that same texture, so
// the preview appears in the window without any copying. If either of the two is absent, the
// picture is left as it was.
void InventoryPreview::onStart() {
  if (eng::ui::RawImage* picture = view.get())
    if (const eng::Camera* cam = camera.get()) picture->texture = cam->targetTexture;
}

// Keeps a copied window tied to its own picture and camera. The character handle is left out
// because spawn fills it at run time.
void InventoryPreview::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(view, map);
  eng::remapHandle(camera, map);
}

eng::Object* InventoryPreview::spawn(eng::Object* point) {
  CharactersManager* manager = CharactersManager::instance.get();
  if (!manager || !point) return nullptr;
  // 1. A stored model that no player can choose (or none stored) shows the default one.
  const int stored = eng::prefs().getInt(looks_keys::kModelId, 0);
  // The stored number may match no enumerator at all, so the cast value must pass isAllowedChar
  // before anything else uses it.
  CharacterType type = static_cast<CharacterType>(stored);
  if (!GarageController::isAllowedChar(type)) {
    eng::logWarning("Inventory preview: the stored model {} is not playable; the default model is shown", stored);
    type = GarageController::getDefaultCharacter();
  }
  eng::Engine& engine = object()->engine();
  eng::Object* go = manager->spawnCharacter(type, point->position(), false, false);
  Character* ch = go ? go->getComponent<Character>() : nullptr;
  if (!ch) return nullptr;
  // Later calls that dress the preview find the model through this handle, and do nothing while it
  // is empty.
  character = eng::Handle<eng::Object>(go);
  const int layer = eng::Layers::fromName(kLayer);
  if (layer >= 0) go->setLayerRecursively(layer);
  // The body kind has to be read now, since the Character that answers these questions is
  // destroyed further down. The bunny is recognised by its object name alone, in any letter case.
  const bool bunny = eng::toLower(go->name()).find("bunny") != std::string::npos;
  const bool wobbert = ch->isWobbert();
  auto* animator = go->getComponent<CharacterAnimator>();
  const bool plimbo = ch->isPlombos() || (animator && animator->charType == CharacterType::Plimbo);
  ch->removeRigidBodiesAndColliders();
  ch->enableAnimationOverride();
  if (animator) {
    animator->useStateOverride = true;
    animator->overrideState = CharacterState::UnarmedIdle;
    animator->overrideTorsoState = CharacterTorsoState::Unarmed;
    animator->bAllowHeadLook = false;
    animator->doNotFreezeAnimation = true;
  }
  ch->setBAllowHeadLook(false);
  // 2. The three small models wear the player's own full-body skin.
  float scale = 1;
  // The bunny keeps scale 1 even if another test also matches. A model matching both other tests
  // takes 0.22, as that branch comes first.
  if (!bunny && wobbert) scale = 0.22f;
  else if (!bunny && plimbo) scale = 0.32f;
  if (bunny || wobbert || plimbo) {
    // The skin comes from the live player and not from the preferences; with no player, the model
    // keeps the skin it was spawned with.
    const IPlayerCharacter* player = IPlayerCharacter::Singleton.get();
    if (const auto* skins = player ? player->object()->getComponent<CharacterFullBodySkins>() : nullptr)
      ch->SetSkin(skins->GetSkinId());
  }
  // Everything that needs the Character, from removing the bodies to setting the skin, must come
  // before this point. The steps below work on the object alone.
  engine.destroy(ch);
  if (auto* cc = go->getComponent<eng::CharacterController>()) engine.destroy(cc);
  // The scale, rotation and position that follow are relative to the point, so they are set after
  // the change of parent. They replace the placement given at the spawn.
  go->setParent(point, false);
  go->setLocalScale(glm::vec3(scale));
  // 3.
  go->setLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
  go->setLocalPosition(glm::vec3(0.0f));
  if (auto* addons = go->getComponent<CharacterAddons>()) addons->setupPlayerAddons();
  GarageController::applyStoredLook(*go);
  eng::logInfo("Inventory preview: {} at scale {}", characterTypeName(type), eng::formatGeneral(scale));
  return go;
}

void InventoryPreview::applyLookForFrames() {
  startRoutine(garageSetPresentationCharacterLookFromPrefs(), "garageSetPresentationCharacterLookFromPrefs");
  internalSetPresentationCharacterLookFromPrefs();
}

// Each pass looks the model up again through its handle, so the routine stays harmless if the
// preview is destroyed between two frames.
eng::Routine InventoryPreview::garageSetPresentationCharacterLookFromPrefs() {
  for (int i = 0; i < kLookFrames; ++i) {
    internalSetPresentationCharacterLookFromPrefs();
    co_await eng::nextFrame();
  }
}

void InventoryPreview::internalSetPresentationCharacterLookFromPrefs() {
  if (eng::Object* go = character.get()) GarageController::applyStoredLook(*go);
}
