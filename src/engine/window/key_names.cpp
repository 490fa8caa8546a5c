/*
 * Turns an SDL keycode and scancode pair into one of the engine's key names. The layout-dependent
 * keycode is tried first for letters and digits, then the physical position decides. The names are
 * views of string literals held in constant tables, so a result stays valid for the whole run and
 * nothing is allocated. The order of the tests in keyNameOf matters, since one key press can match
 * both a keycode range and a scancode range.
 */
#include "engine/window/key_names.h"

#include <SDL2/SDL.h>

#include <array>
#include <string>

namespace eng {

namespace {

struct ScancodeName {
  SDL_Scancode code;
  std::string_view name;
};

// Keys whose names cannot be computed from a contiguous range. Letters, digits and function keys
// are left out because keyNameOf handles them before it searches here.
constexpr ScancodeName kByScancode[] = {
    {SDL_SCANCODE_RETURN, "Return"},         {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},   {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_SPACE, "Space"},           {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equals"},         {SDL_SCANCODE_LEFTBRACKET, "LeftBracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "RightBracket"}, {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},   {SDL_SCANCODE_APOSTROPHE, "Quote"},
    {SDL_SCANCODE_GRAVE, "BackQuote"},       {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"},         {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_CAPSLOCK, "CapsLock"},     {SDL_SCANCODE_PRINTSCREEN, "Print"},
    {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"}, {SDL_SCANCODE_PAUSE, "Pause"},
    {SDL_SCANCODE_INSERT, "Insert"},         {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},         {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_END, "End"},               {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_RIGHT, "RightArrow"},      {SDL_SCANCODE_LEFT, "LeftArrow"},
    {SDL_SCANCODE_DOWN, "DownArrow"},        {SDL_SCANCODE_UP, "UpArrow"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "Numlock"},  {SDL_SCANCODE_KP_DIVIDE, "KeypadDivide"},
    {SDL_SCANCODE_KP_MULTIPLY, "KeypadMultiply"}, {SDL_SCANCODE_KP_MINUS, "KeypadMinus"},
    {SDL_SCANCODE_KP_PLUS, "KeypadPlus"},    {SDL_SCANCODE_KP_ENTER, "KeypadEnter"},
    {SDL_SCANCODE_KP_PERIOD, "KeypadPeriod"}, {SDL_SCANCODE_KP_EQUALS, "KeypadEquals"},
    {SDL_SCANCODE_KP_1, "Keypad1"},          {SDL_SCANCODE_KP_2, "Keypad2"},
    {SDL_SCANCODE_KP_3, "Keypad3"},          {SDL_SCANCODE_KP_4, "Keypad4"},
    {SDL_SCANCODE_KP_5, "Keypad5"},          {SDL_SCANCODE_KP_6, "Keypad6"},
    {SDL_SCANCODE_KP_7, "Keypad7"},          {SDL_SCANCODE_KP_8, "Keypad8"},
    {SDL_SCANCODE_KP_9, "Keypad9"},          {SDL_SCANCODE_KP_0, "Keypad0"},
    {SDL_SCANCODE_MENU, "Menu"},             {SDL_SCANCODE_LCTRL, "LeftControl"},
    {SDL_SCANCODE_LSHIFT, "LeftShift"},      {SDL_SCANCODE_LALT, "LeftAlt"},
    {SDL_SCANCODE_LGUI, "LeftWindows"},      {SDL_SCANCODE_RCTRL, "RightControl"},
    {SDL_SCANCODE_RSHIFT, "RightShift"},     {SDL_SCANCODE_RALT, "RightAlt"},
    {SDL_SCANCODE_RGUI, "RightWindows"},
};

constexpr std::array<std::string_view, 26> kLetters = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                       "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
// Indexed by the digit itself, so "Alpha0" comes first, although SDL's scancodes place 0 after 9.
constexpr std::array<std::string_view, 10> kDigits = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                                      "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
constexpr std::array<std::string_view, 15> kFunction = {"F1", "F2",  "F3",  "F4",  "F5",  "F6",  "F7", "F8",
                                                        "F9", "F10", "F11", "F12", "F13", "F14", "F15"};

}  // namespace

std::string_view keyNameOf(int keycode, int scancode) {
  // Example: keycode 'c' gives index 2, "C". On a French layout the key in the US Q position sends
  // keycode 'a' and is named "A", which is why this test must precede the scancode one.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return kLetters[static_cast<size_t>(keycode - SDLK_a)];
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return kDigits[static_cast<size_t>(keycode - SDLK_0)];
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return kFunction[static_cast<size_t>(scancode - SDL_SCANCODE_F1)];
  // SDL's scancodes for F13 and up do not follow directly on F12, so they need a range of their
  // own. F14 gives 12 + 1 = 13, which is "F14" in the table.
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F15)
    return kFunction[static_cast<size_t>(12 + scancode - SDL_SCANCODE_F13)];
  // On layouts whose letter keys make other characters, the key's position names it.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return kLetters[static_cast<size_t>(scancode - SDL_SCANCODE_A)];
  // Reached when the digit row types something else unshifted, as on a French layout. Scancodes
  // run 1 to 9 and then 0, hence the + 1 here (the 3 key gives 2 + 1 = 3, "Alpha3") and the
  // separate test for 0.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return kDigits[static_cast<size_t>(scancode - SDL_SCANCODE_1 + 1)];
  if (scancode == SDL_SCANCODE_0) return kDigits[0];
  for (const ScancodeName& s : kByScancode)
    if (s.code == scancode) return s.name;
  // An empty view tells the caller that the key has no name.
  return {};
}

}  // namespace eng
