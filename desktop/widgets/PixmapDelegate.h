#pragma once
// Draws an icon combo box's items: the row's icon fitted into the item, on
// the highlight colour when selected.

#include <QItemDelegate>

class QComboBox;

class PixmapDelegate : public QItemDelegate {
  Q_OBJECT

 public:
  explicit PixmapDelegate(QComboBox* box);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // combo_item_size for every item.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QComboBox* box_;
};
