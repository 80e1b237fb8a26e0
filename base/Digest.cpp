#include "base/Digest.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include "base/StringUtils.h"

namespace {

// Fetched once: looking the algorithm up on every call costs more than
// hashing a short text.
const EVP_MD* md5_algorithm() {
#if OPENSSL_VERSION_MAJOR >= 3
  static const EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return md;
#else
  return EVP_md5();
#endif
}

std::vector<uint8_t> md5_of(const void* data, size_t size) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  std::vector<uint8_t> digest(16);
  unsigned int length = 0;
  // These only fail when memory runs out or MD5 is disabled in the crypto
  // library, neither of which a caller could handle.
  if (!ctx || !md5_algorithm() || EVP_DigestInit_ex(ctx.get(), md5_algorithm(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data, size) != 1 || EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 ||
      length != 16)
    throw std::runtime_error("MD5 digest not available");
  return digest;
}

}  // namespace

std::vector<uint8_t> md5_digest(const std::vector<uint8_t>& bytes) { return md5_of(bytes.data(), bytes.size()); }

std::string md5_hex(const std::vector<uint8_t>& bytes) { return bytes_to_hex(md5_digest(bytes), '\0'); }

std::string md5_hex(const std::string& text) { return bytes_to_hex(md5_of(text.data(), text.size()), '\0'); }
