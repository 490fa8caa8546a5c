/*
 * Turns a character type and a position into a finished body: it picks a template, copies it
 * inactive, places it and adds the components for control, sound and animation. The local player's
 * body also gets a capsule, a navigation obstacle and, if the scene has none, a camera; other
 * bodies get a friend tag instead. The manager publishes itself through a static handle between
 * onCreate and onDestroy, and callers reach it there. The templates and the animation controller
 * must be filled in before the first spawn.
 */
#include "characters/spawn/characters_manager.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/body/character_type_info.h"
#include "characters/body/controller_contacts.h"
#include "characters/body/figure.h"
#include "characters/body/friendly_tag.h"
#include "characters/looks/character_animator.h"
#include "characters/looks/character_audio.h"
#include "characters/looks/looks_keys.h"
#include "characters/spawn/spawn_hooks.h"

#include "core/deep_child.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "core/settings_appliers.h"
#include "core/simply_data.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/animator.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/remap.h"
#include "engine/scene_data/shader.h"

#include <cmath>

void CharactersManager::describe(eng::TypeBuilder<CharactersManager>&) {}

void CharactersManager::onCreate() { instance = this; }

void CharactersManager::onDestroy() {
  // A manager created later may already have taken the handle, so only the current holder clears
  // it.
  if (instance.get() == this) instance.reset();
}

int CharactersManager::templateIndexFor(CharacterType chType) const {
  // The starting value is what a type without a template gets: slot 4 when there are at least five
  // templates, else slot 0. Plimbo always starts from 0. If two templates carry the same type, the
  // later one wins.
  int index = chType != CharacterType::Plimbo && characters.size() > 4 ? 4 : 0;
  for (size_t i = 0; i < characters.size(); ++i) {
    const eng::Object* t = characters[i].get();
    const auto* info = t ? t->getComponent<CharacterTypeInfo>() : nullptr;
    if (info && info->type == chType) index = static_cast<int>(i);
  }
  return index;
}

eng::Object* CharactersManager::spawnCharacter(CharacterType chType, const glm::vec3& p, bool bLocalPlayer,
                                               bool bAddChute) {
  // 1.
  if (bLocalPlayer && RunningGame::aiGameMode == AIGameMode::MainMenu) return nullptr;
  // One test covers all three coordinates: a NaN or an infinity in any of them makes the sum
  // non-finite, and opposite infinities add up to NaN.
  if (!std::isfinite(p.x + p.y + p.z)) {
    eng::logWarning("a body cannot be placed at ({}, {}, {})", p.x, p.y, p.z);
    return nullptr;
  }
  // 2.
  if (chType == CharacterType::AUTO_CHOOSE_SAME_AS_PLAYER)
    chType = static_cast<CharacterType>(System_SimplyData::GetInt(looks_keys::kModelId));
  // 3. - 4. A type without a template of its own falls back to slot 4 (or 0), then to the last template there is.
  const int index = templateIndexFor(chType);
  // The range check is needed because templateIndexFor answers 0 even for an empty list. A slot
  // whose template was destroyed reads as null and goes on to the search below.
  const eng::Object* tmpl =
      index >= 0 && index < static_cast<int>(characters.size()) ? characters[static_cast<size_t>(index)].get() : nullptr;
  // Walks back from the end and stops at the first template still alive. Counting i one above the
  // index keeps the unsigned value from wrapping below zero.
  for (size_t i = characters.size(); !tmpl && i > 0; --i) tmpl = characters[i - 1].get();
  if (!tmpl) {
    eng::logError("the characters manager has no model templates; no body can be made");
    return nullptr;
  }
  // 5.
  eng::Engine& engine = object()->engine();
  CharacterFigure::setupCharacterLayers(engine);
  // The copy stays inactive until its layer and position are set, so it never becomes active at
  // the template's own place.
  eng::Object* body = engine.instantiateInactive(tmpl);
  body->setLayer(eng::Layers::fromName("Character"));
  body->setPosition(p);
  body->setActive(true);
  // 6.
  const CharacterType type =
      TransformDeepChildExtension::FindDeepChild(body, "bb_male_body") ? CharacterType::Default : chType;
  // 7.
  if (bLocalPlayer) {
    // The capsule moves the body; the model's trigger stays and travels with
    // it, meeting the ladders and the vehicles' run-over colliders.
    const float s = tmpl->localScale().x != 0 ? tmpl->localScale().x : 1.0f;
    auto* cc = body->addComponent<eng::CharacterController>();
    // The sizes are divided by the template's scale because they are in the body's local units. At
    // scale 2 the height is set to 0.825 and comes out as 1.65 in the world. A zero scale counts
    // as 1 to avoid dividing by it.
    cc->setHeight(CHARACTER_HEIGHT / s);
    cc->setRadius(CHARACTER_RADIUS / s);
    cc->setSlopeLimit(55);
    // Half the height plus 0.05 puts the centre at 0.875 for scale 1, which leaves the capsule's
    // lower end 0.05 above the body's origin.
    cc->setCenter({0, (CHARACTER_HEIGHT * 0.5f + 0.05f) / s, 0});
    body->addComponent<eng::NavMeshObstacle>()->setCapsule({0, CHARACTER_HEIGHT * 0.75f / s, 0},
                                                           CHARACTER_RADIUS * 1.5f / s, CHARACTER_HEIGHT * 1.5f / s);
  }
  // 8.
  body->addComponent<CharacterInput>();
  Character* ch = body->addComponent<Character>();
  ch->characterType = type;
  ch->chrAudio = body->addComponent<CharacterAudio>();
  // 9.
  if (bLocalPlayer) {
    // The hook runs when the body already has its input, Character and audio, but before
    // bLocalPlayer and characterIndex are set and before the CharacterAnimator is added. A hook
    // must not count on those.
    if (CharacterSpawnHooks::addPlayerController) CharacterSpawnHooks::addPlayerController(*body);
    // A scene with a main camera keeps it; the stand-alone one, with its own listener, is made
    // only when there is none.
    if (!eng::Camera::main(engine)) {
      eng::Object* camObject = engine.createObject("MyCharacterManagerCam");
      camObject->setTag("MainCamera");
      camObject->addComponent<eng::Camera>()->nearClipPlane = 0.1f;
      camObject->addComponent<AutoCameraUpdater>();
      camObject->addComponent<eng::AudioListener>();
    }
    ch->bLocalPlayer = true;
    if (Scene_Play::requestedMapName == "Arena4") body->addComponent<CharacterPlatformsSupport>();
  }
  // 10.
  ch->characterIndex = index;
  // 11.
  body->addComponent<CharacterAnimator>();
  if (auto* animator = body->getComponent<eng::Animator>()) {
    // All bodies share this one controller. Root motion is off so that the clips pose the limbs
    // without moving the body itself.
    animator->setController(animCtrl);
    animator->applyRootMotion = false;
  } else {
    eng::logWarning("Character {}: the model has no animation state machine; it will not move its limbs", ch->logName());
  }
  // 12.
  if (bAddChute) ch->enableParachute();
  eng::logInfo("Character {} ({}) made at ({}, {}, {})", ch->logName(), characterTypeName(type), p.x, p.y, p.z);
  // 13.
  if (bLocalPlayer) return body;
  // Only bodies other than the local player's get this far. Tag and character are linked both
  // ways, and the head stays null for a model without an animator.
  if (const eng::Object* tagTemplate = pfb_tag.get()) {
    eng::Object* tagObject = engine.instantiate(tagTemplate);
    if (auto* tag = tagObject->getComponent<FriendlyTag>()) {
      const auto* animator = body->getComponent<eng::Animator>();
      tag->head = animator ? animator->boneTransform(eng::HumanBone::Head) : nullptr;
      tag->owner = ch;
      ch->myTag = tag;
    }
  }
  return body;
}

eng::Object* CharactersManager::instantiateChute() {
  const eng::Object* t = pfb_chute.get();
  return t ? object()->engine().instantiate(t) : nullptr;
}

std::string CharactersManager::getDisplayName(CharacterType characterType) {
  switch (characterType) {
    case CharacterType::Plimbo: return "Vestran Plomby";
    case CharacterType::Bunny: return "Bunny";
    case CharacterType::Wobbert: return "Wobbert";
    case CharacterType::Alien: return "Alien";
    default: return characterTypeName(characterType);
  }
}

void CharactersManager::lateUpdate() {
  eng::Engine& engine = object()->engine();
  // The camera is searched for only while the handle is empty. A destroyed camera reads as none,
  // so the next frame looks for a new one; until one exists the shaders keep the last position.
  if (!_cachedCam) _cachedCam = eng::Camera::main(engine);
  if (const eng::Camera* cam = _cachedCam.get()) {
    const glm::vec3 p = cam->object()->position();
    eng::ShaderGlobals::of(engine).setVector("_CameraPosition", {p.x, p.y, p.z, 0});
  }
}
