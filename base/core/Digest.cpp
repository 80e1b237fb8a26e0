#include "base/core/Digest.h"

#include <memory>

#include <QCryptographicHash>

#include <openssl/evp.h>

#include "base/core/StringUtils.h"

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

// libcrypto's MD5 (the fast one); false when the library will not give it,
// which happens when its configuration restricts it to FIPS algorithms.
bool crypto_md5(const void* data, size_t size, std::vector<uint8_t>& digest) {
  const EVP_MD* md = md5_algorithm();
  if (!md) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned int length = 0;
  return ctx && EVP_DigestInit_ex(ctx.get(), md, nullptr) == 1 && EVP_DigestUpdate(ctx.get(), data, size) == 1 &&
         EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) == 1 && length == 16;
}

// Qt's own MD5, which does not depend on how libcrypto is configured. Fed in
// pieces because addData takes an int length.
std::vector<uint8_t> qt_md5(const void* data, size_t size) {
  QCryptographicHash hash(QCryptographicHash::Md5);
  const char* p = static_cast<const char*>(data);
  constexpr size_t kPiece = size_t{1} << 30;
  while (size > 0) {
    const size_t n = size < kPiece ? size : kPiece;
    hash.addData(p, static_cast<int>(n));
    p += n;
    size -= n;
  }
  const QByteArray result = hash.result();
  return std::vector<uint8_t>(result.begin(), result.end());
}

std::vector<uint8_t> md5_of(const void* data, size_t size) {
  std::vector<uint8_t> digest(16);
  // The digest names files and compares contents, so it must always be
  // given; an exception would escape into callers that expect a value.
  if (crypto_md5(data, size, digest)) return digest;
  return qt_md5(data, size);
}

}  // namespace

std::vector<uint8_t> md5_digest(const std::vector<uint8_t>& bytes) { return md5_of(bytes.data(), bytes.size()); }

std::string md5_hex(const std::vector<uint8_t>& bytes) { return bytes_to_hex(md5_digest(bytes), '\0'); }

std::string md5_hex(const std::string& text) { return bytes_to_hex(md5_of(text.data(), text.size()), '\0'); }
