#include "desktop/widgets/ElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

ElidedLabel::ElidedLabel(QWidget* parent, Qt::WindowFlags flags) : QLabel(parent, flags) {}

QSize ElidedLabel::sizeHint() const { return minimumSize(); }

QSize ElidedLabel::minimumSizeHint() const { return minimumSize(); }

void ElidedLabel::setText(const QString& text) {
  full_text_ = text;
  QLabel::setText(elideText(text, width()));
}

void ElidedLabel::setElideMode(Qt::TextElideMode elide_mode) { elide_mode_ = elide_mode; }

QString ElidedLabel::elideText(const QString& text, int w) {
  const QString shown = QFontMetrics(font()).elidedText(text, elide_mode_, w, 0);
  elided_ = shown != text;
  return shown;
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  QLabel::setText(elideText(full_text_, event->size().width()));
}
