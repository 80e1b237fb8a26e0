#pragma once
// One export or import as the user sees it, shared by all of them: the save
// or directory dialog that starts in the folder used last for its kind of
// export (kept in the settings store, group "last-folders"; the home
// directory before the first), the progress window counting its items with
// Cancel, and the closing message naming what was written, with a button
// that opens its folder through the desktop opener, or the message that it
// was cancelled. The work runs on the GUI thread in steps; the steps keep the
// windows painted and answering, a few times a second, and each says whether
// the user cancelled. GUI thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QString>

#include "base/core/Path.h"
#include "base/files/FilenameUtils.h"
#include "desktop/dialogs/FileTypeMask.h"

class ExportProgressDialog;
class QWidget;

class ExportRun {
 public:
  // kind names the export in the settings ("pdf", "zip", "csv", ...).
  ExportRun(QWidget* parent, std::string kind);
  // Closes the progress window when it is still open.
  ~ExportRun();
  ExportRun(const ExportRun&) = delete;
  ExportRun& operator=(const ExportRun&) = delete;

  // The save dialog of ask_save_file_name with proposed_name (a bare file
  // name) in the start folder; the chosen folder is remembered. Nothing when cancelled.
  std::optional<SplitPath> ask_file_name(const std::string& proposed_name, FileTypeMask mask,
                                         const std::string& wrong_suffix_message);
  // The directory dialog, starting in the start folder; the choice is remembered.
  std::optional<Path> ask_directory(const QString& title);

  // Shows the progress window at once: text (translated) over total items
  // (0: not known yet), the title that of an export or, with import, an import.
  void start(const QString& text, int32_t total, bool import = false);
  // The message that counts the items of the windows this run starts from
  // now on ("{0}" done, "{1}" total; empty: the bar alone); "{0} of {1}"
  // unless set.
  void count_with(std::string count_id);
  // The next phase of the work in the open window, at once: text
  // (translated) over total items (0: not known yet), counted with count_id
  // (empty: the bar alone); its first news shows at once.
  void start_phase(const QString& text, int32_t total, std::string count_id);
  // done of total items are finished; shows it and turns the event loop at
  // most every kTurnInterval (the first call after start and the one that
  // finishes the last item always). False once the user asked to cancel:
  // the caller stops before its next item.
  bool advance(int32_t done, int32_t total);
  // Turns the event loop without news, at most every kTurnInterval; false once cancelled.
  bool keep_alive();
  // Whether the user asked to cancel.
  bool cancelled() const;
  // Closes the progress window.
  void close_progress();
  // Closes the progress window and tells that file was written.
  void finish_with_file(const Path& file);
  // Closes the progress window and tells that count files were written into directory.
  void finish_with_files(int32_t count, const Path& directory);

  // The progress window while it is open (null otherwise).
  ExportProgressDialog* progress_dialog() const;
  // Closes the progress window and tells that the export was cancelled and nothing written.
  void finish_cancelled();

  // The shortest time between two turns of the event loop: a few a second
  // keep the window answering without slowing the work.
  static constexpr std::chrono::milliseconds kTurnInterval{250};
  // The monotonic clock the turns are timed by.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Replaces the clock of every run (empty: the steady clock again).
  static void set_clock(Clock clock);

  // Where the dialogs of kind start: the folder used last while it is a
  // directory, else the home directory.
  static Path start_folder(const std::string& kind);
  // Stores folder as the last one of kind.
  static void remember_folder(const std::string& kind, const Path& folder);

 private:
  void show_finished(const QString& text, const Path& folder);
  // Whether the event loop is due for a turn; due ones are counted from now.
  bool turn_due();
  // Takes over a cancel the window was asked for; whether the run is cancelled.
  bool note_cancel();

  QWidget* parent_;
  std::string kind_;
  std::string count_id_ = "pc:export:progress:count";
  QPointer<ExportProgressDialog> progress_;
  bool cancelled_ = false;
  std::optional<std::chrono::steady_clock::time_point> last_turn_;  // empty: the next turn is due
};
