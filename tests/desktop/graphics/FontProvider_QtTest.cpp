#include "desktop/graphics/FontProvider_Qt.h"

#include <gtest/gtest.h>

#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "editcore/graphics/text/FontEntry.h"
#include "editcore/graphics/text/FontSink.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/graphics/text/GLGlyph.h"
#include "support/CrashLogRecorder.h"

namespace {

// What the editing context does with the provider's fonts.
class ManagerSink : public FontSink {
 public:
  explicit ManagerSink(GLFontManager& manager) : manager_(manager) {}
  int32_t add_font(const SharedFontBytes& bytes, int face_index) override {
    return manager_.add_shared_font(bytes, {}, face_index);
  }

 private:
  GLFontManager& manager_;
};

int font_of(GLFontManager& m, uint32_t code_point) {
  auto glyph = m.getGlyph(code_point);
  if (!glyph) return -1;
  for (int i = 0; i < m.font_count(); ++i)
    if (m.font(i)->face == glyph->face) return i;
  return -2;
}

TEST(FontProvider_Qt, FourFontsInOrderWithConsecutiveIds) {
  FontProvider_Qt provider;
  GLFontManager m(nullptr);
  ManagerSink sink(m);
  provider.provide_fonts(sink);
  ASSERT_EQ(m.font_count(), 4);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(m.font(i)->id, m.font(0)->id + i);
  EXPECT_EQ(m.font_order(), (std::vector<int16_t>{0, 1, 2, 3}));
  struct Case {
    uint32_t code_point;
    int font;
    const char* family;
  };
  const Case cases[] = {
      {'A', 0, "FreeSans"},
      {0x25CC, 0, "FreeSans"},  // also in the Thai font
      {0x0627, 1, "Noto Sans Arabic"},
      {0x4E2D, 2, "Noto Sans CJK SC"},
      {0x0E01, 3, "Noto Sans Thai"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_point);
    EXPECT_EQ(font_of(m, c.code_point), c.font);
    EXPECT_STREQ(m.font(c.font)->face->family_name, c.family);
  }
}

TEST(FontProvider_Qt, ContextsShareOneCopyOfTheBytes) {
  FontProvider_Qt provider;
  GLFontManager a(nullptr), b(nullptr);
  ManagerSink sa(a), sb(b);
  provider.provide_fonts(sa);
  provider.provide_fonts(sb);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a.font(i)->data, b.font(i)->data) << i;
    EXPECT_GT(a.font(i)->data->size(), 10000u) << i;
  }
  EXPECT_NE(a.font(0)->id, b.font(0)->id);
}

TEST(FontProvider_Qt, PdfFontsAreResourcesToo) {
  FontProvider_Qt provider;
  for (const std::string& path : FontProvider_Qt::pdf_fonts()) EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << path;
}

TEST(FontProvider_Qt, MissingResourceIsRegisteredEmptyAndSkipped) {
  CrashLogRecorder log;
  auto resources = FontProvider_Qt::editor_fonts();
  resources[1].path = ":/fonts/missing.ttf";
  FontProvider_Qt provider(resources);
  GLFontManager m(nullptr);
  ManagerSink sink(m);
  provider.provide_fonts(sink);
  ASSERT_EQ(m.font_count(), 4);
  EXPECT_TRUE(m.font(1)->data->empty());
  // Arabic: not in FreeSans, font 1 is empty, and neither CJK nor Thai has it.
  EXPECT_EQ(font_of(m, 0x0627), -1);
  EXPECT_EQ(m.font(1)->state, FontEntry::Failed);
  // Digits are in the Arabic font, but FreeSans comes first anyway.
  EXPECT_EQ(font_of(m, '0'), 0);
  EXPECT_EQ(font_of(m, 0x4E2D), 2);
  EXPECT_EQ(log.count(), 0u);
}

}  // namespace
