#pragma once
// The preference store: typed key-value pairs kept in an SQLite file, shared by the
// game and its scripts.
//
// - Keys are any text (quotes, semicolons, newlines, unicode, the empty key), matched
//   exactly and case-sensitively; keys and values are always bound as parameters.
// - Every set is durable when it returns (write-ahead log): killing the process never
//   loses a returned write. save() only tidies the log into the main file.
// - A missing key reads as the default (0, 0, "").
// - Reading a key with another type converts: a float read as int truncates, text that
//   holds a number reads as that number, a number read as text is its invariant text.
// - A store file that SQLite cannot read is renamed "<file>.corrupt-<n>" (error logged)
//   and a fresh store is started in its place.
// - Until open() succeeds (and after close()), reads see only what was set in this run
//   and writes are kept in memory (one warning); open() then writes them into the store.
// Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Prefs {
 public:
  Prefs();
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens or creates the store (and its folder). False, with a logged error, when no
  // usable store could be opened; the object then goes on in memory.
  bool open(const std::filesystem::path& path);
  void close();
  bool isOpen() const;
  const std::filesystem::path& path() const;

  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
  // False, with a logged error, when the value could not be stored.
  bool setInt(std::string_view key, int value);
  bool setFloat(std::string_view key, float value);
  bool setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  bool deleteKey(std::string_view key);
  bool deleteAll();
  // Values are already durable; this folds the write-ahead log into the main file.
  bool save();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process's store. Until openPrefs runs it works in memory.
Prefs& prefs();
// Opens "<folder>/prefs.sqlite" as the process's store.
bool openPrefs(const std::filesystem::path& folder);

}  // namespace eng
