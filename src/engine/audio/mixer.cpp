/*
 * Keeps a list of voices and renders them into one stereo buffer. handle() adds, removes and
 * pauses voices as events arrive, sync() turns each source's current state into a step and two
 * target gains, and mix() reads the clips with those values. A new voice needs a sync before its
 * first mix, or it would start with target gains of 0. Voices are appended, so the list runs from
 * oldest to newest.
 */
#include "engine/audio/mixer.h"

#include "engine/engine.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

struct Ear {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
};

// The enabled audio listener, else the main camera, else the world origin facing +z.
Ear earOf(Engine& engine) {
  // The listener's rotation is used to bring sources into its own space, so that x there means
  // left or right.
  const Object* o = nullptr;
  if (const AudioListener* l = AudioListener::current(engine)) o = l->object();
  else if (const Camera* c = Camera::main(engine)) o = c->object();
  if (!o) return {};
  return {o->position(), o->rotation()};
}

}  // namespace

void AudioMixer::handle(const AudioEvent& e) {
  using Kind = AudioEvent::Kind;
  auto ofSource = [&](const Voice& v) { return v.source == e.source; };
  switch (e.kind) {
    case Kind::Play:
      // A source has at most one main voice, so playing again restarts it; its one-shots keep
      // sounding. This happens before the clip test, so playing without a clip still ends the old
      // voice.
      std::erase_if(voices_, [&](const Voice& v) { return ofSource(v) && !v.oneShot; });
      [[fallthrough]];
    case Kind::OneShot: {
      if (!e.clipData || !e.source) return;
      if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        // At the limit a one-shot is given up first, and only when there is none does the oldest
        // voice of any kind go.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
        voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
      }
      Voice v;
      v.source = e.source;
      v.clip = e.clipData;
      v.oneShot = e.kind == Kind::OneShot;
      v.loop = e.loop && !v.oneShot;
      v.volumeScale = v.oneShot ? e.volumeScale : 1.0f;
      voices_.push_back(std::move(v));
      break;
    }
    case Kind::Stop: std::erase_if(voices_, ofSource); break;
    case Kind::Pause:
    case Kind::Resume:
      for (Voice& v : voices_)
        if (ofSource(v)) v.paused = e.kind == Kind::Pause;
      break;
    case Kind::Ended: break;  // the voice ends with its own last sample
  }
}

void AudioMixer::sync(Engine& engine) {
  const AudioSystem& system = AudioSystem::of(engine);
  silent_ = system.paused || system.applicationPaused;
  const float master = std::clamp(std::isfinite(system.masterVolume) ? system.masterVolume : 0.0f, 0.0f, 1.0f);
  const Ear ear = earOf(engine);
  const glm::quat toEar = glm::inverse(ear.rotation);
  // Must precede the loop, which dereferences every source.
  std::erase_if(voices_, [](const Voice& v) { return !v.source; });
  for (Voice& v : voices_) {
    const AudioSource& s = *v.source;
    // A negative pitch plays forwards at its absolute speed, 0 holds the voice in place, and a
    // non-finite one counts as 1.
    const float pitch = std::isfinite(s.pitch) ? std::clamp(std::abs(s.pitch), 0.0f, 3.0f) : 1.0f;
    // A 24000 Hz clip at pitch 1 into a 48000 Hz output steps 0.5 clip frames per output frame;
    // pitch 2 makes it 1.
    v.step = static_cast<double>(std::max(v.clip->frequency, 1)) * pitch / rate_;
    v.loop = !v.oneShot && s.loop;
    const float blend = std::clamp(std::isfinite(s.spatialBlend) ? s.spatialBlend : 0.0f, 0.0f, 1.0f);
    float gain = s.mute ? 0.0f : std::max(std::isfinite(s.volume) ? s.volume : 0.0f, 0.0f) * v.volumeScale * master;
    float pan = 0.0f;
    if (blend > 0.0f && s.object()) {
      const glm::vec3 offset = toEar * (s.object()->position() - ear.position);
      const float distance = glm::length(offset);
      // Blends the flat and the distance-based volume: a blend of 0.5 with an attenuation of 0.2
      // gives 0.5 + 0.1 = 0.6.
      gain *= (1.0f - blend) + blend * s.attenuation(distance);
      // A source at the listener's own position has no direction and stays centred, which also
      // avoids a division by zero.
      if (distance > 1e-4f) pan = std::clamp(offset.x / distance, -1.0f, 1.0f) * blend;
    }
    if (!std::isfinite(gain)) gain = 0.0f;
    // Panning only lowers the far side: a pan of 0.25 to the right gives left 0.75 of the gain and
    // right all of it.
    v.targetLeft = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
    v.targetRight = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
  }
}

bool AudioMixer::mixVoice(Voice& v, std::span<float> out) {
  const AudioClip& clip = *v.clip;
  const size_t frames = out.size() / 2;
  // A clip without samples adds no sound but still advances through its stated length, so its
  // voice ends or loops on time.
  const int channels = clip.pcm ? clip.channels : 1;
  const size_t length =
      clip.pcm ? static_cast<size_t>(clip.pcmFrames()) : static_cast<size_t>(std::max(clip.length, 0.0f) * clip.frequency);
  if (length == 0) return false;
  // A new voice starts at its target, as gliding up from 0 would soften its attack.
  if (v.fresh) {
    v.left = v.targetLeft;
    v.right = v.targetRight;
    v.fresh = false;
  }
  // Spreads the gain change evenly over the stretch to avoid a click; mix() guarantees at least
  // one frame, so the division holds.
  const float dl = (v.targetLeft - v.left) / static_cast<float>(frames), dr = (v.targetRight - v.right) / static_cast<float>(frames);
  float gl = v.left, gr = v.right;
  const int16_t* pcm = clip.pcm ? clip.pcm->data() : nullptr;
  constexpr float kScale = 1.0f / 32768.0f;
  bool alive = true;
  for (size_t i = 0; i < frames; ++i, gl += dl, gr += dr) {
    if (v.position >= static_cast<double>(length)) {
      if (!v.loop) {
        alive = false;
        break;
      }
      // Keeps the part that ran past the end, so a loop stays in time: position 100.5 in a clip of
      // 100 frames becomes 0.5.
      v.position = std::fmod(v.position, static_cast<double>(length));
    }
    if (pcm) {
      const size_t a = static_cast<size_t>(v.position);
      // The neighbour of the last frame is the first one in a loop, for a smooth seam, and
      // otherwise the last frame itself, so nothing is read past the end.
      const size_t b = a + 1 < length ? a + 1 : (v.loop ? 0 : a);
      // At position 2.25 the result lies a quarter of the way from frame 2 to frame 3.
      const float t = static_cast<float>(v.position - static_cast<double>(a));
      const int16_t* pa = pcm + a * static_cast<size_t>(channels);
      const int16_t* pb = pcm + b * static_cast<size_t>(channels);
      const float l = (pa[0] + (pb[0] - pa[0]) * t) * kScale;
      const float r = channels == 2 ? (pa[1] + (pb[1] - pa[1]) * t) * kScale : l;
      out[i * 2] += l * gl;
      out[i * 2 + 1] += r * gr;
    }
    v.position += v.step;
  }
  // Set exactly, so rounding in the added steps does not build up from stretch to stretch.
  v.left = v.targetLeft;
  v.right = v.targetRight;
  return alive;
}

void AudioMixer::mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  // Returns after the clearing and before any voice moves, so a pause yields real silence and
  // playback resumes where it stopped.
  if (silent_ || out.size() < 2) return;
  // The predicate does the mixing itself: each unpaused voice is added to the buffer and erased if
  // it ended, while a paused one is kept without advancing.
  std::erase_if(voices_, [&](Voice& v) { return !v.paused && !mixVoice(v, out); });
}

}  // namespace eng
