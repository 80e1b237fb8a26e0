#include "desktop/support/ProgressCancel.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "desktop/dialogs/ExportProgressDialog.h"
#include "desktop/dialogs/ExportRun.h"

ProgressCancel::ProgressCancel(int done) : done_(done) {
  qApp->installEventFilter(this);
  // Every step shows: each reading of the runs' clock is a turn later.
  ExportRun::set_clock([now = std::chrono::steady_clock::time_point()]() mutable {
    return now += ExportRun::kTurnInterval;
  });
}

ProgressCancel::~ProgressCancel() {
  ExportRun::set_clock(nullptr);
  qApp->removeEventFilter(this);
}

bool ProgressCancel::eventFilter(QObject* object, QEvent* event) {
  auto* dialog = qobject_cast<ExportProgressDialog*>(object);
  if (!dialog || event->type() != QEvent::Show) return false;
  shown_ = true;
  QPointer<ExportProgressDialog> target(dialog);
  auto check = [this, target] {
    if (!target || target->progress_bar()->value() < done_ || !target->cancel_button()->isEnabled()) return;
    clicked_ = true;
    target->cancel_button()->click();
  };
  connect(dialog->progress_bar(), &QProgressBar::valueChanged, dialog, check);
  check();
  return false;
}
