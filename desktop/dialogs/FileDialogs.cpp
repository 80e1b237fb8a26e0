/*
 * Runs the toolkit's file dialogs modally and turns their answers into paths, with an empty result
 * for a cancelled one. Opening files and choosing a directory take a single pass. Saving is a
 * loop: it shows a fresh dialog until the name has a fitting suffix and any replacement is agreed
 * to, or the user cancels. Filters and accepted suffixes both come from the caller's type mask.
 */
#include "desktop/dialogs/FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "desktop/dialogs/MessageBoxes.h"

namespace {

// Goes through QString because the text is UTF-8 and lowering single bytes would miss letters
// outside ASCII.
std::string lower_case(const std::string& text) {
  return QString::fromStdString(text).toLower().toStdString();
}

// The question the toolkit's own save dialog asks, in its own words and
// translation, for a name it never saw.
bool ask_replace(QWidget* parent, const QString& title, const std::string& path) {
  const QString text = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                           .arg(QFileInfo(QString::fromStdString(path)).fileName());
  // Whatever is not Yes counts as No, including closing the box.
  return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace

std::vector<Path> ask_open_file_names(QWidget* parent, const QString& title, bool several, FileTypeMask mask) {
  QFileDialog dialog(parent, title);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setNameFilters(make_file_dialog_filters(mask, true));
  dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  std::vector<Path> paths;
  if (dialog.exec() != QDialog::Accepted) return paths;
  for (const QString& file : dialog.selectedFiles()) paths.emplace_back(file.toStdString());
  return paths;
}

std::optional<Path> ask_directory_name(QWidget* parent, const QString& title, const Path& start) {
  QFileDialog dialog(parent, title);
  // Without a start the dialog keeps the directory the toolkit picks.
  if (!start.empty()) dialog.setDirectory(QString::fromStdString(start.to_string()));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setFilter(QDir::AllDirs | QDir::Hidden | QDir::Drives | QDir::NoDotAndDotDot);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return Path(files.front().toStdString());
}

std::optional<SplitPath> ask_save_file_name(QWidget* parent, const std::string& proposed_path, FileTypeMask mask,
                                            const std::string& wrong_suffix_message) {
  const QStringList filters = make_file_dialog_filters(mask, false);
  const std::set<std::string> accepted = make_file_suffix_set(mask);
  // Taken once from the caller's proposal, not from preselect, so that every retry completes names
  // with the same suffix.
  const std::string proposed_suffix = split_path(proposed_path).suffix;
  std::string preselect = proposed_path;
  // Each pass returns a name, returns nothing on cancel, or sets preselect for the next dialog.
  for (;;) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilters(filters);
    // Before the name: the toolkit gives a save name the suffix of a filter
    // chosen after it.
    const QString filter = file_dialog_filter_for_suffix(mask, split_path(preselect).suffix);
    if (!filter.isEmpty()) dialog.selectNameFilter(filter);
    dialog.selectFile(QString::fromStdString(preselect));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    SplitPath chosen = split_path(files.front().toStdString());

    // With "plan.pdf" proposed, a typed "plan" becomes "plan.pdf". If that file exists and the
    // user answers No, the next dialog opens with the completed path selected.
    if (chosen.suffix.empty()) {
      chosen.suffix = proposed_suffix;
      // There is nothing to add, so the name stays as typed and the toolkit's own question has
      // already covered it.
      if (proposed_suffix.empty()) return chosen;
      // The dialog asked about the name as typed; the completed one is new to it.
      const std::string completed = ensure_trailing_slash(chosen);
      if (!QFileInfo::exists(QString::fromStdString(completed)) ||
          ask_replace(parent, dialog.windowTitle(), completed))
        return chosen;
      preselect = completed;
      continue;
    }
    // Compared in lower case but returned as typed: "Plan.PDF" passes for "pdf". No replace
    // question is needed here, since the dialog saw this exact name.
    if (accepted.count(lower_case(chosen.suffix))) return chosen;

    show_message_dialog(MessageType_Error, wrong_suffix_message, nullptr);
    // The name alone: the new dialog starts where the toolkit starts.
    SplitPath retry;
    // Keeps the typed stem and goes back to the proposed suffix: "plan.txt" with "pdf" proposed is
    // offered again as "plan.pdf".
    retry.stem = chosen.stem;
    retry.suffix = proposed_suffix;
    preselect = retry.get_filename();
  }
}
