/*
 * Splits URLs by hand and hands permitted links to xdg-open. Everything rests on schemeLength: the
 * scheme, the absolute test and the path all start from the colon it finds. Paths are cut out
 * while still escaped and decoded last. To open a link, openUrlInSystem checks it and passes an
 * argument vector to the replaceable starter, or to spawnProgram when none is set. Started
 * children are remembered in a static list and reaped at the next spawn.
 */
#include "engine/io/url.h"

#include "engine/log.h"
#include "engine/text.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

extern char** environ;

namespace eng {
namespace {

size_t schemeLength(std::string_view url) {
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return 0;
  for (size_t i = 1; i < url.size(); ++i) {
    const char c = url[i];
    if (c == ':') return i;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

// The path with query and fragment removed, after the authority when there is one.
std::string_view rawPath(std::string_view url) {
  const size_t scheme = schemeLength(url);
  std::string_view rest = scheme > 0 ? url.substr(scheme + 1) : url;
  // Cutting here first keeps a slash inside the query from being taken for the start of the path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.substr(0, 2) == "//") {
    const size_t slash = rest.find('/', 2);
    // "//h:1/dir/a.zip" gives "/dir/a.zip"; an authority with nothing after it, "//h:1", gives
    // "/".
    return slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
  }
  return rest;
}

std::vector<pid_t>& startedChildren() {
  static std::vector<pid_t> children;
  return children;
}

void reapFinishedChildren() {
  auto& children = startedChildren();
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](pid_t pid) {
                                  int status = 0;
                                  // With WNOHANG, 0 means still running, so the pid stays listed.
                                  // A reaped child or a failed wait drops it.
                                  return waitpid(pid, &status, WNOHANG) != 0;
                                }),
                 children.end());
}

bool spawnProgram(const std::vector<std::string>& argv) {
  reapFinishedChildren();
  std::vector<char*> args;
  // The pointers borrow from argv, which must stay unchanged until the spawn call returns.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH and returns the error number itself instead of setting errno.
  const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    logWarning("Could not start {}: error {}", argv[0], rc);
    return false;
  }
  startedChildren().push_back(pid);
  return true;
}

ProcessStarter& starter() {
  static ProcessStarter s;
  return s;
}

}  // namespace

std::string urlScheme(std::string_view url) {
  const size_t n = schemeLength(url);
  std::string s(url.substr(0, n));
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isAbsoluteUrl(std::string_view url) {
  const size_t n = schemeLength(url);
  if (n == 0) return false;
  if (url.find_first_of(" \t\r\n") != std::string_view::npos) return false;
  const std::string scheme = urlScheme(url);
  const std::string_view rest = url.substr(n + 1);
  if (scheme == "mailto" || scheme == "market" || scheme == "urn" || scheme == "data") return !rest.empty();
  if (rest.substr(0, 2) != "//") return false;
  if (scheme == "file") return true;
  const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  return !authority.empty();
}

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist; a cut or malformed escape such as "%2" or "%zz" is copied through
    // unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexDigitValue(text[i + 1]);
      const int lo = hexDigitValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string urlLocalPath(std::string_view url) { return percentDecode(rawPath(url)); }

std::string urlLastSegment(std::string_view url) {
  const std::string_view path = rawPath(url);
  const size_t slash = path.rfind('/');
  // Splitting before decoding means an escaped slash does not separate segments: "dir/a%2Fb" gives
  // "a/b".
  return percentDecode(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isOpenableUrl(std::string_view url) {
  const std::string scheme = urlScheme(url);
  return (scheme == "http" || scheme == "https" || scheme == "market") && isAbsoluteUrl(url);
}

bool openUrlInSystem(const std::string& url) {
  if (!isOpenableUrl(url)) {
    logWarning("Refused to open URL \"{}\": only http, https and market links are opened", url);
    return false;
  }
  logInfo("Opening URL {}", url);
  const std::vector<std::string> argv{"xdg-open", url};
  // True means the program was started, not that the link was opened; its exit status is not
  // examined.
  return starter() ? starter()(argv) : spawnProgram(argv);
}

void setProcessStarterForUrls(ProcessStarter s) { starter() = std::move(s); }

}  // namespace eng
