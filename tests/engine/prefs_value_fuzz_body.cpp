#include "engine/fuzz_bodies.h"

#include "engine/log.h"
#include "engine/prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace engine_test {

namespace {

// The store and a second, raw connection to the same file, which writes
// what no setter writes (any SQLite type, any bytes), as a store edited by
// hand or by another version would hold it.
struct Stores {
  eng::Prefs prefs;
  sqlite3* raw = nullptr;
  sqlite3_stmt* put = nullptr;
  Stores() {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path file = std::filesystem::path(pattern) / "prefs.sqlite";
    if (!prefs.open(file) || sqlite3_open(file.c_str(), &raw) != SQLITE_OK ||
        sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &put, nullptr) !=
            SQLITE_OK)
      std::abort();
  }
};

}  // namespace

// Byte 0 picks the stored type; the key runs to the first NUL, the value is the rest.
void fuzzPrefsValue(const uint8_t* data, size_t size) {
  if (size == 0) return;
  eng::LogCapture quiet;
  static Stores stores;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t nul = rest.find('\0');
  const std::string key = rest.substr(0, nul);
  const std::string value = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  sqlite3_stmt* put = stores.put;
  sqlite3_reset(put);
  sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  switch (data[0] % 5) {
    case 0: {
      int64_t v = 0;
      std::memcpy(&v, value.data(), std::min(value.size(), sizeof v));
      sqlite3_bind_int64(put, 2, v);
      break;
    }
    case 1: {
      double v = 0;
      std::memcpy(&v, value.data(), std::min(value.size(), sizeof v));
      sqlite3_bind_double(put, 2, v);
      break;
    }
    case 2: sqlite3_bind_text(put, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT); break;
    case 3: sqlite3_bind_blob(put, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT); break;
    default: sqlite3_bind_null(put, 2); break;
  }
  if (sqlite3_step(put) != SQLITE_DONE) return;

  eng::Prefs& prefs = stores.prefs;
  (void)prefs.hasKey(key);
  (void)prefs.getInt(key, 7);
  const float f = prefs.getFloat(key, 7.0f);
  (void)f;
  (void)prefs.getString(key, "seven");
  // What the game writes back after reading parses again as itself.
  const std::string text = prefs.getString(key);
  if (!prefs.setString(key, text) || prefs.getString(key) != text) std::abort();
  const int i = prefs.getInt(key);
  if (!prefs.setInt(key, i) || prefs.getInt(key) != i) std::abort();
  prefs.deleteKey(key);
}

}  // namespace engine_test
