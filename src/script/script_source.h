#pragma once
// Where script text comes from: files in the game's content folders,
// script bundles fetched over HTTP, and scripts inside downloaded bundles.
// Script names come from outside data (catalogue, maps, packages), so a name
// only ever reads a file inside a content folder: no absolute paths, no "..".

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SVM {

// What a downloaded script bundle must pass before any script in it runs:
// the content layer unscrambles it and checks it against the catalogue, and
// gives the bytes of the ZIP archive inside, or none to refuse it. Until one
// is installed every downloaded bundle is refused.
using ScriptBundleCheck =
    std::function<std::optional<std::vector<std::uint8_t>>(std::string_view url, std::vector<std::uint8_t> bytes)>;
void setScriptBundleCheck(ScriptBundleCheck check);

// True for a relative name that stays inside the folder it is joined to.
bool isSafeContentName(std::string_view name);

class ScriptTextSource {
 public:
  virtual ~ScriptTextSource() = default;

  // The text of a file with that name in one of the content folders (a
  // leading byte order mark removed); none when there is no such file or
  // the name is not a safe content name.
  virtual std::optional<std::string> readContentFile(std::string_view name);
  // Script bundles named by address are fetched while the caller waits, but
  // never for longer than this, and never more than this many bytes.
  static constexpr double kBundleFetchSeconds = 20.0;
  static constexpr std::size_t kBundleMaxBytes = 32u * 1024u * 1024u;

  // The bytes of an entry of the script bundle at the address (http or https
  // only), fetched while the caller waits; none on any failure, and none
  // unless the bundle passes the installed bundle check.
  virtual std::optional<std::string> readHttpBundleEntry(std::string_view bundleUrl, std::string_view entryPath);
  // The text of a script inside a downloaded bundle ("name.class" followed by
  // the path inside it); the empty text on failure. The content subsystem
  // provides it; here it logs and gives the empty text.
  virtual std::string readBundleText(std::string_view path);

  void setContentRoots(std::vector<std::filesystem::path> roots) { roots_ = std::move(roots); }
  const std::vector<std::filesystem::path>& contentRoots() const { return roots_; }

 private:
  std::vector<std::filesystem::path> roots_;
};

// The installed source (a default one, without content folders, until set).
ScriptTextSource& scriptTextSource();
void setScriptTextSource(ScriptTextSource* source);

}  // namespace SVM
