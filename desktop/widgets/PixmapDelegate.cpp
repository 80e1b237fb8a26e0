#include "desktop/widgets/PixmapDelegate.h"

#include <QComboBox>
#include <QIcon>
#include <QPainter>

#include "desktop/widgets/ComboItemPainting.h"

PixmapDelegate::PixmapDelegate(QComboBox* box) : QItemDelegate(box), box_(box) {}

void PixmapDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.highlight());
  const QIcon icon = index.data(Qt::UserRole).value<QIcon>();
  const QPixmap pixmap = icon.pixmap(option.rect.size(), QIcon::Normal, QIcon::Off);
  if (!pixmap.isNull()) painter->drawPixmap(fit_rect_centered(pixmap.size(), option.rect), pixmap);
}

QSize PixmapDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const {
  return combo_item_size();
}
