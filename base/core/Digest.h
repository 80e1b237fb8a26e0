#pragma once
// MD5 digests of byte sequences, as raw bytes or lower-case hex text.

#include <cstdint>
#include <string>
#include <vector>

// The 16-byte MD5 digest of the bytes.
std::vector<uint8_t> md5_digest(const std::vector<uint8_t>& bytes);
// The MD5 digest of the bytes as 32 lower-case hex characters.
std::string md5_hex(const std::vector<uint8_t>& bytes);
// The MD5 digest of the string's bytes as 32 lower-case hex characters.
std::string md5_hex(const std::string& text);
