/*
 * Decodes short byte strings with utf8_next and compares both the code points and the position
 * reached after each one. Checking the offsets matters because a broken sequence yields 0, and
 * only the position tells how many bytes it used up.
 */
#include "editcore/graphics/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every code point of a NUL-terminated text with the byte offset after it.
std::vector<std::pair<uint32_t, int>> decode(const std::string& text) {
  std::vector<std::pair<uint32_t, int>> out;
  const char* p = text.c_str();
  // The loop tests the byte, not the decoded value, since broken input and an overlong NUL also
  // decode to 0. It ends only if utf8_next moves p forward on each call.
  while (*p) {
    const uint32_t c = utf8_next(p);
    out.push_back({c, static_cast<int>(p - text.c_str())});
    // Never past the terminating NUL.
    EXPECT_LE(p - text.c_str(), static_cast<long>(text.size()));
  }
  return out;
}

TEST(Utf8Next, ValidAndBrokenSequences) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::pair<uint32_t, int>> expected;
  };
  // A broken sequence consumes its lead and the continuations read so far, but not the byte that
  // broke it: E4 B8 followed by A gives 0 at offset 2, then A at 3. Complete sequences keep their
  // computed value, even if overlong: C0 AF gives 0x2F. Literals are split before A because A is a
  // hex digit.
  const Case cases[] = {
      {"ascii", "Ab", {{'A', 1}, {'b', 2}}},
      {"two bytes", "\xC3\xA9", {{0xE9, 2}}},
      {"three bytes", "\xE4\xB8\xAD", {{0x4E2D, 3}}},
      {"four bytes", "\xF0\x9F\x98\x80", {{0x1F600, 4}}},
      {"lone continuation", "\x80" "A", {{0, 1}, {'A', 2}}},
      {"lead byte last", "A\xE4", {{'A', 1}, {0, 2}}},
      {"lead and one continuation last", "\xE4\xB8", {{0, 2}}},
      {"0xFE", "\xFE" "A", {{0, 1}, {'A', 2}}},
      {"0xFF", "\xFF", {{0, 1}}},
      {"broken by ascii", "\xE4" "A", {{0, 1}, {'A', 2}}},
      {"broken after one continuation", "\xE4\xB8" "A", {{0, 2}, {'A', 3}}},
      {"broken by a new lead", "\xC3\xC3\xA9", {{0, 1}, {0xE9, 3}}},
      {"overlong slash keeps its value", "\xC0\xAF", {{0x2F, 2}}},
      {"overlong NUL is code point 0", "\xC0\x80" "A", {{0, 2}, {'A', 3}}},
      {"surrogate keeps its value", "\xED\xA0\x80", {{0xD800, 3}}},
      {"five bytes", "\xF8\x88\x80\x80\x80", {{0x200000, 5}}},
      {"six bytes", "\xFC\x84\x80\x80\x80\x80", {{0x4000000, 6}}},
      {"six bytes cut short", "\xFC\x84\x80", {{0, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.bytes), c.expected);
  }
}

}  // namespace
