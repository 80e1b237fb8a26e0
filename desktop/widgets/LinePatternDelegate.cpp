#include "desktop/widgets/LinePatternDelegate.h"

#include <QPainter>

#include "desktop/widgets/ComboItemPainting.h"

void LinePatternDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.highlight());
  draw_line_pattern(*painter, option.rect, index.row());
}

QSize LinePatternDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const {
  return combo_item_size();
}
