#include "desktop/support/MessageBoxAnswer.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

MessageBoxAnswer::MessageBoxAnswer(QMessageBox::StandardButton button, bool check)
    : button_(button), check_(check), pending_(1), timer_(new QTimer()) {
  timer_->setInterval(5);
  QObject::connect(timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || pending_ == 0) return;
    boxes.push_back({box->windowTitle(), box->text()});
    if (check_ && box->checkBox()) box->checkBox()->setChecked(true);
    --pending_;
    if (QAbstractButton* b = box->button(button_))
      b->click();
    else
      box->reject();
  });
  timer_->start();
}

MessageBoxAnswer::~MessageBoxAnswer() { delete timer_; }

void MessageBoxAnswer::again() { ++pending_; }
