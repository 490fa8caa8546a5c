/*
 * Carries sound from the mixer to a device once per frame. Audio events go to the mixer as they
 * happen; at the end of the frame a hook passes on a changed pause state, syncs the mixer and lets
 * the device pull what it needs. The sound card pulls enough to refill its queue, the null device
 * as much as the frame lasted. The mixer belongs to the output, so voices survive a change of
 * device.
 */
#include "engine/audio/audio_output.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Frames further apart than this let the queue run dry and the sound break up; a larger value
// delays every sound by as much.
constexpr float kQueueSeconds = 0.1f;  // sound kept ahead in the sound card's queue

class SdlAudioDevice : public AudioDevice {
 public:
  // Null (with the reason logged) when there is no device to open.
  static std::unique_ptr<SdlAudioDevice> open(int rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      logWarning("no sound card: {}", SDL_GetError());
      return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    // No callback is given, so the device plays what SDL_QueueAudio supplies. The 0 for allowed
    // changes makes SDL convert to the card's format, so the mixer can rely on float stereo at the
    // requested rate.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
      logWarning("no sound card: {}", SDL_GetError());
      // Balances the SDL_InitSubSystem above, as no object exists yet whose destructor would do
      // it.
      quit();
      return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    d->id_ = id;
    d->driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?";
    // SDL opens a device paused; this starts playback.
    SDL_PauseAudioDevice(id, 0);
    return d;
  }
  ~SdlAudioDevice() override {
    SDL_CloseAudioDevice(id_);
    quit();
  }
  void pump(AudioMixer& mixer, float) override {
    if (paused_) return;
    // The size comes in bytes, and one frame is two floats. At 48000 Hz the goal is about 4800
    // frames: with 3000 queued, about 1800 are mixed, which is 3600 floats.
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(id_) / (2 * sizeof(float)));
    const int wanted = static_cast<int>(kQueueSeconds * static_cast<float>(mixer.sampleRate())) - queued;
    if (wanted <= 0) return;
    buffer_.resize(static_cast<size_t>(wanted) * 2);
    mixer.mix(buffer_);
    // Warns once per device, since a refusing card would otherwise fill the log every frame.
    if (SDL_QueueAudio(id_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float))) != 0 && !warned_) {
      warned_ = true;
      logWarning("the sound card refused sound: {}", SDL_GetError());
    }
  }
  void setPaused(bool paused) override {
    paused_ = paused;
    SDL_PauseAudioDevice(id_, paused ? 1 : 0);
  }
  std::string describe() const override { return "the sound card (" + driver_ + ")"; }

 private:
  SdlAudioDevice() = default;
  static void quit() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Shuts SDL down completely only when no other subsystem, such as video, is still in use.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  SDL_AudioDeviceID id_ = 0;
  std::string driver_;
  std::vector<float> buffer_;
  bool paused_ = false;
  bool warned_ = false;
};

}  // namespace

void NullAudioDevice::pump(AudioMixer& mixer, float dt) {
  // Frame times rarely give a whole number of samples, so the fraction is carried over: 480.5
  // frames mix as 480 now and leave 0.5 for the next call. Over time the count matches the elapsed
  // time. A negative dt counts as 0.
  carry_ += std::max(dt, 0.0f) * mixer.sampleRate();
  const auto frames = static_cast<size_t>(std::floor(carry_));
  if (frames == 0) return;
  carry_ -= static_cast<double>(frames);
  buffer_.resize(frames * 2);
  mixer.mix(buffer_);
  for (float s : buffer_) peak_ = std::max(peak_, std::abs(s));
  frames_ += static_cast<long long>(frames);
}

AudioOutput& AudioOutput::of(Engine& engine) { return engine.subsystem<AudioOutput>(); }

AudioOutput::AudioOutput(Engine& engine) : engine_(engine), device_(std::make_unique<NullAudioDevice>()) {
  AudioSystem::of(engine).output = [this](const AudioEvent& e) { mixer_.handle(e); };
  // The sync must come before the pump, since it sets the pitch and gains that the mixing uses.
  engine.addHook(Phase::FrameEnd, 1000, [this] {
    AudioSystem& system = AudioSystem::of(engine_);
    if (system.applicationPaused != devicePaused_) {
      devicePaused_ = system.applicationPaused;
      device_->setPaused(devicePaused_);
    }
    mixer_.sync(engine_);
    device_->pump(mixer_, engine_.time().unscaledDeltaTime);
  });
}

AudioOutput::~AudioOutput() = default;

void AudioOutput::open(AudioDeviceKind kind) {
  std::unique_ptr<AudioDevice> d;
  if (kind == AudioDeviceKind::SoundCard) d = SdlAudioDevice::open(mixer_.sampleRate());
  if (!d) d = std::make_unique<NullAudioDevice>();
  // The previous device is closed only here, after its replacement exists, so device_ is never
  // null.
  device_ = std::move(d);
  logInfo("Audio output: {}, {} Hz stereo", device_->describe(), mixer_.sampleRate());
}

}  // namespace eng
