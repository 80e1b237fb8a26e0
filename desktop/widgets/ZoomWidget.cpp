/*
 * Turns button presses, holds and menu choices into a limited zoom level and reports it by signal.
 * Each change goes through set_zoom_level, which keeps level_ and the percentage text in step. A
 * press starts step_timer_, its timeouts make the small steps, and the release stops it;
 * direction_ and repeated_ carry the state of the press between these calls.
 */
#include "desktop/widgets/ZoomWidget.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "base/i18n/TranslationPool.h"

ZoomWidget::ZoomWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("ZoomWidget");
  resize(118, 29);
  auto* layout = new QHBoxLayout(this);
  layout->setObjectName("horizontalLayout");
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);

  minus_ = new QToolButton(this);
  minus_->setObjectName("toolButton_minus");
  minus_->setText("-");
  percent_ = new QToolButton(this);
  percent_->setObjectName("toolButton");
  percent_->setText(level_text(level_));
  plus_ = new QToolButton(this);
  plus_->setObjectName("toolButton_plus");
  plus_->setText("+");
  layout->addWidget(minus_);
  layout->addWidget(percent_);
  layout->addWidget(plus_);

  auto* menu = new QMenu(percent_);
  const auto add_entry = [&](const char* id, auto slot) {
    QAction* action = menu->addAction(QString::fromStdString(translate(id)));
    connect(action, &QAction::triggered, this, slot);
  };
  add_entry("editor:zoom:standard", [this] { choose(1.0); });
  // The lambda reads fit_zoom when the entry is chosen, so a value the owner writes after
  // construction counts.
  add_entry("editor:zoom:fit", [this] { choose(fit_zoom); });
  add_entry("editor:zoom:fill", [this] { choose(fill_zoom); });
  percent_->setMenu(menu);
  percent_->setPopupMode(QToolButton::InstantPopup);
  percent_->setStyleSheet("QToolButton::menu-indicator { image: none; } QToolButton { border: none; background: white; }");

  connect(plus_, &QToolButton::pressed, this, [this] { start_step(0); });
  connect(minus_, &QToolButton::pressed, this, [this] { start_step(1); });
  connect(plus_, &QToolButton::released, this, &ZoomWidget::finish_step);
  connect(minus_, &QToolButton::released, this, &ZoomWidget::finish_step);
  connect(&step_timer_, &QTimer::timeout, this, &ZoomWidget::repeat_step);
}

QString ZoomWidget::level_text(double level) {
  return QString("%1 %").arg(static_cast<long long>(std::llround(100.0 * level)));
}

void ZoomWidget::set_zoom_level(bool notify, double level) {
  if (!std::isfinite(level)) return;
  const double limited = std::min(max_zoom, std::max(min_zoom, level));
  // Returning on an unchanged level keeps a step at a limit silent: at 9.99 a further plus click
  // gives 12.49, is limited to 9.99 again and emits nothing.
  if (!std::isfinite(limited) || limited == level_) return;
  level_ = limited;
  percent_->setText(level_text(level_));
  if (notify) emit zoom_level_changed(level_);
}

void ZoomWidget::start_step(int direction) {
  // An earlier hold leaves the interval at 35 ms, so each press has to restore the longer first
  // delay.
  step_timer_.setInterval(kFirstDelayMs);
  step_timer_.start();
  direction_ = direction;
  repeated_ = false;
}

void ZoomWidget::step_by(double factor) {
  set_zoom_level(true, direction_ == 0 ? level_ * factor : level_ / factor);
}

void ZoomWidget::repeat_step() {
  // Released after 100 ms, a press from 1.0 gives one click step to 1.25. Held for 340 ms it
  // repeats at about 300 and 335 ms and ends at 1.0404, shown as 104 %.
  step_by(kHoldFactor);
  step_timer_.setInterval(kRepeatIntervalMs);
  repeated_ = true;
}

void ZoomWidget::finish_step() {
  // A release without a press (the button disabled meanwhile) steps nothing.
  if (!step_timer_.isActive()) return;
  step_timer_.stop();
  // A hold that has already repeated gets no click step on top, which would make the level jump on
  // release.
  if (!repeated_) step_by(kClickFactor);
}

void ZoomWidget::choose(double level) {
  set_zoom_level(true, level);
  // Emitted even when the level did not change, so choosing the current level still asks for
  // centring.
  emit request_center_position();
}
