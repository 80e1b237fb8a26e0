// The report fonts copied from the program's resources into a temporary
// fonts directory: missing, present, damaged and unwritable cases.

#include <sys/stat.h>

#include <functional>
#include <string>

#include <QFile>

#include <gtest/gtest.h>

#include "desktop/export/PdfFonts.h"
#include "support/FsScratch.h"
#include "support/SettingsDirectories.h"

namespace PdfFontsTest {

const char* const kFonts[] = {"FreeSans.ttf", "Roboto-Regular.ttf", "Roboto-Bold.ttf"};

// Directories whose fonts directory is a test folder.
class FontDirectories : public SettingsDirectories {
 public:
  explicit FontDirectories(std::string fonts) : SettingsDirectories(""), fonts_(std::move(fonts)) {}
  std::string get_fonts_directory() override { return fonts_; }

 private:
  std::string fonts_;
};

std::string resource(const std::string& name) {
  QFile file(QString::fromStdString(":/fonts/" + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll().toStdString();
}

ino_t inode(const Path& path) {
  struct stat st {};
  return stat(path.to_string().c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(PdfFonts, EveryFontEndsUpEqualToItsResource) {
  struct Row {
    const char* name;
    std::function<void(const Path&)> before;  // prepares the fonts directory
    const char* kept;                         // a file that must not be rewritten; "" none
  };
  const Row rows[] = {
      {"all missing", [](const Path&) {}, ""},
      {"one missing",
       [](const Path& dir) {
         fs_write_text(dir / "FreeSans.ttf", resource("FreeSans.ttf"));
         fs_write_text(dir / "Roboto-Bold.ttf", resource("Roboto-Bold.ttf"));
       },
       "FreeSans.ttf"},
      // An interrupted copy used to stay for good.
      {"a truncated font",
       [](const Path& dir) { fs_write_text(dir / "Roboto-Regular.ttf", resource("Roboto-Regular.ttf").substr(0, 100)); },
       ""},
      {"an empty font", [](const Path& dir) { fs_write_text(dir / "Roboto-Bold.ttf", ""); }, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    FsScratchDir dir;
    FontDirectories directories(dir.path().to_string());
    r.before(dir.path());
    const ino_t kept = *r.kept ? inode(dir / r.kept) : 0;
    VNResult<std::string> loaded = load_pdf_fonts();
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value(), dir.path().to_string());
    for (const char* font : kFonts) EXPECT_EQ(fs_read_text(dir / font), resource(font)) << font;
    if (*r.kept) {
      EXPECT_EQ(inode(dir / r.kept), kept);
    }
  }
}

TEST(PdfFonts, ACopyThatCannotBeMadeIsNoError) {
  FsScratchDir dir;
  {
    FontDirectories missing((dir / "absent").to_string());
    VNResult<std::string> loaded = load_pdf_fonts();
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value(), (dir / "absent").to_string());
    EXPECT_FALSE(fs_exists(dir / "absent"));
  }
  FontDirectories directories(dir.path().to_string());
  // Root ignores permissions: the copy runs without its privileges.
  ASSERT_EQ(chmod(dir.path().to_string().c_str(), 0555), 0);
  const int outcome = fs_run_unprivileged([&] {
    VNResult<std::string> loaded = load_pdf_fonts();
    if (!loaded.ok() || loaded.value() != dir.path().to_string()) return 1;
    return fs_exists(dir / "Roboto-Regular.ttf") ? 2 : 0;
  });
  chmod(dir.path().to_string().c_str(), 0755);
  EXPECT_EQ(outcome, 0);
}

}  // namespace PdfFontsTest
