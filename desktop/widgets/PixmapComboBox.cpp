#include "desktop/widgets/PixmapComboBox.h"

#include <QStylePainter>

#include "desktop/widgets/ComboItemPainting.h"
#include "desktop/widgets/ImageComboModel.h"
#include "desktop/widgets/PixmapDelegate.h"

PixmapComboBox::PixmapComboBox(QWidget* parent)
    : QComboBox(parent), model_(new ImageComboModel(this)), delegate_(new PixmapDelegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
}

void PixmapComboBox::add_item(const char* path) { model_->add_icon(QIcon(QString::fromUtf8(path))); }

void PixmapComboBox::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect target = paint_closed_combo_frame(painter, *this, option);
  const QIcon icon = model_->data(model_->index(currentIndex(), 0), Qt::UserRole).value<QIcon>();
  const QPixmap pixmap = icon.pixmap(target.size());
  if (!pixmap.isNull()) painter.drawPixmap(fit_rect_centered(pixmap.size(), target), pixmap);
}
