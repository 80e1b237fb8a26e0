#pragma once
// The progress window of a long export or import that runs on the GUI
// thread: a text, the bar with "done of total" items and Cancel. It is shown
// at once and closes when its owner is done; Cancel, Escape and the window's
// close button only ask the work to stop at its next item.

#include <cstdint>
#include <string>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class ExportProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // title and text already translated; total items (0: not known yet),
  // counted with the message count_id ("{0}" done, "{1}" total; empty: the
  // bar alone).
  ExportProgressDialog(QWidget* parent, const QString& title, const QString& text, int32_t total,
                       std::string count_id);

  // Shows done of total items.
  void set_progress(int32_t done, int32_t total);
  // The next phase of the work: text (translated) over total items, counted
  // with count_id as in the constructor; starts at none done.
  void set_phase(const QString& text, int32_t total, std::string count_id);
  // Whether Cancel was asked for.
  bool cancel_requested() const { return cancel_requested_; }
  // Only asks for cancellation; the owner closes the window.
  void reject() override;
  // Closes the window for good (the owner's end of the work).
  void finish();

  QProgressBar* progress_bar() const { return bar_; }
  QLabel* count_label() const { return count_; }
  QPushButton* cancel_button() const { return cancel_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* text_;
  QLabel* count_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  std::string count_id_;
  bool cancel_requested_ = false;
  bool finishing_ = false;
};
