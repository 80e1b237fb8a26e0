#pragma once
// Texts of a given length for the text benchmarks: words repeated in turn.

#include <cstddef>
#include <string>

// The words in turn, each followed by a blank, until the text holds at
// least characters code points (UTF-8).
template <size_t N>
std::string repeated_words(const char* const (&words)[N], size_t characters) {
  std::string text;
  size_t count = 0;
  for (size_t i = 0; count < characters; ++i) {
    const std::string word = std::string(words[i % N]) + " ";
    text += word;
    for (unsigned char c : word) count += (c & 0xC0) != 0x80;
  }
  return text;
}
