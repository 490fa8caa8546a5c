#pragma once
// The engine's fuzz bodies: one run of a reader over any bytes, shared by the
// libFuzzer targets (./fuzz) and the replay of their kept inputs
// (tests/engine/fuzz/<target>/). None may crash, leak or hang, whatever
// the bytes; each keeps its own work per input bounded.

#include <cstddef>
#include <cstdint>

namespace engine_test {

// A scene file (its assets, objects, templates), built into a headless
// engine that runs two frames; every texture file it names reads as a small PNG.
void fuzzSceneFile(const uint8_t* data, size_t size);
// PNG or JPEG bytes decoded as the game's pictures are: every channel count,
// and into a texture.
void fuzzImage(const uint8_t* data, size_t size);
// An OBJ model and, after a line "#mtl", its material library, read from a
// folder and made into a template.
void fuzzObjModel(const uint8_t* data, size_t size);
// The bytes as a whole HTTP reply (status line, headers, body, chunked or
// not) from a loopback server to the engine's HTTP client.
void fuzzHttpReply(const uint8_t* data, size_t size);
// A value of any SQLite type stored under a key, as an edited or damaged
// store holds it, read back through the preference store as every type.
void fuzzPrefsValue(const uint8_t* data, size_t size);

}  // namespace engine_test
