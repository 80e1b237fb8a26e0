/*
 * Takes an export or import from the file dialog through its progress window to the closing
 * message, all on the GUI thread. The ask functions read and update a last folder per kind in
 * QSettings. After start, the working code calls advance or keep_alive between its items; both
 * turn the event loop at a limited rate and then report whether to go on. A cancel is first
 * recorded by the window and copied into cancelled_ by note_cancel, so that it outlasts the
 * window. The finish functions close that window before they show their own message.
 */
#include "desktop/dialogs/ExportRun.h"

#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include "base/core/VNError.h"
#include "base/i18n/TranslationPool.h"
#include "base/platform/Environment_Qt.h"
#include "desktop/dialogs/ExportProgressDialog.h"
#include "desktop/dialogs/FileDialogs.h"
#include "library/export/VNError_Export_Cancelled.h"

namespace {

constexpr const char* kLastFoldersGroup = "last-folders";

// The clock of every run's turns; empty: the steady clock.
ExportRun::Clock& run_clock() {
  // Built at first use, so that set_clock works even when it is called before this file's other
  // statics exist.
  static ExportRun::Clock clock;
  return clock;
}

QString run_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

void open_in_file_manager(const Path& folder) {
  if (std::shared_ptr<Environment_Qt> environment = Environment_Qt::get_instance())
    environment->open_with_desktop(folder.to_string());
}

}  // namespace

ExportRun::ExportRun(QWidget* parent, std::string kind) : parent_(parent), kind_(std::move(kind)) {}

// Covers work that returns early without reaching a finish function: the window goes away with the
// run.
ExportRun::~ExportRun() { close_progress(); }

Path ExportRun::start_folder(const std::string& kind) {
  QSettings settings;
  settings.beginGroup(kLastFoldersGroup);
  const QString stored = settings.value(QString::fromStdString(kind)).toString();
  settings.endGroup();
  // Never the working directory: a vanished folder gives the home directory.
  if (!stored.isEmpty() && QDir::isAbsolutePath(stored) && QFileInfo(stored).isDir()) return Path(stored.toStdString());
  // Also the answer for a kind with nothing stored, which reads as an empty string. A relative
  // path is refused above because it would depend on the current directory.
  return Path(QDir::homePath().toStdString());
}

void ExportRun::remember_folder(const std::string& kind, const Path& folder) {
  if (folder.empty()) return;
  QSettings settings;
  settings.beginGroup(kLastFoldersGroup);
  settings.setValue(QString::fromStdString(kind), QString::fromStdString(folder.to_string()));
  settings.endGroup();
}

std::optional<SplitPath> ExportRun::ask_file_name(const std::string& proposed_name, FileTypeMask mask,
                                                  const std::string& wrong_suffix_message) {
  const std::string proposed = (start_folder(kind_) / proposed_name).to_string();
  std::optional<SplitPath> chosen = ask_save_file_name(parent_, proposed, mask, wrong_suffix_message);
  // Remembered as soon as the dialog is accepted, so the folder is kept even when the work is
  // cancelled later.
  if (chosen) remember_folder(kind_, Path(chosen->directory));
  return chosen;
}

std::optional<Path> ExportRun::ask_directory(const QString& title) {
  std::optional<Path> chosen = ask_directory_name(parent_, title, start_folder(kind_));
  if (chosen) remember_folder(kind_, *chosen);
  return chosen;
}

void ExportRun::start(const QString& text, int32_t total, bool import) {
  // A run can be started again. This comes before the flag is cleared, because closing an old
  // window may set cancelled_ through note_cancel and the new work would then stop at once.
  close_progress();
  cancelled_ = false;
  progress_ = new ExportProgressDialog(parent_,
                                       run_text(import ? "import:progress:dialog-title" : "export:progress:dialog-title"),
                                       text, total, count_id_);
  progress_->show();
  // The caller is about to occupy the GUI thread, so the window gets its first chance to paint
  // here.
  QCoreApplication::processEvents();
  // The first item's news shows at once.
  last_turn_.reset();
}

void ExportRun::count_with(std::string count_id) { count_id_ = std::move(count_id); }

void ExportRun::start_phase(const QString& text, int32_t total, std::string count_id) {
  // Stored even when no window is open or the run is cancelled: a later start counts with it.
  count_id_ = std::move(count_id);
  // A cancelled run shows no phase it will not do.
  if (!progress_ || cancelled()) return;
  progress_->set_phase(text, total, count_id_);
  QCoreApplication::processEvents();
  last_turn_.reset();
}

bool ExportRun::advance(int32_t done, int32_t total) {
  // The last item always shows: the window must not stay at an older count
  // while the work ends (a file flushed and moved into place).
  const bool last = total > 0 && done >= total;
  // turn_due comes before last since it also restarts the interval. With turns 250 ms apart, a
  // turn at 0 ms makes a call at 100 ms skip the window and one at 250 ms update it; a last item
  // at 100 ms is shown without moving the interval.
  if (progress_ && !cancelled_ && (turn_due() || last)) {
    progress_->set_progress(done, total);
    QCoreApplication::processEvents();
  }
  // Asked after the events were processed, so that a click handled in this very turn already stops
  // the caller.
  return !note_cancel();
}

bool ExportRun::keep_alive() {
  // Shares last_turn_ with advance: a turn taken here also delays the next count shown there, by
  // up to one interval.
  if (progress_ && !cancelled_ && turn_due()) QCoreApplication::processEvents();
  return !note_cancel();
}

bool ExportRun::note_cancel() {
  // Asked in the last turn, or by a click between turns.
  if (progress_ && progress_->cancel_requested()) cancelled_ = true;
  return cancelled_;
}

bool ExportRun::turn_due() {
  // Read once and stored before the events run, so the time spent handling them counts towards the
  // next interval.
  const std::chrono::steady_clock::time_point now = run_clock() ? run_clock()() : std::chrono::steady_clock::now();
  if (last_turn_ && now - *last_turn_ < kTurnInterval) return false;
  last_turn_ = now;
  return true;
}

// Looks at the window's flag too, without copying it, so a click is seen even before advance or
// keep_alive has noted it.
bool ExportRun::cancelled() const { return cancelled_ || (progress_ && progress_->cancel_requested()); }

ExportProgressDialog* ExportRun::progress_dialog() const { return progress_.data(); }

void ExportRun::close_progress() {
  // Also the case when the parent widget has deleted the window as its child: the QPointer is null
  // then.
  if (!progress_) return;
  // Never closed from inside its own handlers: the run owns the window.
  note_cancel();
  // The pointer is cleared before finish, so that code run by the closing window finds no open
  // window and a nested call returns at once. finish is needed because reject would only record
  // another cancel.
  ExportProgressDialog* dialog = progress_;
  progress_ = nullptr;
  dialog->finish();
  delete dialog;
}

void ExportRun::finish_with_file(const Path& file) {
  show_finished(QString::fromStdString(VNError::translate_with_arg("pc:export:finished:file-written", file.to_string())),
                file.get_parent());
}

void ExportRun::finish_with_files(int32_t count, const Path& directory) {
  show_finished(QString::fromStdString(
                    VNError::translate_with_args("pc:export:finished:files-written", count, directory.to_string())),
                directory);
}

void ExportRun::show_finished(const QString& text, const Path& folder) {
  close_progress();
  QMessageBox box(QMessageBox::Information, run_text("export:finished:dialog-title"), text, QMessageBox::Ok, parent_);
  box.setObjectName(QStringLiteral("ExportFinishedMessage"));
  QPushButton* open = box.addButton(run_text("export:finished:open-folder"), QMessageBox::ActionRole);
  open->setObjectName(QStringLiteral("openFolderButton"));
  // Enter and Escape both mean OK by default; the folder opens only when its own button is chosen.
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
  if (box.clickedButton() == open) open_in_file_manager(folder);
}

void ExportRun::finish_cancelled() {
  close_progress();
  QMessageBox box(QMessageBox::Information, run_text("export:progress:dialog-title"),
                  QString::fromStdString(VNError_Export_Cancelled().get_message()), QMessageBox::Ok, parent_);
  box.setObjectName(QStringLiteral("ExportCancelledMessage"));
  box.exec();
}

// Shared by all runs. A run already started keeps a last_turn_ from the earlier clock, so the
// clock is best replaced before start.
void ExportRun::set_clock(Clock clock) { run_clock() = std::move(clock); }
