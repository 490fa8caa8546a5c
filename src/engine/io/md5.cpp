/*
 * Computes MD5 through OpenSSL's digest contexts, for memory in one update and for files in 64 KB
 * pieces, so a large file is never held whole. Both ways start with startDigest() and end with
 * finish(); the hex functions only format the result.
 */
#include "engine/io/md5.h"

#include "engine/log.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

namespace eng {
namespace {

struct ContextDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

// Returns null when the context cannot be made or MD5 cannot be started, so callers test one
// pointer for both.
Context startDigest() {
  Context ctx(EVP_MD_CTX_new());
  if (ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) ctx.reset();
  return ctx;
}

// Ends the digest; the context takes no more data afterwards.
Md5Digest finish(EVP_MD_CTX* ctx) {
  Md5Digest out{};
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx, out.data(), &len);
  return out;
}

}  // namespace

Md5Digest md5(const uint8_t* data, size_t size) {
  Context ctx = startDigest();
  if (!ctx) {
    logError("MD5 is not available");
    return {};
  }
  EVP_DigestUpdate(ctx.get(), data, size);
  return finish(ctx.get());
}

std::string toHex(const Md5Digest& digest) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : digest) {
    // High half first: 0xAF becomes "af".
    s.push_back(digits[b >> 4]);
    s.push_back(digits[b & 15]);
  }
  return s;
}

std::string md5Hex(const uint8_t* data, size_t size) { return toHex(md5(data, size)); }

std::string md5Hex(std::string_view text) {
  return md5Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::optional<Md5Digest> md5OfFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  Context ctx = startDigest();
  if (!in || !ctx) {
    logWarning("MD5: cannot read {}", path.string());
    return std::nullopt;
  }
  std::vector<char> buffer(64 * 1024);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short and sets the fail state, yet gcount() still holds its
    // bytes, which must be hashed.
    if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(in.gcount()));
  }
  // End of file also stops the loop; only bad() marks a real read error.
  if (in.bad()) {
    logWarning("MD5: read error in {}", path.string());
    return std::nullopt;
  }
  return finish(ctx.get());
}

std::optional<std::string> md5HexOfFile(const std::filesystem::path& path) {
  auto d = md5OfFile(path);
  if (!d) return std::nullopt;
  return toHex(*d);
}

}  // namespace eng
