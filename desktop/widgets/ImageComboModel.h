#pragma once
// The rows of an icon-only combo box: one icon each, given for Qt::UserRole
// alone, so that the items have no text.

#include <QAbstractListModel>
#include <QIcon>
#include <QVector>

class ImageComboModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit ImageComboModel(QObject* parent) : QAbstractListModel(parent) {}

  // The number of icons (0 below a valid parent).
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The row's icon for Qt::UserRole; an invalid value otherwise.
  QVariant data(const QModelIndex& index, int role) const override;
  // Appends a row.
  void add_icon(const QIcon& icon);

 private:
  QVector<QIcon> icons_;
};
