/*
 * Takes the width of four strings in different scripts on one thread, then repeats the
 * measurements on eight threads and counts the widths that differ. Half of the threads meet in one
 * manager and half build their own, so glyph lookup and loading run at the same time on common and
 * on private state. Results are judged after the joins.
 */
#include "editcore/graphics/text/GLFontManager.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "editcore/support/TestFonts.h"

namespace {

using namespace test_fonts;

// Render workers measure on their own threads: several managers over the
// same shared bytes, and one manager from several threads, agree with a
// manager used alone.
TEST(ConcurrentMeasure, SharedBytesAndOneManagerFromManyThreads) {
  const char* const texts[] = {"Length 12.5 m", "\xD8\xA7\xD9\x84\xD8\xB9", "\xE4\xB8\xAD\xE6\x96\x87",
                               "\xE0\xB8\x81\xE0\xB8\x82 ok"};
  TextStyle style;
  style.size = 14;
  GLFontManager alone(nullptr);
  add_editor_fonts(alone);
  std::vector<double> expected;
  for (const char* t : texts) expected.push_back(alone.getBoundingBox(nullptr, t, style).width);

  GLFontManager shared(nullptr);
  add_editor_fonts(shared);
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so the counters need no lock.
  std::vector<int> mismatches(8, 0);
  for (int k = 0; k < 8; ++k)
    threads.emplace_back([&, k] {
      GLFontManager own(nullptr);
      add_editor_fonts(own);
      GLFontManager& fonts = k % 2 ? own : shared;
      for (int round = 0; round < 20; ++round)
        for (size_t i = 0; i < expected.size(); ++i) {
          if (fonts.getBoundingBox(nullptr, texts[i], style).width != expected[i]) ++mismatches[k];
          (void)fonts.fitParagraph(texts[i], style, TextAlignment_Left, true, 30);
        }
    });
  for (auto& t : threads) t.join();
  for (int k = 0; k < 8; ++k) EXPECT_EQ(mismatches[k], 0) << k;
}

}  // namespace
