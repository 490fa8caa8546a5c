#pragma once
// System_InputController: maps the player's controls onto the game. When the
// play scene is ready it registers the game's actions with their keys and
// touch buttons, binds the four axis actions by the control mode and the look
// sensitivity, and listens to every action edge: presses go to the local
// player, the characters service, the building tools, the windows and the
// interaction service. Moves and looks are not pushed anywhere; the player's
// controller reads the four axis actions each frame. Every frame it also
// decides whether a window blocks play and writes the game speed (0 while
// one does offline), so in the play scene it owns System_Main.gameSpeed, and
// holds the pointer at the screen's centre only while nothing but the game
// needs it.

#include "core/input_action.h"
#include "core/system_input_action.h"
#include "core/settings.h"
#include "core/system.h"

#include <string>

class System_InputController : public ISystem, public IActionInputListener, public IListener_Settings {
  ENG_TYPE(System_InputController, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_InputController>& b) { b.staticField("__group", &group); }
  static inline System_InputController* singleton = nullptr;
  // "MoveX", "MoveY", "LookX", "LookY" of the action service, set when the
  // inputs are set up; null before and after.
  static inline InputAction* actionMoveX = nullptr;
  static inline InputAction* actionMoveY = nullptr;
  static inline InputAction* lookX = nullptr;
  static inline InputAction* lookY = nullptr;

  // Touch look on top of the user's sensitivity.
  float baseScreenLookSensitivity = 2;
  // What this service wrote to System_Main.gameSpeed last frame (1 before the first).
  float lastGameSpeed = 1;
  // The mouse turns the view (the pointer is held while playing).
  bool mouseLookOn = true;

  static constexpr float kDefaultSensitivity = 0.25f;

  void Load() override;
  void OnReady() override;
  void OnUpdate() override;
  void Unload() override;

  void SetupInputs();
  void UpdateControllMode();
  // The keyboard and mouse binds of every control mode (W, A, S, D and the
  // mouse look, scaled by lookScale), and the table's key and touch binds.
  static void AddKeyboardAndMouseBinds(System_InputAction& actions, float lookScale);
  static void AddTableBinds(System_InputAction& actions);
  // One line per action that has a key or mouse bind in the play scene, read
  // from the binds these two make ("  Fire    left mouse button"); --help lists it.
  static std::string DescribeDefaultControls();
  void OnSettingsChanged(const std::string& name) override;
  void OnInputAction(TypeActionInput type, const std::string& actionName, float value) override;

  // True while any window that stops play is open; an absent one counts as closed.
  static bool isAnyGUIBlockingInput();
  // True while a window that leaves play running but is used with the pointer
  // is open (the help window, the base windows and renamer, the content
  // layer's windows): the pointer is free over it and the mouse turns no look.
  static bool isAnyPointerWindowOpen();

  // The look sensitivity as stored, or 0.25 (warned) when it is not a number,
  // negative or above 100.
  static float lookSensitivity();

 private:
  void onDown(const std::string& actionName);
  void setMouseLook(bool on);
};
