#include "engine/audio/stand_in_sounds.h"

#include "engine/scene_data/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace eng {

namespace {

constexpr int kRate = 22050;
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// How a stand-in is made: a burst of filtered noise and a decaying tone, mixed.
struct Recipe {
  const char* name;
  float seconds;
  float noise;        // loudness of the noise part
  float cutoffHz;     // low-pass of the noise (brighter when higher)
  float noiseDecay;   // seconds for the noise to fall to a third; 0: steady (a loop)
  float tone;         // loudness of the tone part
  float toneHz;
  float toneEndHz;    // the tone glides to this pitch over the sound
  float toneDecay;    // as noiseDecay
  float attack = 0.002f;
  float wobbleHz = 0;  // slow loudness swell (wind gusts, waves); 0: none
};

// Names the game plays. Loops (steady, with a slow swell or an engine's hum)
// are whole periods long, so they repeat without a click.
constexpr Recipe kRecipes[] = {
    // ambience
    {"wind", 4.0f, 0.35f, 500, 0, 0, 0, 0, 0, 0.002f, 0.5f},
    {"water", 4.0f, 0.35f, 900, 0, 0, 0, 0, 0, 0.002f, 0.25f},
    // weapons
    {"shoot_pistol", 0.35f, 0.9f, 3500, 0.05f, 0.4f, 180, 80, 0.04f},
    {"shoot_rifle", 0.4f, 1.0f, 4500, 0.06f, 0.5f, 140, 60, 0.05f},
    {"shoot_shotgun", 0.6f, 1.0f, 2500, 0.12f, 0.6f, 100, 45, 0.09f},
    {"shoot_sniper", 0.8f, 1.0f, 5000, 0.14f, 0.5f, 120, 50, 0.12f},
    {"shoot_flamer", 0.5f, 0.6f, 1200, 0.35f, 0, 0, 0, 0, 0.03f},
    {"bazooka_shoot", 0.9f, 0.8f, 1500, 0.25f, 0.7f, 90, 35, 0.2f, 0.01f},
    {"weapon_dry_fire", 0.06f, 0.6f, 8000, 0.006f, 0.3f, 2200, 2000, 0.004f, 0.0005f},
    {"reload", 0.35f, 0.5f, 6000, 0.02f, 0.4f, 1400, 900, 0.02f},
    {"reload_pistol", 0.3f, 0.5f, 6000, 0.02f, 0.4f, 1500, 1000, 0.02f},
    {"reload_rifle", 0.45f, 0.5f, 5000, 0.03f, 0.4f, 1100, 700, 0.03f},
    {"hide_weapon", 0.25f, 0.4f, 7000, 0.06f, 0.2f, 900, 600, 0.05f, 0.01f},
    {"pull_out_weapon", 0.25f, 0.4f, 7000, 0.06f, 0.2f, 600, 900, 0.05f, 0.01f},
    {"equip", 0.15f, 0.4f, 6000, 0.03f, 0.3f, 1200, 1200, 0.03f},
    {"unequip", 0.15f, 0.4f, 6000, 0.03f, 0.3f, 800, 800, 0.03f},
    {"throwGeneric", 0.35f, 0.5f, 1800, 0.12f, 0, 0, 0, 0, 0.08f},
    {"explosion", 1.6f, 1.0f, 900, 0.45f, 0.8f, 60, 25, 0.35f, 0.005f},
    {"weapon_granade_explosion", 1.4f, 1.0f, 1000, 0.4f, 0.8f, 70, 30, 0.3f, 0.005f},
    // hits
    {"metalHit", 0.5f, 0.3f, 8000, 0.01f, 0.7f, 1850, 1800, 0.12f},
    {"fleshHit", 0.2f, 0.7f, 700, 0.04f, 0.5f, 110, 70, 0.04f},
    {"hammerHit", 0.3f, 0.5f, 5000, 0.02f, 0.6f, 950, 900, 0.06f},
    {"destruction_wood", 0.7f, 0.8f, 2200, 0.15f, 0.4f, 240, 120, 0.1f},
    {"damage", 0.25f, 0.3f, 600, 0.05f, 0.6f, 160, 110, 0.08f, 0.01f},
    {"died", 0.8f, 0.2f, 500, 0.1f, 0.6f, 200, 80, 0.3f, 0.02f},
    // movement by ground
    {"movement_default", 0.15f, 0.6f, 1500, 0.03f, 0.3f, 120, 90, 0.02f},
    {"movement_terrain", 0.15f, 0.6f, 900, 0.035f, 0.3f, 90, 70, 0.025f},
    {"movement_road", 0.12f, 0.6f, 3500, 0.02f, 0.2f, 180, 140, 0.015f},
    {"movement_wood", 0.15f, 0.4f, 2000, 0.02f, 0.6f, 260, 200, 0.04f},
    {"movement_water", 0.3f, 0.7f, 2500, 0.1f, 0, 0, 0, 0, 0.02f},
    {"landing_default", 0.3f, 0.8f, 1200, 0.06f, 0.5f, 90, 50, 0.05f},
    {"landing_terrain", 0.3f, 0.8f, 800, 0.07f, 0.5f, 70, 45, 0.06f},
    {"landing_road", 0.25f, 0.8f, 3000, 0.04f, 0.4f, 150, 90, 0.04f},
    {"landing_wood", 0.3f, 0.6f, 1800, 0.05f, 0.7f, 220, 150, 0.07f},
    {"landing_water", 0.6f, 0.9f, 2500, 0.2f, 0, 0, 0, 0, 0.03f},
    {"jump", 0.15f, 0.2f, 1500, 0.03f, 0.4f, 300, 450, 0.05f},
    {"jump_hightPitch", 0.15f, 0.2f, 2000, 0.03f, 0.4f, 500, 800, 0.05f},
    // items, stations, world
    {"pickup_item", 0.25f, 0.05f, 4000, 0.02f, 0.6f, 660, 990, 0.12f},
    {"drop_item", 0.2f, 0.5f, 1000, 0.04f, 0.3f, 150, 100, 0.04f},
    {"coin", 0.45f, 0.0f, 1000, 0.01f, 0.6f, 988, 1319, 0.2f},
    {"click", 0.03f, 0.5f, 9000, 0.004f, 0.4f, 1800, 1800, 0.004f, 0.0003f},
    {"torchSwitch", 0.4f, 0.5f, 2500, 0.15f, 0.3f, 1500, 1400, 0.01f},
    {"soundRope", 0.5f, 0.5f, 3000, 0.2f, 0, 0, 0, 0, 0.15f},
    {"open_parachute", 0.6f, 0.7f, 1500, 0.25f, 0, 0, 0, 0, 0.05f},
    {"openGate", 1.5f, 0.3f, 400, 0.8f, 0.4f, 70, 55, 0.9f, 0.05f},
    {"airdrop_announce", 1.2f, 0.0f, 1000, 0.01f, 0.6f, 440, 440, 0.8f, 0.02f},
    // engines (loops)
    {"engine_car", 1.0f, 0.15f, 400, 0, 0.6f, 40, 40, 0},
    {"engine_jeep", 1.0f, 0.2f, 450, 0, 0.6f, 36, 36, 0},
    {"engine_tank", 1.0f, 0.25f, 300, 0, 0.7f, 30, 30, 0},
    {"engine_boat", 1.0f, 0.2f, 500, 0, 0.5f, 50, 50, 0},
    {"engine_plane", 1.0f, 0.2f, 800, 0, 0.5f, 70, 70, 0},
};

// A small seeded generator: the same sound on every run.
struct Noise {
  uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

uint32_t seedOf(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// exp(-t / decay * ln 3): a third after `decay` seconds; 1 for a steady part.
float fall(float t, float decay) { return decay > 0 ? std::exp(-t / decay * 1.0986f) : 1.0f; }

std::vector<float> render(const Recipe& r) {
  const int n = static_cast<int>(r.seconds * kRate);
  std::vector<float> out(static_cast<size_t>(n));
  Noise noise{seedOf(r.name)};
  const float a = 1.0f - std::exp(-kTau * r.cutoffHz / kRate);  // one-pole low-pass
  float low = 0.0f, phase = 0.0f;
  const bool loop = r.noiseDecay == 0 && r.toneDecay == 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    low += a * (noise.next() - low);
    const float hz = r.toneHz + (r.toneEndHz - r.toneHz) * (t / r.seconds);
    phase += kTau * hz / kRate;
    // Engines get their rumble from a few harmonics.
    const float tone = loop ? (std::sin(phase) + 0.5f * std::sin(2 * phase) + 0.25f * std::sin(3 * phase)) / 1.75f
                            : std::sin(phase);
    float v = r.noise * low * 2.5f * fall(t, r.noiseDecay) + r.tone * tone * fall(t, r.toneDecay);
    if (r.wobbleHz > 0) v *= 0.6f + 0.4f * std::sin(kTau * r.wobbleHz * t);
    if (!loop) v *= std::min(1.0f, t / std::max(r.attack, 1e-4f)) * std::min(1.0f, (r.seconds - t) / 0.01f);
    out[static_cast<size_t>(i)] = v;
  }
  if (loop) {
    // Fade the end into the start over 0.1 s, so the noise repeats without a click.
    const int fade = std::min(n / 4, kRate / 10);
    for (int i = 0; i < fade; ++i) {
      const float w = static_cast<float>(i) / fade;
      out[static_cast<size_t>(i)] = out[static_cast<size_t>(i)] * w + out[static_cast<size_t>(n - fade + i)] * (1 - w);
    }
    out.resize(static_cast<size_t>(n - fade));
  }
  return out;
}

}  // namespace

const std::vector<std::string>& standInSoundNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Recipe& r : kRecipes) v.emplace_back(r.name);
    return v;
  }();
  return names;
}

std::shared_ptr<AudioClip> makeStandInSound(std::string_view name) {
  const Recipe* r = std::find_if(std::begin(kRecipes), std::end(kRecipes), [&](const Recipe& x) { return x.name == name; });
  if (r == std::end(kRecipes)) return nullptr;
  const std::vector<float> wave = render(*r);
  float peak = 1e-6f;
  for (float v : wave) peak = std::max(peak, std::abs(v));
  const float gain = 0.8f / peak;  // every stand-in peaks at the same loudness
  std::vector<int16_t> samples(wave.size());
  for (size_t i = 0; i < wave.size(); ++i) samples[i] = static_cast<int16_t>(std::lround(wave[i] * gain * 32767.0f));
  auto clip = std::make_shared<AudioClip>(std::string(name), 0.0f);
  clip->setPcm(std::move(samples), kRate, 1);
  return clip;
}

}  // namespace eng
