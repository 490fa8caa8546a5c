/*
 * Turns calls on audio sources into a stream of events and keeps each source's playback clock. A
 * call such as play() or pause() first changes the source's own state, then goes through send(),
 * which snapshots the source into an AudioEvent and passes it to the engine's AudioSystem for the
 * output and the record. update() advances the clock each frame and notices when a clip runs out.
 * Listeners enter a per-engine list while enabled, and the one at the front is the current one.
 */
#include "engine/scene_data/audio.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Kept in order of enabling. A handle goes empty when its listener is destroyed, so prune() has to
// run before front() is relied on.
struct ListenerList {
  std::vector<Handle<AudioListener>> enabled;
  void prune() { std::erase_if(enabled, [](const Handle<AudioListener>& h) { return !h; }); }
};
}  // namespace

AudioSystem& AudioSystem::of(Engine& engine) { return engine.subsystem<AudioSystem>(); }

// At 8192 entries the oldest 4096 go before the new one is added, leaving 4097. Indices into
// events() therefore shift when that happens.
void AudioSystem::record(AudioEvent e) {
  if (output) output(e);
  // A long game sends a call per footstep: the record keeps the latest ones.
  if (events_.size() >= kRecordLimit) events_.erase(events_.begin(), events_.begin() + kRecordLimit / 2);
  e.clipData.reset();  // the record names the clip; the output took its samples
  events_.push_back(std::move(e));
}

void AudioSource::describe(TypeBuilder<AudioSource>& b) {
  b.field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("spatialBlend", &AudioSource::spatialBlend)
      .field("reverbZoneMix", &AudioSource::reverbZoneMix)
      .field("dopplerLevel", &AudioSource::dopplerLevel)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .field("rolloffMode", &AudioSource::rolloffMode)
      .field("priority", &AudioSource::priority);
}

bool AudioClip::setPcm(std::vector<int16_t> data, int sampleRate, int channelCount) {
  // The whole shape is checked before a field changes, so a refused call leaves the clip as it
  // was. Five samples in stereo are refused because they do not fill whole frames.
  if (channelCount < 1 || channelCount > 2 || sampleRate < 1 || sampleRate > 384000 ||
      data.size() % static_cast<size_t>(channelCount) != 0) {
    logError("audio clip '{}': {} channel(s) at {} Hz are refused", name, channelCount, sampleRate);
    return false;
  }
  frequency = sampleRate;
  channels = channelCount;
  // Length counts frames, not samples: 88200 stereo samples at 44100 Hz give 1 second. It is
  // worked out before data is moved away below.
  length = static_cast<float>(data.size() / static_cast<size_t>(channelCount)) / static_cast<float>(sampleRate);
  pcm = std::make_shared<const std::vector<int16_t>>(std::move(data));
  return true;
}

void AudioSource::send(AudioEvent::Kind kind, const std::shared_ptr<AudioClip>& c, float vol, float scale) {
  if (!object()) return;
  AudioEvent e;
  e.kind = kind;
  e.object = object()->name();
  e.clip = c ? c->name : std::string();
  e.clipData = c;
  e.source = Handle<AudioSource>(this);
  e.volumeScale = scale;
  e.volume = vol;
  e.pitch = pitch;
  e.position = object()->position();
  // Only a Play event carries the loop flag, so a one-shot fired from a looping source is sent as
  // non-looping.
  e.loop = loop && kind == AudioEvent::Kind::Play;
  e.spatialBlend = spatialBlend;
  AudioSystem::of(object()->engine()).record(std::move(e));
}

void AudioSource::play() {
  if (!clip) {
    logWarning("AudioSource on '{}': play without a clip", object() ? object()->name() : std::string());
    return;
  }
  if (!isActiveAndEnabled()) {
    logWarning("AudioSource on '{}': cannot play while disabled or inactive", object() ? object()->name() : std::string());
    return;
  }
  // Playing again while already playing or paused restarts the clip from zero. One-shots still
  // sounding are left alone.
  playing_ = true;
  paused_ = false;
  time_ = 0.0f;
  send(AudioEvent::Kind::Play, clip, volume);
}

void AudioSource::stop() {
  // Taken before the state is cleared, so Stop is sent only when something was under way. A paused
  // clip counts, since pausing leaves playing_ set.
  const bool was = playing_ || !oneShotsLeft_.empty();
  playing_ = paused_ = false;
  time_ = 0.0f;
  oneShotsLeft_.clear();
  if (was) send(AudioEvent::Kind::Stop, clip, volume);
}

// Pausing holds the clip only. One-shots keep running down in update(), so isPlaying() can stay
// true.
void AudioSource::pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  send(AudioEvent::Kind::Pause, clip, volume);
}

void AudioSource::unPause() {
  if (!paused_) return;
  paused_ = false;
  send(AudioEvent::Kind::Resume, clip, volume);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    logWarning("AudioSource on '{}': one-shot without a clip", object() ? object()->name() : std::string());
    return;
  }
  if (!isActiveAndEnabled()) return;
  // Stored as real seconds, with the pitch fixed at the start: a 2 s clip at pitch 2 lasts 1 s.
  // The floor of 0.01 avoids dividing by zero, so at pitch 0 the same clip counts as 200 s.
  oneShotsLeft_.push_back(oneShot->length / std::max(std::abs(pitch), 0.01f));
  send(AudioEvent::Kind::OneShot, oneShot, volume * volumeScale, volumeScale);
}

bool AudioSource::isPlaying() const { return (playing_ && !paused_) || !oneShotsLeft_.empty(); }

void AudioSource::setTime(float t) {
  // Without a clip the range is 0..0, so the time becomes 0.
  const float len = clip ? clip->length : 0.0f;
  time_ = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, len);
}

float AudioSource::attenuation(float distance) const {
  // The floors keep lo above zero and hi no smaller than lo. With distances 1 and 500, linear
  // gives 0.5 at 250.5, while the other modes give 0.1 at 10 and hold 0.002 from 500 outwards.
  const float lo = std::max(minDistance, 0.0001f), hi = std::max(maxDistance, lo);
  if (distance <= lo) return 1.0f;
  if (rolloffMode == AudioRolloff::Linear) return hi > lo ? std::clamp((hi - distance) / (hi - lo), 0.0f, 1.0f) : 0.0f;
  return lo / std::min(distance, hi);
}

void AudioSource::onEnable() {
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
  if (playing_ || !oneShotsLeft_.empty()) stop();
}

void AudioSource::update() {
  Engine& e = object()->engine();
  if (AudioSystem::of(e).paused) return;
  // The clip's clock is in clip seconds, hence the pitch factor. One-shots were divided by pitch
  // when they started, so they lose plain real seconds.
  const float dt = e.time().unscaledDeltaTime * std::abs(pitch);
  for (float& left : oneShotsLeft_) left -= e.time().unscaledDeltaTime;
  std::erase_if(oneShotsLeft_, [](float left) { return left <= 0.0f; });
  // Tested after the one-shots, which must run down even when the clip is paused or absent.
  if (!playing_ || paused_ || !clip) return;
  time_ += dt;
  if (time_ >= clip->length) {
    if (loop && clip->length > 0) {
      // The overshoot is kept so a loop does not drift: a 1 s clip at 1.25 goes on from 0.25. A
      // looping clip of zero length ends instead, as fmod by zero would give NaN.
      time_ = std::fmod(time_, clip->length);
    } else {
      playing_ = false;
      time_ = 0.0f;
      send(AudioEvent::Kind::Ended, clip, volume);
    }
  }
}

AudioSource* AudioSource::playClipAtPoint(Engine& engine, std::shared_ptr<AudioClip> clip, const glm::vec3& position,
                                          float volume) {
  if (!clip) {
    logWarning("playClipAtPoint: no clip");
    return nullptr;
  }
  Object* o = engine.createObject("One shot audio");
  o->setPosition(position);
  auto* s = o->addComponent<AudioSource>();
  s->playOnAwake = false;
  s->clip = clip;
  s->volume = volume;
  s->spatialBlend = 1.0f;
  s->play();
  // The clip plays on unscaled time, so the delay is scaled to match: a 2 s clip at time scale 0.5
  // gets a delay of 1.
  const float scale = std::max(engine.time().timeScale, 0.01f);
  engine.destroy(o, clip->length * scale);
  return s;
}

AudioListener* AudioListener::current(Engine& engine) {
  auto& list = engine.subsystem<ListenerList>();
  list.prune();
  return list.enabled.empty() ? nullptr : list.enabled.front().get();
}

void AudioListener::setVolume(Engine& engine, float v) {
  // A NaN or infinite volume becomes full volume, not silence.
  AudioSystem::of(engine).masterVolume = std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f);
}

void AudioListener::onEnable() {
  auto& list = object()->engine().subsystem<ListenerList>();
  list.prune();
  // The extra listener is still added, and takes over once those before it are disabled.
  if (!list.enabled.empty())
    logWarning("There are {} audio listeners enabled; only the first one ('{}') is heard", list.enabled.size() + 1,
               list.enabled.front()->object()->name());
  list.enabled.emplace_back(this);
}

void AudioListener::onDisable() {
  auto& list = object()->engine().subsystem<ListenerList>();
  std::erase_if(list.enabled, [this](const Handle<AudioListener>& h) { return !h || h.get() == this; });
}

}  // namespace eng
