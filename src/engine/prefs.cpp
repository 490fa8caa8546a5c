/*
 * Keeps typed key-value pairs in an SQLite table, or in a map while no database is open. Getters
 * go through Impl::read, which returns an optional variant that a valueAs function converts to the
 * requested type; setters and deletes go through write, erase and eraseAll. All four choose
 * between SQL and the map by testing db. Prefs::open drops the old connection, tries the new file,
 * moves an unreadable one aside and tries once more, then replays the pending map into the store.
 */
#include "engine/prefs.h"

#include "engine/log.h"
#include "engine/text.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <variant>

namespace eng {
namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float, std::string>;

// sqlite3_bind_text treats a null pointer as SQL NULL, which would lose the empty key.
const char* textPointer(std::string_view s) { return s.data() ? s.data() : ""; }

int toInt(double v, int fallback) {
  if (std::isnan(v)) return fallback;
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);  // towards zero
}

// Text goes to parseInt first and to parseDouble only if that fails; the double is then truncated
// and clamped by toInt. Text that neither accepts gives the fallback.
int valueAsInt(const Value& v, int fallback) {
  if (const int* i = std::get_if<int>(&v)) return *i;
  if (const float* f = std::get_if<float>(&v)) return toInt(*f, fallback);
  const std::string& s = std::get<std::string>(v);
  int i;
  if (parseInt(s, i)) return i;
  double d;
  if (parseDouble(s, d)) return toInt(d, fallback);
  return fallback;
}

// Large ints may round here, since a float holds 24 significant bits: 16777217 becomes 16777216.
float valueAsFloat(const Value& v, float fallback) {
  if (const int* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  if (const float* f = std::get_if<float>(&v)) return *f;
  float f;
  return parseFloat(std::get<std::string>(v), f) ? f : fallback;
}

std::string valueAsString(const Value& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) return formatGeneral(*f);
  return std::get<std::string>(v);
}

// Unreadable makes Prefs::open rename the file and start again; Failed leaves the file where it
// is.
enum class OpenResult { Ok, Unreadable, Failed };

// Statements are reset when the guard ends, so no read keeps the log pinned.
struct StatementUse {
  explicit StatementUse(sqlite3_stmt* s) : stmt(s) {}
  ~StatementUse() {
    sqlite3_reset(stmt);
    // Texts are bound with SQLITE_STATIC, so the statement holds the caller's pointers; clearing
    // them keeps none past the call.
    sqlite3_clear_bindings(stmt);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* stmt;
};

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xFF is 11, SQLITE_CORRUPT.
bool isUnreadableCode(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

struct Prefs::Impl {
  fs::path path;
  // Non-null only while a store is fully open, apart from the time spent inside tryOpen.
  sqlite3* db = nullptr;
  sqlite3_stmt* getStmt = nullptr;
  sqlite3_stmt* setStmt = nullptr;
  sqlite3_stmt* deleteStmt = nullptr;
  sqlite3_stmt* deleteAllStmt = nullptr;

  // Used while no store is open. A nullopt value marks a deleted key.
  std::map<std::string, std::optional<Value>, std::less<>> memory;
  // Remembers a deleteAll made while closed, so that rows already in the file go too once it
  // opens.
  bool memoryClearedAll = false;
  // Not reset by open or close, so the warning comes once per object.
  bool warnedMemory = false;

  ~Impl() { closeDb(); }

  // Finalizes the statements before closing their connection. Finalizing null does nothing, so
  // this also works after a half-finished tryOpen or when called twice. Pending changes in memory
  // are left alone.
  void closeDb() {
    for (sqlite3_stmt** s : {&getStmt, &setStmt, &deleteStmt, &deleteAllStmt}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Each failing path fills reason and closes the connection, so db stays set only when the result
  // is Ok.
  OpenResult tryOpen(std::string& reason) {
    // Taken before the open call, which may create the file. It separates an existing file that
    // cannot be opened (Unreadable) from a place where none can be created (Failed).
    const bool existed = fs::exists(path);
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
      // The message belongs to the connection, so it is copied before closeDb.
      reason = error();
      closeDb();
      if (isUnreadableCode(code) || ((code & 0xFF) == SQLITE_CANTOPEN && existed)) return OpenResult::Unreadable;
      return OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 2000 ms for another connection's lock before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    // WAL with NORMAL sync: a commit is in the log before the call returns, so a killed
    // process keeps it; only a power cut may drop the newest writes.
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    std::string check;
    // An intact file yields the single row "ok"; otherwise the rows describe the problems, and the
    // callback joins them into the reason.
    rc = sqlite3_exec(
        db, "PRAGMA quick_check",
        [](void* out, int, char** values, char**) {
          static_cast<std::string*>(out)->append(values[0] ? values[0] : "");
          return 0;
        },
        &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
      reason = "integrity check: " + check;
      closeDb();
      return OpenResult::Unreadable;
    }
    // The value column has no declared type, so SQLite keeps each value in the storage class it
    // was bound with, and read picks int, float or text from that. An existing prefs table is left
    // as it is, whatever its columns; a mismatch shows when the statements are prepared.
    rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&getStmt, "SELECT value FROM prefs WHERE key = ?1"},
        {&setStmt, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&deleteStmt, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAllStmt, "DELETE FROM prefs"},
    };
    for (const auto& [stmt, sql] : statements) {
      rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
      if (rc == SQLITE_ERROR) {
        // A table of another shape: the file is not a store of ours.
        reason = error();
        closeDb();
        return OpenResult::Unreadable;
      }
      if (rc != SQLITE_OK) return fail(rc);
    }
    return OpenResult::Ok;
  }

  // Renames the unreadable file (and its log) out of the way; false when it cannot.
  bool moveAside(fs::path& aside) {
    std::error_code ec;
    // Takes the first free number, so earlier copies are kept: with .corrupt-1 and .corrupt-2
    // present, n ends at 3.
    for (int n = 1;; ++n) {
      aside = path;
      aside += ".corrupt-" + std::to_string(n);
      if (!fs::exists(aside, ec)) break;
    }
    fs::rename(path, aside, ec);
    if (ec) return false;
    // SQLite finds the log by adding "-wal" to the database name, so it is renamed to match the
    // moved file and not left beside the fresh one. The "-shm" file is only an index into the log,
    // which SQLite can rebuild, so it is removed.
    fs::path wal = path, walAside = aside, shm = path;
    wal += "-wal";
    walAside += "-wal";
    shm += "-shm";
    if (fs::exists(wal, ec)) fs::rename(wal, walAside, ec);
    fs::remove(shm, ec);
    return true;
  }

  // Returns nullopt for a missing key, a pending deletion, a stored NULL and a logged read error
  // alike; getters then use the default and hasKey says false.
  std::optional<Value> read(std::string_view key) const {
    if (!db) {
      // The map's std::less<> lets a string_view be looked up without building a string.
      const auto it = memory.find(key);
      return it != memory.end() ? it->second : std::nullopt;
    }
    StatementUse use(getStmt);
    sqlite3_bind_text(getStmt, 1, textPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(getStmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
      logError("could not read the preference \"{}\": {}", escapeForLog(key), error());
      return std::nullopt;
    }
    // Built in place: GCC 12 sees a false "maybe uninitialised" in a moved variant.
    std::optional<Value> result;
    switch (sqlite3_column_type(getStmt, 0)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(getStmt, 0);
        // Integers in the file may be 64-bit, so they are clamped: 5000000000 reads as 2147483647.
        const sqlite3_int64 lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        result.emplace(std::in_place_type<int>, static_cast<int>(v < lo ? lo : (v > hi ? hi : v)));
        break;
      }
      case SQLITE_FLOAT:
        result.emplace(std::in_place_type<float>, static_cast<float>(sqlite3_column_double(getStmt, 0)));
        break;
      case SQLITE_NULL: break;
      // Text and blobs are copied by byte count, so embedded zero bytes survive. The pointer is
      // null for a zero-length blob, hence the substitute.
      default: {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(getStmt, 0));
        const int size = sqlite3_column_bytes(getStmt, 0);
        result.emplace(std::in_place_type<std::string>, text ? text : "", static_cast<std::size_t>(size));
        break;
      }
    }
    return result;
  }

  void warnMemoryOnce() {
    if (warnedMemory) return;
    warnedMemory = true;
    logWarning("preferences are not open yet: keeping changes in memory until they are");
  }

  // While no store is open, true means the value is pending in the map, not on disk.
  bool write(std::string_view key, const Value& value) {
    if (!db) {
      warnMemoryOnce();
      memory.insert_or_assign(std::string(key), value);
      return true;
    }
    StatementUse use(setStmt);
    sqlite3_bind_text(setStmt, 1, textPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_int64(setStmt, 2, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      // A finite float widens to double exactly, so the narrowing in read gives the same value
      // back.
      sqlite3_bind_double(setStmt, 2, *f);
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_text(setStmt, 2, s.c_str(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    if (sqlite3_step(setStmt) != SQLITE_DONE) {
      logError("could not store the preference \"{}\": {}", escapeForLog(key), error());
      return false;
    }
    return true;
  }

  // In memory the key is kept with a nullopt value instead of being removed, because the file to
  // be opened may still hold a row for it. Deleting a key that does not exist succeeds.
  bool erase(std::string_view key) {
    if (!db) {
      warnMemoryOnce();
      memory.insert_or_assign(std::string(key), std::nullopt);
      return true;
    }
    StatementUse use(deleteStmt);
    sqlite3_bind_text(deleteStmt, 1, textPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(deleteStmt) != SQLITE_DONE) {
      logError("could not delete the preference \"{}\": {}", escapeForLog(key), error());
      return false;
    }
    return true;
  }

  // In memory this drops the changes made so far; later ones collect in the map again and are
  // replayed after the wholesale delete.
  bool eraseAll() {
    if (!db) {
      warnMemoryOnce();
      memory.clear();
      memoryClearedAll = true;
      return true;
    }
    StatementUse use(deleteAllStmt);
    if (sqlite3_step(deleteAllStmt) != SQLITE_DONE) {
      logError("could not delete the preferences: {}", error());
      return false;
    }
    return true;
  }

  // Writes what was changed before the store opened.
  void applyMemory() {
    // The delete goes first because whatever is in the map was set after it. This runs with db
    // open, so write and erase take their SQL branch and do not alter the map during the loop.
    if (memoryClearedAll) eraseAll();
    for (const auto& [key, value] : memory) {
      if (value) {
        write(key, *value);
      } else {
        erase(key);
      }
    }
    memory.clear();
    memoryClearedAll = false;
  }
};

Prefs::Prefs() : impl_(std::make_unique<Impl>()) {}
Prefs::~Prefs() = default;

bool Prefs::open(const fs::path& path) {
  Impl& m = *impl_;
  m.closeDb();  // changes made while closed stay pending for the new store
  m.path = path;
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::string reason;
  OpenResult result = m.tryOpen(reason);
  if (result == OpenResult::Unreadable) {
    fs::path aside;
    if (!m.moveAside(aside)) {
      logError("the preference store {} cannot be read ({}) nor moved aside; keeping preferences in memory",
               path.string(), reason);
      return false;
    }
    logError("the preference store {} could not be read ({}); moved it to {} and started a fresh one",
             path.string(), reason, aside.string());
    // The old name is free now, so this creates a new file. There is no third try.
    result = m.tryOpen(reason);
  }
  if (result != OpenResult::Ok) {
    logError("could not open the preference store {}: {}; keeping preferences in memory", path.string(), reason);
    return false;
  }
  // Needs the statements prepared by tryOpen. Pending values replace those in the file: a key set
  // to 5 before opening stays 5 even if the file held 3.
  m.applyMemory();
  return true;
}

// Unlike the closeDb call in open, this also discards pending changes, so they do not reach a
// store opened later.
void Prefs::close() {
  impl_->closeDb();
  impl_->memory.clear();
  impl_->memoryClearedAll = false;
}

bool Prefs::isOpen() const { return impl_->db != nullptr; }
const fs::path& Prefs::path() const { return impl_->path; }

int Prefs::getInt(std::string_view key, int defaultValue) const {
  const auto v = impl_->read(key);
  return v ? valueAsInt(*v, defaultValue) : defaultValue;
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
  const auto v = impl_->read(key);
  return v ? valueAsFloat(*v, defaultValue) : defaultValue;
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
  const auto v = impl_->read(key);
  return v ? valueAsString(*v) : std::string(defaultValue);
}

bool Prefs::setInt(std::string_view key, int value) { return impl_->write(key, Value(value)); }
bool Prefs::setFloat(std::string_view key, float value) { return impl_->write(key, Value(value)); }
bool Prefs::setString(std::string_view key, std::string_view value) {
  return impl_->write(key, Value(std::string(value)));
}
bool Prefs::hasKey(std::string_view key) const { return impl_->read(key).has_value(); }
bool Prefs::deleteKey(std::string_view key) { return impl_->erase(key); }
bool Prefs::deleteAll() { return impl_->eraseAll(); }

// Returns false while in memory, as there is no file. SQLITE_BUSY counts as success: the passive
// checkpoint does not wait for others, and committed writes stay in the log for a later one.
bool Prefs::save() {
  if (!impl_->db) return false;
  const int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    logError("could not save the preference store {}: {}", impl_->path.string(), impl_->error());
    return false;
  }
  return true;
}

Prefs& prefs() {
  static Prefs shared;
  return shared;
}

bool openPrefs(const fs::path& folder) { return prefs().open(folder / "prefs.sqlite"); }

}  // namespace eng
