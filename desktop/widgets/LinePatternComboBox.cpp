#include "desktop/widgets/LinePatternComboBox.h"

#include <QStylePainter>

#include "desktop/widgets/ComboItemPainting.h"
#include "desktop/widgets/LinePatternComboModel.h"
#include "desktop/widgets/LinePatternDelegate.h"

LinePatternComboBox::LinePatternComboBox(QWidget* parent)
    : QComboBox(parent), model_(new LinePatternComboModel(this)), delegate_(new LinePatternDelegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
}

void LinePatternComboBox::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect target = paint_closed_combo_frame(painter, *this, option);
  if (currentIndex() >= 0) draw_line_pattern(painter, target, currentIndex());
}
