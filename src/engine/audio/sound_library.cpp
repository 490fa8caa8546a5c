#include "engine/audio/sound_library.h"

#include "engine/audio/stand_in_sounds.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/audio.h"

namespace eng {

SoundLibrary& SoundLibrary::of(Engine& engine) { return engine.subsystem<SoundLibrary>(); }

SoundLibrary::SoundLibrary(Engine& engine) : engine_(engine) {
  for (const std::string& name : standInSoundNames()) standIns_.emplace(name, makeStandInSound(name));
  logInfo("Sounds: {} built-in stand-ins generated", standIns_.size());
}

std::shared_ptr<AudioClip> SoundLibrary::standIn(std::string_view name) const {
  auto it = standIns_.find(name);
  return it == standIns_.end() ? nullptr : it->second;
}

std::shared_ptr<AudioClip> SoundLibrary::find(std::string_view name) {
  if (auto clip = AssetBundle::findLoadedClip(engine_, name)) return clip;
  if (auto clip = standIn(name)) return clip;
  // insert reports true only the first time a name is added, so a missing sound asked for
  // repeatedly logs once.
  if (warned_.insert(std::string(name)).second) logWarning("Sounds: no clip named '{}'", name);
  return nullptr;
}

}  // namespace eng
