#pragma once
// Capture flags of the attack and tank modes: a flag falls, once and for
// all, to the first living character of another side who stands by it at
// its once-a-second test; its area's spawn points pass to that side and the
// next flag of the chain wakes. FlagScript marks decoration of the
// attack-and-defend mode only.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <vector>

class SpawnPoint;

class FlagOneTimeCapture : public eng::Component {
  ENG_TYPE(FlagOneTimeCapture, eng::Component)

 public:
  static void describe(eng::TypeBuilder<FlagOneTimeCapture>& b);
  static constexpr float kTestInterval = 1;
  // A capturer's height above the flag lies strictly between these.
  static constexpr float kMinHeight = -2, kMaxHeight = 5;
  static constexpr const char* kCapturedToast = "Flag has been captured! New spawnpoints has been set!";

  // Every flag of the loaded map, in creation order; captured flags stay.
  static inline std::vector<FlagOneTimeCapture*> allFlags;

  std::vector<eng::Handle<SpawnPoint>> areaSpawnpoints;
  AITeam startOwner = AITeam::None;
  bool captured = false;
  float elapsedtime = 0;
  bool bStartActive = false;
  eng::Handle<FlagOneTimeCapture> nextFlag;
  float captureLen = 10;

  // True when every flag is captured, also when there is none.
  static bool areAllTriggered();
  static bool isThereAnyTrigger();
  static int getTotalCounter();
  static int getTriggeredCount();

  // Activates or deactivates the area's spawn points (not the flag).
  void setActiveFlag(bool b);
  // The capture test: true when the flag fell.
  bool testCapture();

  void onCreate() override;
  void onDestroy() override;
  void update() override;

 private:
  bool listed_ = false;
};

class FlagScript : public eng::Component {
  ENG_TYPE(FlagScript, eng::Component)

 public:
  void onStart() override;
};
