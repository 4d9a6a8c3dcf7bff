/*
 * Computes hex digests by taking an OpenSSL context through init, update and final. Bytes in
 * memory go through in one update and files in chunks, and both end in the same hex conversion.
 */
#include "platform/assets/digest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace platform::assets {

namespace {

struct CtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_MD_CTX, CtxFree>;

// The high half of each byte comes first, so 0x3f gives "3f" and a 32-byte SHA-256 gives 64
// characters.
std::string Hex(const unsigned char* d, unsigned n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (unsigned i = 0; i < n; ++i) {
    out.push_back(digits[d[i] >> 4]);
    out.push_back(digits[d[i] & 15]);
  }
  return out;
}

Ctx Begin(const EVP_MD* md) {
  Ctx ctx(EVP_MD_CTX_new());
  // On a throw the unique_ptr still frees the context.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) throw std::runtime_error("digest init failed");
  return ctx;
}

// Finalising uses the context up; each digest needs a new Begin.
std::string End(Ctx& ctx) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (EVP_DigestFinal_ex(ctx.get(), d, &n) != 1) throw std::runtime_error("digest final failed");
  return Hex(d, n);
}

std::string Digest(const EVP_MD* md, std::string_view bytes) {
  Ctx ctx = Begin(md);
  if (EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) throw std::runtime_error("digest failed");
  return End(ctx);
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  return Digest(EVP_sha256(), bytes);
}
std::string Md5Hex(std::string_view bytes) {
  return Digest(EVP_md5(), bytes);
}

std::optional<std::string> FileSha256Hex(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return std::nullopt;
  Ctx ctx = Begin(EVP_sha256());
  char buf[16384];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    if (EVP_DigestUpdate(ctx.get(), buf, n) != 1) return std::nullopt;
  }
  // fread returns 0 both at the end and on an error, so this check keeps a partial digest from
  // being returned.
  if (std::ferror(f.get())) return std::nullopt;
  return End(ctx);
}

}  // namespace platform::assets
