#pragma once
// The frameless window shown while the start-up steps run: the title banner
// and one row per step with its state. The step calls arrive on the start-up
// worker thread; every widget change is posted to the GUI thread, in the
// order of the calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QDialog>
#include <QString>

#include "base/core/VNError.h"

class QDialogButtonBox;
class QLabel;
class QTableWidget;

class SplashDialog : public QDialog {
  Q_OBJECT

 public:
  enum ErrorType : int { NoErrorType = 0, Warning = 1, Error = 2 };
  enum ProcessingResult : int { AllSucceeded = 0, Warnings = 1, Failed = 2 };

  struct StepEntry {
    int step_id = 0;    // the index the batch queue gave the step
    QString text;       // the row's text
    VNErrorPtr error;   // empty until the step has failed
    ErrorType error_type = NoErrorType;
    int state = 0;      // 0 waiting, 1 running, 2 finished
    int row = 0;        // row index in the table
  };

  // Seconds since the epoch; the closing delay is counted in whole seconds.
  using Clock = std::function<int64_t()>;
  // Shows a failed step's error (the Details button).
  using ErrorViewer = std::function<void(QWidget* parent, const VNErrorPtr& error)>;

  // clock defaults to the system clock, viewer to the program's error dialog.
  explicit SplashDialog(QWidget* parent = nullptr, Clock clock = {}, ErrorViewer viewer = {});
  ~SplashDialog() override;

  // Appends a waiting row; GUI thread only, before the steps start.
  void add_step(int step_id, const QString& text);
  // Marks the step running; any thread.
  void step_started(int step_id);
  // Marks the step finished, with its error when it failed; any thread.
  void step_finished(int step_id, const VNErrorPtr& error, ErrorType type);
  // After the last step: closes by itself when all succeeded (after at least
  // 2.5 s on screen), else shows OK and waits for the user; any thread.
  void processing_finished(ProcessingResult result);

  // A copy of the step's entry; none for an unknown id.
  std::optional<StepEntry> find_step(int step_id) const;
  // Milliseconds until closing for a dialog made at created_s and all steps
  // done at now_s (seconds): (created - now) x 1000 + 2500, at least 0.
  static int close_delay_ms(int64_t created_s, int64_t now_s);

  QTableWidget* table() const { return table_; }
  QDialogButtonBox* button_box() const { return buttons_; }
  QLabel* title_label() const { return title_; }

 protected:
  // Escape closes the dialog only once the steps are over: the steps still
  // report to it until then.
  void reject() override;

 private:
  void fit_table_height();
  void show_step_result(int step_id, const VNErrorPtr& error, ErrorType type);
  // Runs fn on the GUI thread later, unless the dialog is gone by then.
  void post(std::function<void()> fn);

  QLabel* title_ = nullptr;
  QTableWidget* table_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  Clock clock_;
  ErrorViewer viewer_;
  int64_t created_s_ = 0;
  bool processing_done_ = false;  // GUI thread
  mutable std::mutex mutex_;  // guards steps_
  std::vector<StepEntry> steps_;
};
