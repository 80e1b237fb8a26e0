#include "desktop/support/ModalAnswerer.h"

#include <deque>
#include <optional>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

struct ModalAnswerer::State {
  std::deque<Answer> answers;
  QPointer<QWidget> last;  // the dialog answered last, so it is not answered twice
};

ModalAnswerer::ModalAnswerer() : state_(std::make_unique<State>()) {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
  timer_.start();
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::then(Answer answer) { state_->answers.push_back(std::move(answer)); }

int ModalAnswerer::pending() const { return static_cast<int>(state_->answers.size()); }

namespace {

// Rejects a dialog, or closes any other widget.
void close_modal(QWidget* widget) {
  if (auto* dialog = qobject_cast<QDialog*>(widget))
    dialog->reject();
  else
    widget->close();
}

}  // namespace

void ModalAnswerer::poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // An export's progress window closes by itself; its closing message is
  // closed here unless an answer waits for it.
  if (modal && modal->objectName() == QLatin1String("ExportProgressDialog")) return;
  if (state_->answers.empty()) {
    if (modal && modal->isVisible() && modal->objectName() == QLatin1String("ExportFinishedMessage"))
      QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection);
    return;
  }
  if (!modal || modal == state_->last || !modal->isVisible()) return;
  state_->last = modal;
  Answer answer = std::move(state_->answers.front());
  state_->answers.pop_front();
  ++answered_;
  // Posted, not called from the timer: a timer does not fire again while its
  // own handler runs, so a dialog that the answer opens (a question asked
  // inside accept()) would never be answered.
  QPointer<QWidget> target(modal);
  QMetaObject::invokeMethod(
      &timer_,
      [this, answer = std::move(answer), target]() mutable {
        // A window that is modal only for a moment (a dialog under a box
        // that just closed, before the test opens the next) is taken here;
        // when a newer one is on top by the time the answer runs, or the
        // window has gone, the answer waits for the next.
        if (!target || target != QApplication::activeModalWidget() || !target->isVisible()) {
          state_->answers.push_front(std::move(answer));
          --answered_;
          return;
        }
        answer(target);
        // An answer whose assertion failed returned early: its dialog is
        // closed, so that the test fails instead of hanging.
        if (target && target->isVisible() && ::testing::Test::HasFatalFailure()) close_modal(target);
      },
      Qt::QueuedConnection);
}

namespace {

// Records what the dialog showed, then types text (null: cancels).
ModalAnswerer::Answer file_dialog_answer(std::optional<QString> text, SeenFileDialog* seen) {
  return [text, seen](QWidget* widget) {
    const SeenFileDialog shown = see_file_dialog(widget);
    if (seen) *seen = shown;
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    if (!dialog) {
      ADD_FAILURE() << "a file dialog answer met " << widget->metaObject()->className();
      close_modal(widget);
      return;
    }
    if (!text) {
      dialog->reject();
      return;
    }
    auto* name_field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name_field) {
      ADD_FAILURE() << "the file dialog has no name field (a native dialog?)";
      dialog->reject();
      return;
    }
    // As typing does with the field focused: a file selected in the list
    // no longer counts, the typed names do.
    if (auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))) list->clearSelection();
    name_field->setText(*text);
    static_cast<QDialog*>(dialog)->accept();  // the file dialog's own checks run
  };
}

QString quoted(const QStringList& paths) {
  if (paths.size() == 1) return paths.front();
  QStringList parts;
  for (const QString& p : paths) parts << QLatin1Char('"') + p + QLatin1Char('"');
  return parts.join(QLatin1Char(' '));
}

}  // namespace

void ModalAnswerer::then_files(const QStringList& paths, SeenFileDialog* seen) {
  then(file_dialog_answer(quoted(paths), seen));
}

void ModalAnswerer::then_directory(const QString& directory, SeenFileDialog* seen) {
  then(file_dialog_answer(directory, seen));
}

void ModalAnswerer::then_save_name(const QString& name, SeenFileDialog* seen) {
  then(file_dialog_answer(name, seen));
}

void ModalAnswerer::then_cancel_file_dialog(SeenFileDialog* seen) { then(file_dialog_answer(std::nullopt, seen)); }

SeenFileDialog see_file_dialog(QWidget* widget) {
  SeenFileDialog seen;
  auto* dialog = qobject_cast<QFileDialog*>(widget);
  if (!dialog) return seen;
  seen.was_file_dialog = true;
  seen.title = dialog->windowTitle();
  seen.filters = dialog->nameFilters();
  seen.selected_filter = dialog->selectedNameFilter();
  seen.file_mode = dialog->fileMode();
  seen.accept_mode = dialog->acceptMode();
  seen.view_mode = dialog->viewMode();
  seen.dirs_only = dialog->testOption(QFileDialog::ShowDirsOnly);
  seen.listing = dialog->filter();
  if (auto* name_field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    seen.name_field = name_field->text();
  seen.directory = dialog->directory().absolutePath();
  seen.has_parent = dialog->parentWidget() != nullptr;
  return seen;
}

void press_key(QWidget* widget, int key) {
  QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}
