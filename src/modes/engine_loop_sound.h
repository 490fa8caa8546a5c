#pragma once
// The engine loop of a supply plane or a raiding boat: a child "audio" made
// from the characters' audio-source template, fully 3D, looping its clip from
// silence at pitch 0.75 so that the owner can fade it in.

#include <memory>

namespace eng {
class AudioClip;
class AudioSource;
class Object;
}  // namespace eng

eng::AudioSource* makeEngineLoopSound(eng::Object* owner, const std::shared_ptr<eng::AudioClip>& clip,
                                      float maxDistance);
