#pragma once
// What the import and save tests share: the shell's sandbox, a main window
// whose library dock shows the library root, photo fixtures made by the
// image writers, and answers for the message boxes by button text.

#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/core/Path.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"

class DataBundle;
class MainWindow;
class ProjectFolder;
class QWidget;

// What a test saw of an answered message box.
struct SeenBox {
  QString title;
  QString text;
  QString informative;
  QStringList buttons;       // their texts, sorted
  QString default_button;    // its text; empty when none
};

class FileioFixture : public ShellFixture {
 public:
  FileioFixture();
  ~FileioFixture();

  // A JPEG of width x height written to path: with capture an EXIF block
  // holding that DateTimeOriginal, with exif_without_capture one without it.
  static void write_jpeg(const Path& path, int width, int height, const std::string& capture = "",
                         bool exif_without_capture = false);
  // A PNG of width x height written to path.
  static void write_png(const Path& path, int width, int height);
  // A file holding text.
  static void write_text(const Path& path, const std::string& text);

  // The bundles directly in the library root, by directory name.
  std::vector<std::shared_ptr<DataBundle>> root_bundles() const;
  // The names of the library root's entries.
  std::vector<std::string> root_names() const;
  // The library root as a folder.
  std::shared_ptr<ProjectFolder> root_folder() const;

  // Clicks the button with text, mnemonics aside (records the box into seen
  // when given); a missing button rejects the box.
  static ModalAnswerer::Answer click(const QString& text, SeenBox* seen = nullptr);
  // Records the box into seen and presses Escape.
  static ModalAnswerer::Answer escape(SeenBox* seen = nullptr);

  // Whether this process is the unprivileged run of one test (rerun_unprivileged).
  static bool is_unprivileged_run();
  // Runs the current test again in a forked child as user and group 65534,
  // started from this program's open file, so that the program's path need
  // not be reachable for that user; that run's exit status (0: it passed),
  // -1 when it could not start.
  static int rerun_unprivileged();

  // The entries of the private temporary directory (full paths).
  std::vector<std::string> temporary_entries();

  Path inbox() const { return sandbox.home() / "in"; }

  std::unique_ptr<MainWindow> main;
};
