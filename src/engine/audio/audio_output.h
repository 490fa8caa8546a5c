#pragma once
// The engine's sound output: the mixer fed with the audio sources' calls,
// synced at the end of every frame and pumped into a device. The SDL device
// plays through the sound card, keeping about 0.1 s of sound queued; the null
// device (headless runs, machines without a sound card) mixes as much sound
// as the frame lasted and keeps only its loudest sample, so tests can listen.
// The audio system keeps recording every call either way.

#include "engine/audio/mixer.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;

enum class AudioDeviceKind { Null, SoundCard };

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Called once per frame after the mixer's sync; dt is the frame's unscaled time.
  virtual void pump(AudioMixer& mixer, float dt) = 0;
  virtual void setPaused(bool paused) = 0;
  virtual std::string describe() const = 0;
};

// Consumes sound at the frames' pace and measures it.
class NullAudioDevice : public AudioDevice {
 public:
  void pump(AudioMixer& mixer, float dt) override;
  void setPaused(bool) override {}
  std::string describe() const override { return "the null device"; }
  // The loudest sample (absolute, either channel) since the last reset.
  float peak() const { return peak_; }
  void resetPeak() { peak_ = 0.0f; }
  long long framesMixed() const { return frames_; }

 private:
  std::vector<float> buffer_;
  double carry_ = 0.0;
  float peak_ = 0.0f;
  long long frames_ = 0;
};

class AudioOutput {
 public:
  // The engine's output, started on first use with the null device.
  static AudioOutput& of(Engine& engine);
  explicit AudioOutput(Engine& engine);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // SoundCard tries SDL's default device and falls back to the null device
  // (logged); the line "Audio output: ..." names what plays.
  void open(AudioDeviceKind kind);
  AudioMixer& mixer() { return mixer_; }
  AudioDevice& device() { return *device_; }
  NullAudioDevice* nullDevice() { return dynamic_cast<NullAudioDevice*>(device_.get()); }

 private:
  Engine& engine_;
  AudioMixer mixer_;
  std::unique_ptr<AudioDevice> device_;
  bool devicePaused_ = false;
};

}  // namespace eng
