/*
 * Compares the program's open-source licence list with what the program really uses, in both
 * directions: a recognised library must have an entry, and an entry must be backed by a library or
 * by an include in the sources. Library names come from readelf on the built program and from this
 * process's own memory map, and a prefix table turns them into entry names. The remaining tests
 * pin the notices, the group order, the dialog that shows the list and the LICENSE file. They
 * depend on a Linux /proc, on readelf and on the GPL-3 text under /usr/share/common-licenses.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "cloud/webdav/CurlLibrary.h"
#include "desktop/dialogs/Dialog_ShowLicenses.h"
#include "desktop/dialogs/OpenSourceComponents.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "media/ffmpeg/FfmpegLibrary.h"
#include "support/SourceTree.h"
#include "support/TestTime.h"

namespace {

std::vector<OpenSourceComponent> shown_components() {
  // The groups are bits joined with |, so one call returns both; GroupsInOrder pins that core
  // comes before desktop.
  return open_source_components(OpenSourceComponentGroup_core | OpenSourceComponentGroup_desktop);
}

std::set<std::string> shown_names() {
  std::set<std::string> names;
  for (OpenSourceComponent c : shown_components()) names.insert(open_source_component_name(c));
  return names;
}

// The libraries the program opens at run time instead of linking them, as
// they are mapped into this process once opened the program's way.
std::vector<std::string> opened_libraries() {
  (void)FfmpegLibrary::get();
  (void)CurlLibrary::get();
  // A set, because one library is usually mapped in several segments and so appears on several
  // lines.
  std::set<std::string> names;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    // "/usr/lib/libavutil.so.56" becomes "libavutil.so.56". On a line without a slash find_last_of
    // gives npos, and npos + 1 wraps to 0: the whole line stays, starts with an address and
    // matches no prefix below.
    const std::string name = line.substr(line.find_last_of('/') + 1);
    if (name.rfind("libav", 0) == 0 || name.rfind("libsw", 0) == 0 || name.rfind("libcurl", 0) == 0)
      names.insert(name);
  }
  return {names.begin(), names.end()};
}

// The shared libraries the built program names in its dynamic section, and
// those it opens at run time.
std::vector<std::string> linked_libraries() {
  QProcess readelf;
  // The dynamic section names direct dependencies only; a library pulled in by another library
  // does not appear here.
  readelf.start(QStringLiteral("readelf"),
                {"-d", QString::fromStdString(vindral_binary_dir() + "/desktop/vindral-program")});
  std::vector<std::string> out;
  // An empty result stands for a failed or timed-out readelf. The libraries opened at run time are
  // left out then too, so that the callers' checks for an empty list catch the failure.
  if (!readelf.waitForFinished(scaled_ms(30000)) || readelf.exitCode() != 0) return out;
  for (const QString& line : QString::fromUtf8(readelf.readAllStandardOutput()).split('\n')) {
    if (!line.contains("(NEEDED)")) continue;
    // "(NEEDED) Shared library: [libz.so.1]" gives "libz.so.1"; the length close - open - 1 drops
    // both brackets.
    const int open = line.indexOf('['), close = line.indexOf(']');
    if (open >= 0 && close > open) out.push_back(line.mid(open + 1, close - open - 1).toStdString());
  }
  for (const std::string& name : opened_libraries()) out.push_back(name);
  return out;
}

// Known components by the start of their library's name; the first match wins.
struct KnownLibrary {
  // Compared with the start of the file name, so the version behind ".so" may change without a new
  // row.
  const char* prefix;
  // Must equal the text of open_source_component_name exactly, as the tests look it up in a set of
  // those names.
  const char* entry;
};
// libQt5NetworkAuth.so has to stand before the general libQt5, or that library would count as Qt.
// Several rows may share an entry, as the five FFmpeg libraries do.
const KnownLibrary kKnown[] = {
    {"libjpeg.so", "libjpeg-turbo"},   {"libpng16.so", "libpng"},           {"libz.so", "zlib"},
    {"libfreetype.so", "libfreetype2"}, {"libharfbuzz.so", "HarfBuzz"},     {"libfribidi.so", "GNU FriBidi"},
    {"libpolyclipping.so", "Clipper library"}, {"libzip.so", "libzip"},     {"libpoppler-qt5.so", "poppler"},
    {"libpoppler.so", "poppler"},      {"libqt5keychain.so", "QtKeychain"}, {"libexif.so", "libexif"},
    {"libfmt.so", "fmt"},              {"libcrypto.so", "OpenSSL"},         {"libssl.so", "OpenSSL"},
    {"libQt5NetworkAuth.so", "Qt Network Authorization"}, {"libQt5", "Qt"}, {"libhpdf", "libharu"},
    {"libxlsxwriter.so", "libxlsxwriter"}, {"libcurl", "curl"},             {"libpugixml.so", "pugixml"},
    {"libavcodec.so", "FFmpeg"},       {"libavformat.so", "FFmpeg"},        {"libavutil.so", "FFmpeg"},
    {"libswscale.so", "FFmpeg"},       {"libswresample.so", "FFmpeg"},
};

// Gives null for a library without a row, such as libc.so.6, and the callers skip it. A new
// dependency is therefore checked only once it has a row in kKnown.
const char* entry_of(const std::string& library) {
  for (const KnownLibrary& k : kKnown)
    if (library.rfind(k.prefix, 0) == 0) return k.entry;
  return nullptr;
}

// Header-only components count by their use in the sources.
bool used_as_headers(const std::string& name) {
  // Other names fail at once, so an entry whose library is no longer linked cannot pass by this
  // route.
  if (name != "nlohmann-json") return false;
  QDirIterator files(QString::fromStdString(vindral_source_dir() + "/base"), {"*.cpp", "*.h"}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    std::ifstream in(files.next().toStdString());
    std::stringstream text;
    text << in.rdbuf();
    // The include must be spelled exactly so, with angle brackets; the first file that has it ends
    // the search.
    if (text.str().find("#include <nlohmann/json.hpp>") != std::string::npos) return true;
  }
  return false;
}

TEST(LicencesList, EveryLinkedComponentHasItsEntry) {
  const std::vector<std::string> linked = linked_libraries();
  ASSERT_FALSE(linked.empty()) << "readelf found no libraries in the built program";
  const std::set<std::string> names = shown_names();
  for (const std::string& library : linked)
    if (const char* entry = entry_of(library)) EXPECT_TRUE(names.count(entry)) << library << " has no entry " << entry;
}

TEST(LicencesList, EveryEntryStandsForSomethingReal) {
  std::set<std::string> linked_entries;
  for (const std::string& library : linked_libraries())
    if (const char* entry = entry_of(library)) linked_entries.insert(entry);
  // Without libraries every entry except the header-only one would fail below; this stops with a
  // single failure instead.
  ASSERT_FALSE(linked_entries.empty());
  for (const std::string& name : shown_names())
    EXPECT_TRUE(linked_entries.count(name) || used_as_headers(name)) << name << " is neither linked nor used";
}

TEST(LicencesList, NoticesAndNames) {
  struct Case {
    OpenSourceComponent component;
    const char* name;
    // A std::string because the FFmpeg row is joined at run time from a sentence, a line break and
    // 62 dashes.
    std::string notice_contains;
  } cases[] = {
      {OpenSourceComponent_libjpeg_turbo, "libjpeg-turbo", "Independent JPEG Group"},
      {OpenSourceComponent_zlib, "zlib", "Jean-loup Gailly and Mark Adler"},
      {OpenSourceComponent_freetype, "libfreetype2", "The FreeType Project (www.freetype.org)"},
      {OpenSourceComponent_clipper, "Clipper library", "Boost Software License - Version 1.0"},
      {OpenSourceComponent_harfbuzz, "HarfBuzz", "Behdad Esfahbod"},
      {OpenSourceComponent_qt, "Qt", "GNU LESSER GENERAL PUBLIC LICENSE\n                       Version 3"},
      {OpenSourceComponent_qtkeychain, "QtKeychain", "Frank Osterfeld"},
      {OpenSourceComponent_openssl, "OpenSSL", "Apache License\n                           Version 2.0"},
      {OpenSourceComponent_poppler, "poppler", "GNU GENERAL PUBLIC LICENSE\n                       Version 2"},
      {OpenSourceComponent_ffmpeg, "FFmpeg", "This software uses the LGPL subset of codecs.\n" + std::string(62, '-')},
      {OpenSourceComponent_pugixml, "pugixml", "based on pugixml library"},
      {OpenSourceComponent_curl, "curl", "Daniel Stenberg"},
      {OpenSourceComponent_libharu, "libharu", "ZLIB/LIBPNG License"},
      {OpenSourceComponent_libxlsxwriter, "libxlsxwriter", "Copyright 2014-2021, John McNamara"},
      {OpenSourceComponent_qt_networkauth, "Qt Network Authorization", "GNU GENERAL PUBLIC LICENSE\n                       Version 3"},
      {static_cast<OpenSourceComponent>(12), "UNKNOWN", "UNKNOWN"},
      {static_cast<OpenSourceComponent>(99), "UNKNOWN", "UNKNOWN"},
  };
  // The last two rows cast the numbers 12 and 99 and expect "UNKNOWN" as the name and in the
  // notice.
  for (const Case& c : cases) {
    EXPECT_EQ(open_source_component_name(c.component), c.name);
    EXPECT_NE(open_source_component_notice(c.component).find(c.notice_contains), std::string::npos) << c.name;
  }
  // Long licence texts are stored once and shared.
  const std::string fribidi = open_source_component_notice(OpenSourceComponent_fribidi);
  const std::string exif = open_source_component_notice(OpenSourceComponent_libexif);
  const std::string lgpl = "GNU LESSER GENERAL PUBLIC LICENSE\n                       Version 2.1";
  ASSERT_NE(fribidi.find(lgpl), std::string::npos);
  // Compared from the licence heading to the end, so the text a component puts before the heading
  // may differ.
  EXPECT_EQ(fribidi.substr(fribidi.find(lgpl)), exif.substr(exif.find(lgpl)));
  const std::string ffmpeg = open_source_component_notice(OpenSourceComponent_ffmpeg);
  EXPECT_EQ(ffmpeg.substr(ffmpeg.find(lgpl)), exif.substr(exif.find(lgpl)));
  for (OpenSourceComponent c : shown_components()) {
    EXPECT_NE(open_source_component_name(c), "UNKNOWN") << c;
    // The "UNKNOWN" fallback has 7 characters, so neither it nor an empty notice passes the limit
    // of 80.
    EXPECT_GT(open_source_component_notice(c).size(), 80u) << open_source_component_name(c);
  }
}

TEST(LicencesList, GroupsInOrder) {
  const auto core = open_source_components(OpenSourceComponentGroup_core);
  const auto desktop = open_source_components(OpenSourceComponentGroup_desktop);
  auto all = core;
  all.insert(all.end(), desktop.begin(), desktop.end());
  // Vectors compare element by element, so this checks the order as well as the contents.
  EXPECT_EQ(shown_components(), all);
  EXPECT_EQ(core.front(), OpenSourceComponent_libjpeg_turbo);
  EXPECT_EQ(desktop.front(), OpenSourceComponent_qt);
  EXPECT_TRUE(open_source_components(0).empty());
}

TEST(LicencesDialog, EntriesSeparatedByLinesAndCloseAccepts) {
  ScopedEnglishTexts texts;
  Dialog_ShowLicenses dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Licenses");
  QWidget* contents = dialog.findChild<QWidget*>("scrollAreaWidgetContents");
  ASSERT_TRUE(contents);
  std::vector<QString> headings;
  int lines = 0;
  for (QObject* o : contents->children()) {
    auto* label = qobject_cast<QLabel*>(o);
    // A heading is told from a notice by its missing word wrap. Children are listed in the order
    // they were added, so front and back below are the first and last entries.
    if (label && !label->wordWrap()) headings.push_back(label->text());
    auto* frame = qobject_cast<QFrame*>(o);
    // QLabel derives from QFrame and passes the cast too, so labels are excluded before the shape
    // is looked at.
    if (frame && !label && frame->frameShape() == QFrame::HLine) ++lines;
  }
  const auto components = shown_components();
  ASSERT_EQ(headings.size(), components.size());
  // Lines stand between entries and not after the last one: n entries need n - 1 lines.
  EXPECT_EQ(lines, static_cast<int>(components.size()) - 1);
  EXPECT_EQ(headings.front(), "libjpeg-turbo");
  EXPECT_EQ(headings.back(), "poppler");
  ModalAnswerer answerer;
  // Queued before exec, which does not return until the dialog is closed.
  answerer.then([](QWidget* w) {
    QTest::mouseClick(w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Close), Qt::LeftButton);
  });
  // Qt gives the Close button the reject role, yet this dialog has to end as accepted.
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(LicenceFile, GplThreeOrLaterAtTheRoot) {
  std::ifstream in(vindral_source_dir() + "/LICENSE");
  std::string first;
  ASSERT_TRUE(std::getline(in, first));
  EXPECT_NE(first.find("GPL-3.0-or-later"), std::string::npos) << first;
  std::stringstream rest;
  // getline took the first line with its line break, so rest begins at the second line and must
  // match byte for byte.
  rest << in.rdbuf();
  std::ifstream debian("/usr/share/common-licenses/GPL-3");
  std::stringstream gpl;
  gpl << debian.rdbuf();
  // A system without this file leaves gpl empty, and the test stops here instead of reporting a
  // difference in the text.
  ASSERT_FALSE(gpl.str().empty());
  // The licence text follows after one blank line.
  EXPECT_EQ(rest.str(), "\n" + gpl.str());
}

}  // namespace
