#pragma once
// Mixes the engine's playing audio sources into stereo sound: each play or
// one-shot of a source becomes a voice that reads the clip's samples at the
// source's pitch (linear interpolation), loops when the source loops, and is
// heard at the source's volume, the listener's master volume and, for 3-D
// sources, the source's distance roll-off and a stereo pan from where the
// listener faces. The audio output feeds it the sources' calls and syncs it
// once a frame; mixing then runs as far ahead as the device needs. While the
// audio system is paused (or the application is) it gives silence and every
// voice holds its place.

#include "engine/math.h"
#include "engine/handle.h"

#include <memory>
#include <span>
#include <vector>

namespace eng {

class Engine;
class AudioClip;
class AudioSource;
struct AudioEvent;

class AudioMixer {
 public:
  static constexpr int kDefaultRate = 48000;
  static constexpr int kMaxVoices = 128;  // the oldest one-shot goes when more sound at once

  explicit AudioMixer(int sampleRate = kDefaultRate) : rate_(sampleRate) {}

  // A source's call (play, stop, pause, resume, one-shot).
  void handle(const AudioEvent& e);
  // Reads each voice's source (volume, pitch, mute, position, roll-off), the
  // listener (else the main camera) and the master volume and pause flags.
  // Voices of destroyed sources end.
  void sync(Engine& engine);
  // Overwrites out (interleaved left, right; out.size() / 2 frames) with the
  // next stretch of sound and advances the voices; gains glide from the last
  // sync's to this one's across the stretch.
  void mix(std::span<float> out);

  int sampleRate() const { return rate_; }
  int voiceCount() const { return static_cast<int>(voices_.size()); }
  bool silent() const { return silent_; }

 private:
  struct Voice {
    Handle<AudioSource> source;
    std::shared_ptr<const AudioClip> clip;
    bool oneShot = false;
    bool loop = false;
    bool paused = false;
    float volumeScale = 1.0f;
    double position = 0.0;  // in clip frames
    double step = 1.0;      // clip frames per output frame
    float left = 0, right = 0;          // gains the last stretch ended with
    float targetLeft = 0, targetRight = 0;
    bool fresh = true;  // not yet mixed: starts at its target gains
  };
  bool mixVoice(Voice& v, std::span<float> out);  // false: the voice has ended

  int rate_;
  bool silent_ = false;
  std::vector<Voice> voices_;
};

}  // namespace eng
