#pragma once
// The game ships no recorded sounds: these are generated stand-ins (noise
// bursts, knocks, tones, whooshes and seamless loops) under the clip names the
// game plays. Each is made the same way every time (its own seeded noise).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip;

// Every stand-in's name, in a fixed order.
const std::vector<std::string>& standInSoundNames();
// The stand-in of that name (22050 Hz mono, loops for the looping names); null when there is none.
std::shared_ptr<AudioClip> makeStandInSound(std::string_view name);

}  // namespace eng
