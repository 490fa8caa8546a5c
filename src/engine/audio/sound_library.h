#pragma once
// The clips the game plays by name: a clip of that name that a loaded asset
// bundle brings (the latest bundle first), else the built-in stand-in, which
// are all generated when the library is first used (at start in the game).

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace eng {

class Engine;
class AudioClip;

class SoundLibrary {
 public:
  static SoundLibrary& of(Engine& engine);
  explicit SoundLibrary(Engine& engine);

  // Null, with one warning per name, when neither a bundle nor the stand-ins have it.
  std::shared_ptr<AudioClip> find(std::string_view name);
  std::shared_ptr<AudioClip> standIn(std::string_view name) const;
  size_t standInCount() const { return standIns_.size(); }

 private:
  Engine& engine_;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> standIns_;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace eng
