#include "desktop/widgets/ImageComboModel.h"

int ImageComboModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : icons_.size(); }

QVariant ImageComboModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::UserRole || !index.isValid() || index.row() < 0 || index.row() >= icons_.size()) return QVariant();
  return QVariant::fromValue(icons_[index.row()]);
}

void ImageComboModel::add_icon(const QIcon& icon) {
  // Told to the views, so that the box shows its first item as current.
  beginInsertRows(QModelIndex(), icons_.size(), icons_.size());
  icons_.push_back(icon);
  endInsertRows();
}
