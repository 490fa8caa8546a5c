#pragma once
// Audio as data. Clips have a length and, when decoded or generated, their
// samples; sources play, stop, pause and fire one-shots, with their playback
// time advanced by the frame clock. The engine's audio system records every
// call in order (the silent backend tests read) and hands each to the audio
// output (engine/audio), which mixes the sources into the sound card or the
// null device. One listener; the master volume lives with it.

#include "engine/object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
 public:
  AudioClip() = default;
  AudioClip(std::string clipName, float lengthSeconds, int frequency = 44100, int channels = 1)
      : name(std::move(clipName)), length(lengthSeconds), frequency(frequency), channels(channels) {}
  std::string name;
  float length = 0.0f;  // seconds
  int frequency = 44100;
  int channels = 1;
  int samples() const { return static_cast<int>(length * static_cast<float>(frequency)); }

  // The sound: interleaved 16-bit samples, frames x channels, shared by
  // copies of the clip. Empty for a clip known only by its length, which
  // plays as silence.
  std::shared_ptr<const std::vector<int16_t>> pcm;
  std::string sourceFile;  // the file it was decoded from, when it came from one
  // Sets the sound (1 or 2 channels, 1..384000 Hz); length, frequency and
  // channels follow it. False (logged) when the shape is refused.
  bool setPcm(std::vector<int16_t> samples, int sampleRate, int channelCount);
  int pcmFrames() const { return pcm && channels > 0 ? static_cast<int>(pcm->size() / static_cast<size_t>(channels)) : 0; }
};

enum class AudioRolloff { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource;

struct AudioEvent {
  enum class Kind { Play, Stop, Pause, Resume, OneShot, Ended };
  Kind kind = Kind::Play;
  std::string object;  // name of the source's object
  std::string clip;
  float volume = 1.0f;  // the source's volume (times the one-shot scale)
  float pitch = 1.0f;
  glm::vec3 position{0.0f};
  bool loop = false;
  float spatialBlend = 0.0f;
  // For the audio output: the source that sent it, the clip itself and the
  // one-shot's volume scale (volume above already includes it).
  Handle<AudioSource> source;
  std::shared_ptr<const AudioClip> clipData;
  float volumeScale = 1.0f;
};

// Per engine.
class AudioSystem {
 public:
  static AudioSystem& of(Engine& engine);
  float masterVolume = 1.0f;  // the listener's volume, 0..1
  bool paused = false;        // pauses every source's clock (and the sound)
  bool applicationPaused = false;  // the window is minimised: the sound holds
  // The audio output's ear on the calls (engine/audio/audio_output.h installs it).
  std::function<void(const AudioEvent&)> output;

  static constexpr size_t kRecordLimit = 8192;  // beyond it the older half is dropped
  void record(AudioEvent e);
  const std::vector<AudioEvent>& events() const { return events_; }
  void clearEvents() { events_.clear(); }

 private:
  std::vector<AudioEvent> events_;
};

class AudioSource : public Component {
  ENG_TYPE(AudioSource, Component)
 public:
  static void describe(TypeBuilder<AudioSource>& b);

  // A temporary object at the point that plays the clip once and goes away after it.
  static AudioSource* playClipAtPoint(Engine& engine, std::shared_ptr<AudioClip> clip, const glm::vec3& position,
                                      float volume = 1.0f);

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = true;  // plays whenever it becomes enabled
  bool mute = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  float spatialBlend = 0.0f;  // 0: 2-D, 1: fully 3-D
  float reverbZoneMix = 1.0f;
  float dopplerLevel = 1.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  AudioRolloff rolloffMode = AudioRolloff::Logarithmic;
  int priority = 128;

  void play();
  void stop();
  void pause();
  void unPause();
  void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

  bool isPlaying() const;  // the clip, or a one-shot, is sounding
  float time() const { return time_; }  // seconds into the clip
  void setTime(float t);

  // Gain for a listener at a distance, before volume: 1 inside minDistance,
  // falling by the roll-off to maxDistance (0 beyond it for linear).
  float attenuation(float distance) const;

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void send(AudioEvent::Kind kind, const std::shared_ptr<AudioClip>& c, float vol, float scale = 1.0f);

  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  std::vector<float> oneShotsLeft_;  // seconds left of each sounding one-shot
};

// Where the game hears from. Only one should be enabled; a second is logged.
class AudioListener : public Component {
  ENG_TYPE(AudioListener, Component)
 public:
  static AudioListener* current(Engine& engine);
  static float volume(Engine& engine) { return AudioSystem::of(engine).masterVolume; }
  static void setVolume(Engine& engine, float v);
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
