#pragma once
// Answers the modal dialogs a test opens: each queued answer waits for the
// next new modal widget (checked from the event loop of that dialog's exec)
// and is called with it; the answer closes it (a key, a button click, done()).
// File dialogs are answered as a user does: the answer is typed into the
// dialog's name field and the dialog accepted, or the dialog is cancelled.
// An export's progress window is never answered (it closes by itself), and
// its closing message is closed when no answer is queued.

#include <functional>
#include <memory>

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// What a file dialog showed when it was answered.
struct SeenFileDialog {
  bool was_file_dialog = false;
  QString title;
  QStringList filters;
  QString selected_filter;
  QFileDialog::FileMode file_mode = QFileDialog::AnyFile;
  QFileDialog::AcceptMode accept_mode = QFileDialog::AcceptOpen;
  QFileDialog::ViewMode view_mode = QFileDialog::List;
  bool dirs_only = false;
  QDir::Filters listing;
  QString name_field;  // the name field's text as the dialog opened (the pre-selected name)
  QString directory;   // the directory the dialog showed (absolute)
  bool has_parent = false;
};

class ModalAnswerer {
 public:
  using Answer = std::function<void(QWidget*)>;

  ModalAnswerer();
  ~ModalAnswerer();
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  // Queues answer for the next modal widget that opens.
  void then(Answer answer);
  // Queues answers for the next file dialog, each recording what it showed
  // into seen (when given): the files typed as one name or, for several, as
  // quoted names; a directory; a name to save under (absolute or relative to
  // the dialog's directory); or cancel.
  void then_files(const QStringList& paths, SeenFileDialog* seen = nullptr);
  void then_directory(const QString& directory, SeenFileDialog* seen = nullptr);
  void then_save_name(const QString& name, SeenFileDialog* seen = nullptr);
  void then_cancel_file_dialog(SeenFileDialog* seen = nullptr);
  // The number of answers given so far.
  int answered() const { return answered_; }
  // The number of answers still waiting for a dialog.
  int pending() const;

 private:
  void poll();

  struct State;
  std::unique_ptr<State> state_;
  QTimer timer_;
  int answered_ = 0;
};

// What dialog shows, read from a QFileDialog (was_file_dialog false for any other widget).
SeenFileDialog see_file_dialog(QWidget* dialog);

// Sends a key press and release to widget (the focus widget inside it when there is one).
void press_key(QWidget* widget, int key);
