#pragma once
// Hunger and thirst of the local player in the survival styles: a food and a
// drink bar drain with game time; an empty bar hurts every frame and warns
// once per empty spell; eating and drinking fill them. The component lives
// in "Additive_LifeSystem", which System_LifeSystem loads.

#include "survival/life_bar.h"

#include "core/game_types.h"
#include "core/system.h"

#include "engine/object.h"

#include <string>

enum class DeathReason : int { Bad = 0, Shark = 1, Thirst = 2, Hunger = 3 };

class PlayerLifeFunctionsSystem : public eng::Component {
  ENG_TYPE(PlayerLifeFunctionsSystem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<PlayerLifeFunctionsSystem>& b);
  static inline PlayerLifeFunctionsSystem* Singleton = nullptr;

  static inline float test_scale = 1;
  static inline float food_per_second = 0.1f;
  static inline float water_per_second = 0.05f;
  static inline float damage_when_thirsty = 15;
  static inline float damage_when_hungry = 0.75f;

  LifeBar food{100, 75};
  LifeBar drink{100, 75};
  bool wasThirsty = false;
  bool wasHungry = false;
  DeathReason deathReason = DeathReason::Bad;
  std::string lastDeadReason;

  void addFood(float units) { food.add(units); }
  void addDrink(float units) { drink.add(units); }
  void setFoodIfLower(float f) { food.setIfLower(f); }
  void setDrinkIfLower(float f) { drink.setIfLower(f); }
  float getFracFood() const { return food.getFrac(); }
  float getFracDrink() const { return drink.getFrac(); }
  // The server's switch when it set one, else whether a survival style is played.
  static bool areLifeFunctionsEnabled();
  static float GetDifficulityInterpreted() { return 1; }
  const std::string& GetFormatedDeathReason() const { return lastDeadReason; }
  void onSharkDamage() {}

  // One frame of drain and harm over dt seconds of engine time at the game speed.
  void step(float dt, float gameSpeed);

  void onCreate() override;
  void update() override;
  void onDestroy() override;

 private:
  // Hurts the local player by the amount (cause Hunger or Thirst); the toast
  // comes once per empty spell.
  void hurt(float damage, ItemType cause, bool& warned, const char* warning);
};

class System_LifeSystem : public ISystem {
  ENG_TYPE(System_LifeSystem, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_LifeSystem>& b) { b.staticField("__group", &group); }
  static inline System_LifeSystem* singleton = nullptr;
  static constexpr const char* kScene = "Additive_LifeSystem";

  void Load() override;
  void Unload() override;
};

// Gives "Additive_LifeSystem" its component where the engine has no content for it.
void registerLifeSystemScene(eng::Engine& engine);
