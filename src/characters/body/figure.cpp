#include "characters/body/figure.h"

#include "characters/body/builtin_assets.h"
#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/body/character_type_info.h"
#include "characters/body/controller_contacts.h"
#include "characters/body/friendly_tag.h"

#include "core/deep_child.h"
#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/animator.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_file/scene_file.h"

#include <memory>

namespace {

const eng::scene_file::SceneFile* figureFile() {
  static const std::shared_ptr<eng::scene_file::SceneFile> file = [] {
    registerCharacterBodyTypes();
    return loadCharacterAssetFile("figure.xml", "no bodies can be made");
  }();
  return file.get();
}

eng::Object* findTemplate(eng::Engine& engine, std::string_view name) {
  const eng::scene_file::SceneFile* file = figureFile();
  eng::Object* t = file ? file->findTemplate(engine, name) : nullptr;
  if (file && !t) eng::logError("characters/figure.xml has no template '{}'", name);
  return t;
}

}  // namespace

eng::Object* CharacterFigure::figureTemplate(eng::Engine& engine) { return findTemplate(engine, "Figure"); }
eng::Object* CharacterFigure::friendlyTagTemplate(eng::Engine& engine) { return findTemplate(engine, "FriendlyTag"); }

void CharacterFigure::setupCharacterLayers(eng::Engine& engine) {
  const int character = eng::Layers::fromName("Character"), hitboxes = eng::Layers::fromName("Hitboxes");
  eng::physics(engine).ignoreLayerCollision(character, hitboxes);
  eng::physics(engine).ignoreLayerCollision(hitboxes, hitboxes);
}

Character* CharacterFigure::assembleFigureBody(eng::Engine& engine, const glm::vec3& p, bool bLocalPlayer,
                                               bool bAddChute) {
  eng::Object* tmpl = figureTemplate(engine);
  if (!tmpl) return nullptr;
  if (!std::isfinite(p.x + p.y + p.z)) {
    eng::logWarning("a body cannot be placed at ({}, {}, {})", p.x, p.y, p.z);
    return nullptr;
  }
  setupCharacterLayers(engine);
  eng::Object* body = engine.instantiateInactive(tmpl);
  body->setLayer(eng::Layers::fromName("Character"));
  body->setPosition(p);
  body->setActive(true);
  const CharacterTypeInfo* info = body->getComponent<CharacterTypeInfo>();
  const CharacterType type = TransformDeepChildExtension::FindDeepChild(body, "bb_male_body")
                                 ? CharacterType::Default
                                 : info ? info->type : CharacterType::Default;
  if (bLocalPlayer) {
    // The player's own capsule moves the body; the vehicles' trigger is its.
    if (auto* trigger = body->getComponent<eng::CapsuleCollider>(); trigger && trigger->isTrigger())
      engine.destroyImmediate(trigger);
    const float s = tmpl->localScale().x != 0 ? tmpl->localScale().x : 1.0f;
    auto* cc = body->addComponent<eng::CharacterController>();
    cc->setHeight(CHARACTER_HEIGHT / s);
    cc->setRadius(CHARACTER_RADIUS / s);
    cc->setSlopeLimit(55);
    cc->setCenter({0, (CHARACTER_HEIGHT * 0.5f + 0.05f) / s, 0});
    body->addComponent<eng::NavMeshObstacle>()->setCapsule({0, CHARACTER_HEIGHT * 0.75f / s, 0},
                                                           CHARACTER_RADIUS * 1.5f / s, CHARACTER_HEIGHT * 1.5f / s);
  }
  body->addComponent<CharacterInput>();
  Character* ch = body->addComponent<Character>();
  ch->characterType = type;
  if (bLocalPlayer) {
    ch->bLocalPlayer = true;
    if (Scene_Play::requestedMapName == "Arena4") body->addComponent<CharacterPlatformsSupport>();
  }
  ch->characterIndex = 0;
  if (bAddChute) ch->enableParachute();
  if (!bLocalPlayer)
    if (eng::Object* tagTemplate = friendlyTagTemplate(engine)) {
      eng::Object* tagObject = engine.instantiate(tagTemplate);
      if (auto* tag = tagObject->getComponent<FriendlyTag>()) {
        const auto* animator = body->getComponent<eng::Animator>();
        tag->head = animator ? animator->boneTransform(eng::HumanBone::Head) : nullptr;
        tag->owner = ch;
        ch->myTag = tag;
      }
    }
  eng::logInfo("Character {} ({}) made at ({}, {}, {})", ch->logName(), characterTypeName(type), p.x, p.y, p.z);
  return ch;
}

int CharacterFigure::placeFiguresInView(eng::Engine& engine, int n) {
  eng::Camera* cam = eng::Camera::main(engine);
  if (!cam || n <= 0) return 0;
  eng::PhysicsWorld& world = eng::physics(engine);
  eng::RaycastHit ground;
  const eng::Object* eye = cam->object();
  if (!world.raycast(eye->position(), eye->forward(), &ground, cam->farClipPlane, 1u << 0)) {
    eng::logWarning("no ground in the camera's view to put figures on");
    return 0;
  }
  glm::vec3 side = eye->right();
  side.y = 0;
  side = glm::length(side) > 0 ? glm::normalize(side) : glm::vec3(1, 0, 0);
  int made = 0;
  for (int i = 0; i < n; ++i) {
    const float offset = (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * 1.5f;
    const glm::vec3 above = ground.point + side * offset + glm::vec3(0, 50, 0);
    eng::RaycastHit at;
    if (!world.raycast(above, {0, -1, 0}, &at, 200, 1u << 0)) continue;
    Character* ch = assembleFigureBody(engine, at.point + glm::vec3(0, 0.1f, 0), i == 0);
    if (!ch) break;
    if (i == 0) ch->bLocalPlayer = false;  // on its capsule, but nobody's player
    ++made;
  }
  return made;
}
