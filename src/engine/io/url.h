#pragma once
// URL helpers: scheme, absolute test, percent-decoded local path, last path
// segment, and opening a link in the system's browser or store.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The scheme in lower case ("http"), or "" when the text has none.
std::string urlScheme(std::string_view url);
// True for "scheme://authority..." and for "scheme:rest" URLs with a known opaque scheme.
bool isAbsoluteUrl(std::string_view url);
// The path part ("/dir/a b.zip" from "http://h:1/dir/a%20b.zip?x#y"), percent escapes decoded.
std::string urlLocalPath(std::string_view url);
// The last segment of the path, percent escapes decoded ("a b.zip"); "" when the path ends in "/".
std::string urlLastSegment(std::string_view url);
std::string percentDecode(std::string_view text);

// True for the schemes the game may hand to the system: http, https and market.
bool isOpenableUrl(std::string_view url);

// Starts xdg-open with the URL as its only argument (no shell) and logs it;
// refuses and logs any other scheme. False when refused or not started.
bool openUrlInSystem(const std::string& url);

// Replaces the program starter (tests record the argument vector instead of
// starting a browser). An empty function restores the real one.
using ProcessStarter = std::function<bool(const std::vector<std::string>& argv)>;
void setProcessStarterForUrls(ProcessStarter starter);

}  // namespace eng
