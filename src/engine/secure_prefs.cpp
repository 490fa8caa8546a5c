/*
 * Floats are sealed and opened here on top of a plain key-value store that receives nothing but
 * hex text. A write hashes the name to find the entry, encrypts the float's four bytes and files
 * nonce, ciphertext and tag as one string; a read takes the same path backwards and gives up at
 * the first step that fails. Both need the key that open or openInMemory sets and close wipes. A
 * caller that keeps its key on disk gets it from loadOrMakeKeyFile first and hands it to open.
 */
#include "engine/secure_prefs.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace eng {
namespace {

// Sizes in bytes. 12 is the nonce length GCM takes by default, so no call sets it. A sealed float
// is 12 + 4 + 16 = 32 bytes, stored as 64 hex digits; with other sizes the values already stored
// no longer open.
constexpr size_t kNonce = 12;
constexpr size_t kTag = 16;

struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

std::string toHex(const uint8_t* data, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

// Takes only what toHex writes: an odd length, a capital digit or any other character gives none.
// Empty text gives an empty vector, which getFloat's size check turns down.
std::optional<std::vector<uint8_t>> fromHex(std::string_view text) {
  if (text.size() % 2) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<uint8_t> out(text.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return out;
}

std::string storedName(std::string_view name) {
  uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(name.data(), name.size(), digest, &len, EVP_sha256(), nullptr);
  return toHex(digest, len);
}

const uint8_t* bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

SecurePrefs::SecurePrefs() = default;
SecurePrefs::~SecurePrefs() = default;

namespace {

// The stored key, or none (logged) for a file that holds none.
std::optional<SecurePrefs::Key> readKeyFile(const std::filesystem::path& path) {
  SecurePrefs::Key key{};
  const std::optional<std::vector<uint8_t>> stored = files::readAll(path);
  // Only a file of exactly 32 raw bytes counts as a key.
  if (!stored || stored->size() != key.size()) {
    // Never replaced: the values sealed under the old key would be lost for good.
    logError("SecurePrefs: {} holds no key; the enciphered values are not opened", path.filename().string());
    return std::nullopt;
  }
  std::memcpy(key.data(), stored->data(), key.size());
  return key;
}

// Writes the key to a file only its owner may read, synced to disk.
bool writePrivately(const std::filesystem::path& path, const SecurePrefs::Key& key) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  // The close comes first in the condition so that the descriptor is released even after a failed
  // write.
  return ::close(fd) == 0 && ok;
}

}  // namespace

std::optional<SecurePrefs::Key> SecurePrefs::loadOrMakeKeyFile(const std::filesystem::path& path) {
  std::error_code ec;
  // With an error code the check does not throw. A check that fails counts as "not there", and the
  // link below still refuses to replace an existing file.
  if (std::filesystem::exists(path, ec)) return readKeyFile(path);
  Key key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
    logError("SecurePrefs: no key could be drawn for {}", path.filename().string());
    return std::nullopt;
  }
  std::filesystem::create_directories(path.parent_path(), ec);
  // Kept in the same directory because a hard link cannot cross file systems.
  const std::filesystem::path fresh = path.string() + ".new";
  // Linked in whole, and only where no key is yet: a game started twice at
  // once keeps the first key made, and reads it.
  const bool written = writePrivately(fresh, key);
  // link fails when the target name exists, where a rename would silently replace the other key.
  const bool linked = written && ::link(fresh.c_str(), path.c_str()) == 0;
  // errno has to be read before the unlink below, which may overwrite it.
  const bool raced = written && !linked && errno == EEXIST;
  ::unlink(fresh.c_str());
  if (raced) return readKeyFile(path);
  if (!linked) {
    logError("SecurePrefs: the key file {} could not be written", path.filename().string());
    return std::nullopt;
  }
  logInfo("SecurePrefs: a new key was made and kept in {}", path.filename().string());
  return key;
}

// When the store fails to open, the key and the store object stay until the next close, but open_
// is false and the value methods do nothing.
bool SecurePrefs::open(const std::filesystem::path& path, const Key& key) {
  close();
  store_ = std::make_unique<Prefs>();
  key_ = key;
  open_ = store_->open(path);
  return open_;
}

void SecurePrefs::openInMemory() {
  close();
  store_ = std::make_unique<Prefs>();
  RAND_bytes(key_.data(), static_cast<int>(key_.size()));
  open_ = true;
}

void SecurePrefs::close() {
  if (store_) store_->close();
  store_.reset();
  key_.fill(0);
  open_ = false;
}

bool SecurePrefs::isOpen() const { return open_; }

// The static empty path gives the returned reference something to point to while there is no
// store.
const std::filesystem::path& SecurePrefs::path() const {
  static const std::filesystem::path none;
  return store_ ? store_->path() : none;
}

// open_ is tested first because store_ is null before open and after close. True means only that
// an entry exists; getFloat may still fail to open it.
bool SecurePrefs::hasKey(std::string_view name) const { return open_ && store_->hasKey(storedName(name)); }

bool SecurePrefs::setFloat(std::string_view name, float value) {
  if (!open_) return false;
  uint8_t plain[4];
  // The bytes keep the machine's own order, and getFloat copies them back the same way.
  std::memcpy(plain, &value, sizeof plain);
  uint8_t sealed[kNonce + sizeof plain + kTag];
  // The nonce goes straight into the front of the buffer. Repeating one under the same key would
  // break GCM's secrecy and its protection against forging.
  if (RAND_bytes(sealed, kNonce) != 1) return false;
  Cipher ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  // The order is fixed: the update without an output buffer feeds in the name and must precede the
  // plaintext, and the tag can be fetched only after the final call. GCM adds no padding, so the
  // final call writes nothing at offset 12 + 4 = 16, where the tag then goes.
  const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), sealed) == 1 &&
                  EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(name), static_cast<int>(name.size())) == 1 &&
                  EVP_EncryptUpdate(ctx.get(), sealed + kNonce, &len, plain, sizeof plain) == 1 &&
                  EVP_EncryptFinal_ex(ctx.get(), sealed + kNonce + len, &len) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, sealed + kNonce + sizeof plain) == 1;
  if (!ok) {
    logError("Enciphered preferences: {} could not be sealed", name);
    return false;
  }
  return store_->setString(storedName(name), toHex(sealed, sizeof sealed));
}

std::optional<float> SecurePrefs::getFloat(std::string_view name) const {
  if (!open_) return std::nullopt;
  const std::string stored = storedName(name);
  if (!store_->hasKey(stored)) return std::nullopt;
  const std::optional<std::vector<uint8_t>> sealed = fromHex(store_->getString(stored));
  uint8_t plain[4];
  // The size is checked before any slicing, since end() - kTag would point before the start of a
  // shorter vector.
  bool ok = sealed && sealed->size() == kNonce + sizeof plain + kTag;
  if (ok) {
    Cipher ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    std::vector<uint8_t> tag(sealed->end() - kTag, sealed->end());
    // The tag must be set before the final call, which is where it is compared. Until that
    // succeeds the bytes in plain are unverified, so they are used only when ok holds.
    ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), sealed->data()) == 1 &&
         EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(name), static_cast<int>(name.size())) == 1 &&
         EVP_DecryptUpdate(ctx.get(), plain, &len, sealed->data() + kNonce, sizeof plain) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), plain + len, &len) == 1;
  }
  if (!ok) {
    logError("Enciphered preferences: the value of {} does not open; it reads as 0", name);
    return std::nullopt;
  }
  float value = 0;
  std::memcpy(&value, plain, sizeof value);
  // setFloat seals any bit pattern, so a value that opens correctly can still be NaN or infinite.
  if (!std::isfinite(value)) {
    logError("Enciphered preferences: the value of {} is not a finite number; it reads as 0", name);
    return std::nullopt;
  }
  return value;
}

}  // namespace eng
