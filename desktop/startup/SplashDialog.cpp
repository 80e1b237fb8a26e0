/*
 * Shows the start-up steps as table rows, then closes by itself or waits for OK, depending on the
 * overall result. A step call looks up its row by id in steps_ under the mutex and hands the table
 * change to post(), which queues it for the GUI thread. Rows must exist before their steps report,
 * because a report for an unknown id is dropped. The final result travels through the same queue,
 * so it is handled after the step changes posted before it.
 */
#include "desktop/startup/SplashDialog.h"

#include <algorithm>
#include <chrono>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/core/AppConfig.h"
#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/widgets/AppIdentity.h"

namespace {

QString text_of(const char* id) { return QString::fromStdString(translate(id)); }

int64_t system_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The program's error dialog, with no text of its own below the error.
void show_error_box(QWidget*, const VNErrorPtr& error) {
  if (error) show_error_dialog(error, QString());
}

// Rows the table's height makes room for; further rows are reached by scrolling.
constexpr int kVisibleRows = 5;

}  // namespace

SplashDialog::SplashDialog(QWidget* parent, Clock clock, ErrorViewer viewer)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      clock_(clock ? std::move(clock) : Clock(system_seconds)),
      viewer_(viewer ? std::move(viewer) : ErrorViewer(show_error_box)) {
  setObjectName(QStringLiteral("SplashDialog"));
  setWindowTitle(QStringLiteral("Dialog"));
  resize(512, 502);
  setMaximumSize(512, 1000);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  layout->setSpacing(2);
  layout->setContentsMargins(0, 0, 0, 0);

  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("label_title"));
  title_->setMinimumSize(512, 250);
  title_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  title_->setAlignment(Qt::AlignCenter);
  title_->setScaledContents(false);
  layout->addWidget(title_);

  table_ = new QTableWidget(0, 2, this);
  table_->setObjectName(QStringLiteral("table_progress"));
  table_->setShowGrid(false);
  table_->horizontalHeader()->setVisible(false);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setMinimumSectionSize(57);
  table_->horizontalHeader()->setDefaultSectionSize(100);
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->setMinimumHeight(130);
  table_->setMaximumSize(16777215, 2000);
  table_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(table_, 1);

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons_->setObjectName(QStringLiteral("buttonBox"));
  buttons_->setCenterButtons(true);
  buttons_->setStyleSheet(QStringLiteral(
      "margin: 8px; padding-top: 8px; padding-bottom: 8px; padding-left: 40px; padding-right: 40px;"));
  layout->addWidget(buttons_);

  // exec() deletes the dialog when it ends, so it has to be made with new, and a caller must not
  // use its pointer afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  if (app_config) title_->setPixmap(load_title_banner(*app_config));
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // Stays hidden unless processing_finished() brings a result other than AllSucceeded.
  buttons_->hide();
  adjustSize();
  connect(buttons_, &QDialogButtonBox::clicked, this, [this] { done(1); });
  // The closing delay counts from here, the end of construction, not from the moment the window is
  // shown.
  created_s_ = clock_();
}

SplashDialog::~SplashDialog() = default;

void SplashDialog::post(std::function<void()> fn) {
  // Becomes null when the dialog is deleted, so a call still queued at that time is dropped
  // instead of touching freed members.
  QPointer<SplashDialog> self(this);
  // Always queued, so that the rows change in the order of the calls even
  // when one of them comes from the GUI thread itself.
  run_in_gui_thread(
      [self, fn = std::move(fn)] {
        if (self) fn();
      },
      0, false);
}

void SplashDialog::add_step(int step_id, const QString& text) {
  int row = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The entry count before the push is also the index of the new table row: with two steps
    // present, the third gets row 2. This holds as long as rows are only appended.
    row = static_cast<int>(steps_.size());
    StepEntry entry;
    entry.step_id = step_id;
    entry.text = text;
    entry.row = row;
    steps_.push_back(entry);
  }
  table_->insertRow(row);
  auto* text_item = new QTableWidgetItem(text);
  table_->setItem(row, 0, text_item);
  table_->setItem(row, 1, new QTableWidgetItem(text_of("splash:item-status:waiting")));
  table_->scrollToItem(text_item);
  table_->setCurrentItem(nullptr);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  fit_table_height();
}

// Returns a copy, so the caller can read it after the lock is released while another thread
// changes the entry.
std::optional<SplashDialog::StepEntry> SplashDialog::find_step(int step_id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const StepEntry& e : steps_)
    if (e.step_id == step_id) return e;
  return std::nullopt;
}

void SplashDialog::step_started(int step_id) {
  int row = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (StepEntry& e : steps_)
      if (e.step_id == step_id) {
        // The state changes at once on the calling thread; the row's text follows when the queued
        // call runs.
        e.state = 1;
        row = e.row;
      }
  }
  if (row < 0) return;
  post([this, row] { table_->setItem(row, 1, new QTableWidgetItem(text_of("splash:item-status:running"))); });
}

void SplashDialog::step_finished(int step_id, const VNErrorPtr& error, ErrorType type) {
  if (!find_step(step_id)) return;
  post([this, step_id, error, type] { show_step_result(step_id, error, type); });
}

// Runs on the GUI thread through post(). The entry turns to state 2 here and not in
// step_finished(), so find_step() can still report 1 for a short while after the step has ended.
void SplashDialog::show_step_result(int step_id, const VNErrorPtr& error, ErrorType type) {
  int row = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (StepEntry& e : steps_)
      if (e.step_id == step_id) {
        e.state = 2;
        e.error = error;
        e.error_type = type;
        row = e.row;
      }
  }
  if (row < 0) return;
  // A null error means success, whatever type was passed along with it.
  if (!error) {
    table_->setItem(row, 1, new QTableWidgetItem(text_of("splash:item-status:ok")));
    return;
  }
  table_->setItem(row, 1,
                  new QTableWidgetItem(text_of(type == Error ? "splash:item-status:error" : "splash:item-status:warning")));
  // The third column is added with the first failure, so a run without errors keeps two columns.
  // It must exist before its resize mode is set below.
  if (table_->columnCount() < 3) table_->setColumnCount(3);
  auto* button = new QPushButton(text_of("splash:item-status:show-error"), table_);
  // The lambda holds its own copy of the error pointer, so the button works without looking the
  // entry up again.
  connect(button, &QPushButton::clicked, this, [this, error] { viewer_(this, error); });
  table_->setCellWidget(row, 2, button);
  table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
}

int SplashDialog::close_delay_ms(int64_t created_s, int64_t now_s) {
  const int64_t ms = (created_s - now_s) * 1000 + 2500;
  // Made at 100 s and done at 101 s gives 1500 ms; done at 103 s gives -500, raised to 0. The
  // upper bound matters when the system clock is set back meanwhile: without it the splash would
  // stay up by that much longer.
  return static_cast<int>(std::clamp<int64_t>(ms, 0, 2500));
}

void SplashDialog::reject() {
  if (processing_done_) QDialog::reject();
}

void SplashDialog::processing_finished(ProcessingResult result) {
  post([this, result] {
    // Set for each result, so Escape works from now on, even during the closing delay.
    processing_done_ = true;
    if (result == AllSucceeded) {
      // With the dialog as context object, the timer's call is dropped if the user closes the
      // dialog first.
      QTimer::singleShot(close_delay_ms(created_s_, clock_()), this, [this] { done(1); });
      return;
    }
    buttons_->show();
    adjustSize();
  });
}

void SplashDialog::fit_table_height() {
  // Sums the heights of at most kVisibleRows rows: with seven rows, the first five count. Equal
  // minimum and maximum then fix the table at that height, replacing the limits set in the
  // constructor.
  int height = table_->horizontalHeader()->height() + 4;
  const int rows = std::min(table_->rowCount(), kVisibleRows);
  for (int r = 0; r < rows; ++r) height += table_->rowHeight(r);
  table_->setMinimumHeight(height);
  table_->setMaximumHeight(height);
  adjustSize();
}
