/*
 * Each frame update() hands engine time and the global game speed to step(), which drains both
 * bars, applies harm through hurt() and then pushes the fractions to the HUD. The component can be
 * reached through Singleton from onCreate() to onDestroy(). System_LifeSystem loads and unloads
 * the scene that holds it, and registerLifeSystemScene() supplies that scene's content.
 */
#include "survival/life_functions.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"
#include "core/core.h"
#include "core/engine_systems.h"
#include "core/networked_game_settings.h"
#include "core/scene_play.h"
#include "core/system_main.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"
#include "world/terrain_generator_state.h"

#include "engine/engine.h"

void PlayerLifeFunctionsSystem::describe(eng::TypeBuilder<PlayerLifeFunctionsSystem>& b) {
  b.field("wasThirsty", &PlayerLifeFunctionsSystem::wasThirsty).field("wasHungry", &PlayerLifeFunctionsSystem::wasHungry);
}

bool PlayerLifeFunctionsSystem::areLifeFunctionsEnabled() {
  return NetworkedGameSettings::lifeFunctionsActive(isAnyRaftGameStyle());
}

void PlayerLifeFunctionsSystem::hurt(float damage, ItemType cause, bool& warned, const char* warning) {
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  if (Character* body = pc ? pc->getComponent<Character>() : nullptr)
    body->applyDamage_offline(nullptr, damage, cause, body->object()->position());
  // The flag belongs to the bar that ran empty and is set even if no local character takes the
  // damage; step() clears it once the bar is above 0.
  if (!warned) System_UINotification::SafeShow(warning);
  warned = true;
}

void PlayerLifeFunctionsSystem::step(float dt, float gameSpeed) {
  if (!areLifeFunctionsEnabled() || TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Loading) return;
  // At speed 1 food loses 0.5 * 0.1 = 0.05 units a second, so 100 units last 2000 s; drink loses
  // 0.025 and lasts 4000 s.
  addFood(dt * -0.5f * gameSpeed * food_per_second);
  addDrink(dt * -0.5f * gameSpeed * water_per_second);
  // An exact test, so it relies on the bar stopping at 0. Hunger then costs 0.75 * 0.9 = 0.675 a
  // second, thirst 13.5.
  if (food.cur == 0)
    hurt(damage_when_hungry * 0.9f * dt * gameSpeed, ItemType::Hunger, wasHungry,
         "You are very hungry. You should get some food!");
  else
    wasHungry = false;
  if (drink.cur == 0)
    hurt(damage_when_thirsty * 0.9f * dt * gameSpeed, ItemType::Thirst, wasThirsty,
         "You are very thirsty. You should get some drink!");
  else
    wasThirsty = false;
  if (System_HUD* hud = System_HUD::singleton)
    if (UI_HUD* ui = hud->uiHud.get()) {
      ui->UpdateFoodBar(getFracFood(), getFracFood());
      ui->UpdateWaterBar(getFracDrink(), getFracDrink());
    }
}

void PlayerLifeFunctionsSystem::update() { step(object()->engine().time().deltaTime, System_Main::gameSpeed); }

void PlayerLifeFunctionsSystem::onCreate() { Singleton = this; }

void PlayerLifeFunctionsSystem::onDestroy() {
  // Leaves the pointer alone if a newer component has already taken it over.
  if (Singleton == this) Singleton = nullptr;
}

void System_LifeSystem::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_LifeSystem::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}

void registerLifeSystemScene(eng::Engine& engine) {
  if (engine.hasScene(System_LifeSystem::kScene)) return;
  engine.registerScene(System_LifeSystem::kScene, [](eng::Engine& e, eng::Scene&) {
    e.createObject("PlayerLifeFunctionsSystem")->addComponent<PlayerLifeFunctionsSystem>();
  });
}
