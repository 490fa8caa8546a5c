/*
 * Forwards each call to the operation of the same type on eng::prefs(), which is fetched anew
 * every time. Nothing is converted or checked here, so callers should read a key with the type
 * they wrote.
 */
#include "core/simply_data.h"

#include "engine/prefs.h"

// A write the store cannot perform is logged by the store itself.
int System_SimplyData::GetInt(std::string_view key) { return eng::prefs().getInt(key); }
void System_SimplyData::SetInt(std::string_view key, int value) { eng::prefs().setInt(key, value); }
float System_SimplyData::GetFloat(std::string_view key) { return eng::prefs().getFloat(key); }
void System_SimplyData::SetFloat(std::string_view key, float value) { eng::prefs().setFloat(key, value); }
std::string System_SimplyData::GetString(std::string_view key) { return eng::prefs().getString(key); }
void System_SimplyData::SetString(std::string_view key, std::string_view value) {
  eng::prefs().setString(key, value);
}
