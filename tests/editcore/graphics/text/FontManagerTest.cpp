/*
 * Checks how fonts are registered, loaded, chosen and identified, without a drawing host: the
 * managers here are built with a null one. Registering a font only records it and gives it an id.
 * The first glyph lookup that reaches a font loads it, and a lookup goes through the fonts in
 * order until one has the character. State, face and metrics are therefore read after a lookup,
 * while ids and selection are checked without one.
 */
#include "editcore/graphics/text/GLFontManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "editcore/support/TestFonts.h"
#include "editcore/graphics/text/FontEntry.h"
#include "editcore/graphics/text/GLGlyph.h"
#include "editcore/graphics/text/VNError_Freetype_CannotLoadFont.h"
#include "support/CrashLogRecorder.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "support/TestTranslations.h"

namespace {

using namespace test_fonts;

// The index of the font that a glyph comes from, -1 for none.
int font_of(GLFontManager& m, const std::shared_ptr<GLGlyph>& glyph) {
  if (!glyph) return -1;
  for (int i = 0; i < m.font_count(); ++i)
    if (m.font(i)->face == glyph->face) return i;
  // A glyph whose face belongs to no registered font gets its own value, so that it cannot pass
  // for the expected -1 of a missing glyph.
  return -2;
}

TEST(GLFontManager, FirstFontOfAProcessHasIdOne) {
  // A fresh process, so that no other test has registered a font yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process can hand back only its exit status, so both ids are folded into it: 0 for
  // ids 1 and 2, otherwise 1.
  EXPECT_EXIT(
      {
        GLFontManager m(nullptr);
        const int32_t first = m.add_font(FontBytes{}, {});
        const int32_t second = m.add_font(FontBytes{}, {});
        std::exit(first == 1 && second == 2 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(GLFontManager, FallbackAcrossTheEditorFonts) {
  GLFontManager m(nullptr);
  add_editor_fonts(m);
  ASSERT_GE(cjk_sc_face(), 0);
  struct Case {
    uint32_t code_point;
    int font;
  };
  const Case cases[] = {
      {'A', 0},      // FreeSans first, though the CJK font has it too
      {0x25CC, 0},   // in FreeSans and in the Thai font
      {0x0627, 1},   // Arabic alef
      {0xFDFC, 1},   // only the Arabic font
      {0x4E2D, 2},   // Han, only in the collection's face
      {0x3001, 2},
      {0x0E01, 3},   // Thai
      {0x0E3F, 3},
      {0xE000, -1},  // private use: no font
      {0x10FFFF, -1},
      {0, -1},       // broken UTF-8 never finds a glyph
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_point);
    EXPECT_EQ(font_of(m, m.getGlyph(c.code_point)), c.font);
  }
  // The characters that no font has make the lookup ask every font, so after the table all four
  // must be loaded, the last one included.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.font(i)->state, FontEntry::Loaded) << i;
}

TEST(GLFontManager, SimplifiedChineseFaceOfTheCollection) {
  GLFontManager sc(nullptr), jp(nullptr);
  sc.add_shared_font(bytes_of(kCjk), {}, cjk_sc_face());
  jp.add_shared_font(bytes_of(kCjk), {}, 0);
  // The lookups come first because they load the fonts, and the family name is read from the
  // loaded face.
  ASSERT_TRUE(sc.getGlyph(0x4E2D) && jp.getGlyph(0x4E2D));
  EXPECT_STREQ(sc.font(0)->face->family_name, "Noto Sans CJK SC");
  EXPECT_STREQ(jp.font(0)->face->family_name, "Noto Sans CJK JP");
  EXPECT_EQ(cjk_sc_face(), 2);
}

// Division by 256 is exact in binary floating point, so the check can use plain equality: an
// advance of 140 pixels is 0.546875 ems, and times 256 it is 140 again.
TEST(GLFontManager, MetricsInEms) {
  GLFontManager m(nullptr);
  add_editor_fonts(m);
  auto glyph = m.getGlyph('e');
  ASSERT_TRUE(glyph);
  // Whole pixels at 256 pixels per em, in ems.
  for (double v : {glyph->metrics.ascender, glyph->metrics.descender, glyph->metrics.line_height, glyph->advance})
    EXPECT_EQ(v * 256.0, std::round(v * 256.0)) << v;
  EXPECT_GT(glyph->metrics.ascender, 0.7);
  EXPECT_LT(glyph->metrics.ascender, 1.0);
  EXPECT_LT(glyph->metrics.descender, -0.1);
  EXPECT_GT(glyph->metrics.descender, -0.3);
  // The descender is negative, so subtracting it adds the depth below the baseline: 0.9 and -0.2
  // need a line height of at least 1.1.
  EXPECT_GE(glyph->metrics.line_height, glyph->metrics.ascender - glyph->metrics.descender);
  EXPECT_GT(glyph->advance, 0.5);
  EXPECT_LT(glyph->advance, 0.6);
}

TEST(GLFontManager, BrokenAndMissingFontsFailAtFirstUseAndAreSkipped) {
  CrashLogRecorder log;
  struct Case {
    const char* name;
    FontBytes bytes;
  };
  const Case cases[] = {
      {"not a font", FontBytes{'n', 'o', ' ', 'f', 'o', 'n', 't', 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"empty buffer", FontBytes{}},
      {"truncated font", FontBytes(bytes_of(kFreeSans)->begin(), bytes_of(kFreeSans)->begin() + 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLFontManager m(nullptr);
    m.add_font(c.bytes, {});
    m.add_shared_font(bytes_of(kFreeSans), {});
    EXPECT_EQ(m.font(0)->state, FontEntry::NotLoaded);
    // This lookup tries font 0 first, fails to load it and goes on to font 1. The next one, for
    // another character, shows that a font already marked Failed is passed over too.
    EXPECT_EQ(font_of(m, m.getGlyph('A')), 1);
    EXPECT_EQ(m.font(0)->state, FontEntry::Failed);
    EXPECT_EQ(font_of(m, m.getGlyph('B')), 1);
  }
  // A font that cannot be loaded is an ordinary condition here and leaves no report in the crash
  // log.
  EXPECT_EQ(log.count(), 0u);
}

TEST(GLFontManager, LoadErrorCarriesFreeTypesText) {
  ScopedTranslationPool texts;
  register_error_texts(texts.pool());
  struct Case {
    const char* name;
    FontBytes bytes;
    bool library;
    const char* message;
  };
  const Case cases[] = {
      {"short junk", FontBytes{'x', 'y', 'z', 'w', 0, 0, 0, 0}, true, "Cannot load font (invalid stream operation)."},
      {"junk", FontBytes(256, 'x'), true, "Cannot load font (unknown file format)."},
      {"empty", FontBytes{}, true, "Cannot load font (unknown file format)."},
      {"no library", *bytes_of(kFreeSans), false, "Cannot load font (invalid library handle)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLFontManager m(nullptr);
    m.add_font(c.bytes, {});
    auto entry = std::const_pointer_cast<FontEntry>(m.font(0));
    FT_Library library = nullptr;
    if (c.library) FT_Init_FreeType(&library);
    // Loading is called directly because a glyph lookup skips a failed font and does not hand back
    // its error. In the last case the font bytes are good and only the library handle is null.
    VNErrorPtr error = entry->load(library);
    ASSERT_TRUE(error);
    EXPECT_EQ(entry->state, FontEntry::Failed);
    EXPECT_EQ(error->get_message(), c.message);
    EXPECT_EQ(error->get_short_message(), "Cannot load font");
    entry.reset();
    if (library) FT_Done_FreeType(library);
  }
}

TEST(GLFontManager, RegistrationIds) {
  GLFontManager m(nullptr);
  const int32_t a = m.add_shared_font(bytes_of(kThai), {});
  const int32_t b = m.add_shared_font(bytes_of(kThai), {});
  const int32_t f = m.addFontFile(kFreeSans, {});
  // Ids run on across the managers of a process, so the checks compare them with the first id of
  // this test and not with fixed numbers.
  EXPECT_EQ(b, a + 1);  // the same bytes twice: two fonts
  EXPECT_EQ(f, b + 1);
  EXPECT_EQ(m.addFontFile(kFreeSans, {}), f);  // the same path: the first id
  EXPECT_EQ(m.addFontFile("", {}), a);         // bytes fonts have an empty path
  EXPECT_EQ(m.font_count(), 3);
  // The order holds indices within this manager, not ids.
  EXPECT_EQ(m.font_order(), (std::vector<int16_t>{0, 1, 2}));
  // A font from a file loads from its path.
  EXPECT_EQ(font_of(m, m.getGlyph('A')), 2);
  // Registration does not open the file, so even a path that leads nowhere gets the next id and
  // counts as a font.
  const int32_t missing = m.addFontFile("/nonexistent/font.ttf", {});
  EXPECT_EQ(missing, f + 1);
  EXPECT_EQ(m.font_count(), 4);
}

TEST(GLFontManager, CoverageSetsAndHarfBuzzObjects) {
  GLFontManager m(nullptr);
  add_editor_fonts(m);
  m.add_font(FontBytes{}, {});
  // No glyph has been looked up yet, so both objects must be available without a lookup. The loop
  // stops before the fifth font, which has no bytes.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(m.font(i)->hb_font) << i;
    EXPECT_TRUE(m.font(i)->coverage) << i;
  }
}

TEST(GLFontManager, SelectFont) {
  struct Case {
    const char* name;
    FontDescription wanted;
    int16_t chosen;
  };
  // The last field is matched by distance, the two before it exactly, and an empty name or a zero
  // in those two accepts anything. A wanted 390 is 90 from font 2 and 10 from font 3, so font 3
  // wins; 350 is 50 from both, so the lower index wins. With a 7 in the second field font 3 drops
  // out, although it is nearer.
  const Case cases[] = {
      {"empty picks the first", {}, 0},
      {"by name", {"b", 0, 0, 0}, 1},
      {"nearest key among equal names", {"c", 0, 0, 390}, 3},
      {"equal differences: lower index", {"c", 0, 0, 350}, 2},
      {"exact key must match", {"c", 7, 0, 390}, 2},
      {"exact key 2", {"", 0, 9, 0}, 3},
      {"no candidate: index 0", {"zzz", 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLFontManager m(nullptr);
    // Selection compares descriptions alone, so fonts without bytes are enough.
    m.add_font(FontBytes{}, {"a", 0, 0, 100});
    m.add_font(FontBytes{}, {"b", 0, 0, 100});
    m.add_font(FontBytes{}, {"c", 7, 0, 300});
    m.add_font(FontBytes{}, {"c", 0, 9, 400});
    m.selectFont(c.wanted);
    // The chosen font moves to the front and the others keep ascending order: choosing 2 gives 2,
    // 0, 1, 3.
    std::vector<int16_t> order{c.chosen};
    for (int16_t i = 0; i < 4; ++i)
      if (i != c.chosen) order.push_back(i);
    EXPECT_EQ(m.font_order(), order);
  }
  GLFontManager none(nullptr);
  none.selectFont({});
  EXPECT_TRUE(none.font_order().empty());
}

TEST(GLFontManager, ReservedSettingsAndUseStamp) {
  GLFontManager m(nullptr);
  m.hook();
  m.setReservedA(10);
  m.setReservedB(3);
  EXPECT_EQ(m.getUseStamp(), 0);
  m.setUseStamp(42);
  EXPECT_EQ(m.getUseStamp(), 42);
}

}  // namespace
