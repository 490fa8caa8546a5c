#pragma once
// The screen tracker of the HUD: a floating move stick under a finger on the
// left half of the screen, look under a finger on the right half, and a
// whole-screen drag, written every frame into the shared touch slots. It
// tracks fingers only while the look surface behind the buttons is pressed
// (or a button that lets look through is held); otherwise every slot is 0.

#include "engine/math.h"
#include "engine/object.h"

class Input_Screen : public eng::Component {
  ENG_TYPE(Input_Screen, eng::Component)
 public:
  static void describe(eng::TypeBuilder<Input_Screen>& b);

  // The HUD's tracker, set when it is created.
  static inline eng::Handle<Input_Screen> Singleton;
  // Lets the tracker run while a button that supports look is held.
  static inline bool bAllowHackedScreenInput = false;

  int lFingerID = -1;
  int rFingerID = -1;
  int fullScreenFingerID = -1;
  eng::Vec2 lFingerCenter{0.0f};  // where the left finger first touched, in screen pixels
  eng::Vec2 rFingerCenter{0.0f};
  eng::Vec2 lFingerFixedInput{0.0f};  // the stick's deflection, length at most 1
  eng::Vec2 rFingerInput{0.0f};       // pixels moved in the last frame
  eng::Vec2 lFingerInput{0.0f};
  eng::Vec2 fullScreenFingerInput{0.0f};
  eng::Vec2 mDiff{0.0f};  // the left finger's offset from its centre
  float moveStickDiff = 100;  // offset in pixels of full deflection
  int downCount = 0;          // presses on the look surface still held

  // Wired to the look surface's pointer down and up.
  void OnDown();
  void OnUp();
  bool bAllowScreenInput() const;
  // Screen input stays off until the look surface is pressed again.
  static void resetDownCounter_FixDornBug();
  void ResetFingerInputs();
  void UpdateInputs();

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;
};
