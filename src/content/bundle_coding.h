#pragma once
// BundleCoding hides the catalogue cache "maps.md5" and the script bundles
// (".class") from casual reading: every byte is XORed with one 256-byte table
// of this game, at the byte's index modulo 256. The same call scrambles and
// unscrambles; no header is added, so lengths stay the same.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class BundleCoding {
 public:
  // The table; every file the game reads scrambled (the cache it writes
  // itself, the script bundles the content server publishes, the files
  // tools/pack_bundle --class writes) uses this one.
  static const std::uint8_t l_array[256];

  // Scrambles or unscrambles the bytes in place.
  static void Descrypt(std::span<std::uint8_t> ms);
  static void Descrypt(std::vector<std::uint8_t>& ms) { Descrypt(std::span<std::uint8_t>(ms)); }
};
