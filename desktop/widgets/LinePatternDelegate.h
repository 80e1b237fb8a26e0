#pragma once
// Draws a line-pattern combo box's items: the standard pattern of the row,
// on the highlight colour when selected.

#include <QItemDelegate>

class LinePatternDelegate : public QItemDelegate {
  Q_OBJECT

 public:
  explicit LinePatternDelegate(QObject* parent) : QItemDelegate(parent) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // combo_item_size for every item.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
