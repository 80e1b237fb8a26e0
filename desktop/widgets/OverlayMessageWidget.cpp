#include "desktop/widgets/OverlayMessageWidget.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

OverlayMessageWidget::OverlayMessageWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("OverlayMessageWidget"));
  resize(487, 138);
  setAutoFillBackground(true);
  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("label_title"));
  title_->setStyleSheet(QStringLiteral("font-weight:bold"));
  title_->setMargin(4);
  grid->addWidget(title_, 0, 0);
  close_ = new QPushButton(this);
  close_->setObjectName(QStringLiteral("pushButton_close"));
  close_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  close_->setIcon(QIcon(QStringLiteral(":/icons/common/icon24_delete_cross.svg")));
  grid->addWidget(close_, 0, 1);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("label_text"));
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->setWordWrap(true);
  text_->setMargin(4);
  grid->addWidget(text_, 1, 0, 1, 2);
  connect(close_, &QPushButton::clicked, this, &OverlayMessageWidget::close_panel);
}

void OverlayMessageWidget::set_title(const QString& title) { title_->setText(title); }

void OverlayMessageWidget::set_text(const QString& text) { text_->setText(text); }

void OverlayMessageWidget::close_after(int ms) {
  delete timer_;
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &OverlayMessageWidget::close_panel);
  timer_->start(ms);
}

void OverlayMessageWidget::update_position() {
  if (!parentWidget()) return;
  move(parentWidget()->width() - width() - 8, 8);
}

void OverlayMessageWidget::close_panel() {
  // The button or timer is still delivering its signal: delete later.
  emit closed();
  deleteLater();
}
