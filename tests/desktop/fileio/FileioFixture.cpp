/*
 * Puts a main window over a sandboxed library, writes small photos and text files for a test to
 * import, and reads the library root back from disk so that states before and after an operation
 * can be compared. The constructor installs the library's file operations before the window
 * exists, and the destructor takes the window down before it clears them. The answers made by
 * click and escape run later, when a box is on screen, and first copy what it shows into a SeenBox
 * that the test reads afterwards.
 */
#include "FileioFixture.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "desktop/fileio/LibraryFileOperationsInstall.h"
#include "desktop/library/LibraryFileOperations.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/support/UnprivilegedRun.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "media/support/TestImages.h"

namespace {

void write_bytes(const Path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path.to_string(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Removes the mnemonic marker, so that "&Yes" and "Yes" compare equal.
QString plain(QString text) { return text.remove('&'); }

// Leaves seen untouched when the widget is no message box, so its strings stay empty if something
// else came up.
void record(QWidget* widget, SeenBox* seen) {
  auto* box = qobject_cast<QMessageBox*>(widget);
  if (!box || !seen) return;
  seen->title = box->windowTitle();
  seen->text = box->text();
  seen->informative = box->informativeText();
  seen->buttons.clear();
  // QMessageBox lists its buttons by role, not in the order they were added.
  for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
  seen->buttons.sort();
  seen->default_button = box->defaultButton() ? box->defaultButton()->text() : QString();
}

}  // namespace

// The leading :: reaches the free function; without it the member would call itself.
bool FileioFixture::is_unprivileged_run() { return ::is_unprivileged_run(); }

int FileioFixture::rerun_unprivileged() { return ::rerun_unprivileged(); }

FileioFixture::FileioFixture() {
  std::filesystem::create_directories(inbox().to_string());
  // The library dock's file operations, as the start-up installs them.
  install_library_file_operations();
  main = std::make_unique<MainWindow>();
  main->init();
}

FileioFixture::~FileioFixture() {
  main.reset();
  set_library_file_operations({});
}

void FileioFixture::write_jpeg(const Path& path, int width, int height, const std::string& capture,
                               bool exif_without_capture) {
  // With both capture arguments at their defaults the list stays empty and the JPEG gets no EXIF
  // block. A given capture wins over exif_without_capture.
  std::vector<TestSegment> segments;
  if (!capture.empty()) {
    segments.push_back({0xE1, exif_payload(TiffBlock()
                                               .ascii(TiffBlock::Ifd0, 271, "Maker")
                                               .ascii(TiffBlock::ExifDir, 36867, capture)
                                               .build())});
  } else if (exif_without_capture) {
    segments.push_back({0xE1, exif_payload(TiffBlock().ascii(TiffBlock::Ifd0, 271, "Maker").build())});
  }
  write_bytes(path, make_test_jpeg(width, height, 3, segments));
}

void FileioFixture::write_png(const Path& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  image.save(QString::fromStdString(path.to_string()), "PNG");
}

void FileioFixture::write_text(const Path& path, const std::string& text) {
  std::ofstream(path.to_string(), std::ios::binary) << text;
}

std::vector<std::shared_ptr<DataBundle>> FileioFixture::root_bundles() const {
  std::vector<std::shared_ptr<DataBundle>> bundles;
  for (const std::string& name : root_names()) {
    auto bundle = DataBundle::open((library_root() / name).to_string());
    // Entries that do not open as a bundle, or have no document in them, are skipped, so this list
    // can be shorter than root_names().
    if (bundle.ok() && bundle.value()->get_vnm_file()) bundles.push_back(bundle.value());
  }
  return bundles;
}

std::vector<std::string> FileioFixture::root_names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(library_root().to_string()))
    names.push_back(entry.path().filename().string());
  // The iterator's order is unspecified; sorting lets two listings be compared with ==.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> FileioFixture::temporary_entries() {
  std::vector<std::string> names;
  const std::string dir = sandbox.directories().get_temporary_directory();
  // A directory that does not exist counts as empty, where the iterator would throw.
  if (dir.empty() || !std::filesystem::exists(dir)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().string());
  return names;
}

std::shared_ptr<ProjectFolder> FileioFixture::root_folder() const {
  auto folder = ProjectFolder::open(library_root(), true);
  return folder.ok() ? folder.value() : nullptr;
}

ModalAnswerer::Answer FileioFixture::click(const QString& text, SeenBox* seen) {
  // The text is captured by value because the answer runs after click has returned. seen is a bare
  // pointer and must outlive the answer.
  return [text, seen](QWidget* widget) {
    record(widget, seen);
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box) {
      // Closing a widget of another kind ends its modal loop, so the test fails on its
      // expectations instead of hanging.
      widget->close();
      return;
    }
    for (QAbstractButton* b : box->buttons())
      if (plain(b->text()) == plain(text)) {
        b->click();
        return;
      }
    box->reject();
  };
}

ModalAnswerer::Answer FileioFixture::escape(SeenBox* seen) {
  return [seen](QWidget* widget) {
    record(widget, seen);
    press_key(widget, Qt::Key_Escape);
  };
}
