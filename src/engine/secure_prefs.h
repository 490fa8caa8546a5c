#pragma once
// An enciphered preference store: numbers kept in their own SQLite file,
// each value sealed with AES-256-GCM (a fresh nonce per write, the key's
// name bound in as associated data) and filed under the SHA-256 of its
// name, so neither names nor values can be read or moved between keys.
// A value that does not open (wrong key, tampered, foreign) reads as
// missing with a logged error. Main thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace eng {

class Prefs;

class SecurePrefs {
 public:
  using Key = std::array<uint8_t, 32>;
  SecurePrefs();
  ~SecurePrefs();
  SecurePrefs(const SecurePrefs&) = delete;
  SecurePrefs& operator=(const SecurePrefs&) = delete;

  // Opens (or creates) the file with the key; a previous file is closed.
  bool open(const std::filesystem::path& path, const Key& key);
  // The key kept in the file: read when it is there, else drawn from the
  // system's random source and written, readable by its owner only. None
  // (logged, the key never) when the file holds no key or can't be written.
  static std::optional<Key> loadOrMakeKeyFile(const std::filesystem::path& path);
  // Keeps values for this run only, sealed under a key drawn for the run.
  void openInMemory();
  void close();
  bool isOpen() const;
  const std::filesystem::path& path() const;

  bool hasKey(std::string_view name) const;
  // None when missing, when it does not open or when it is not a finite number (logged).
  std::optional<float> getFloat(std::string_view name) const;
  bool setFloat(std::string_view name, float value);

 private:
  std::unique_ptr<Prefs> store_;
  Key key_{};
  bool open_ = false;
};

}  // namespace eng
