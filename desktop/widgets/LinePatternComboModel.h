#pragma once
// The rows of the line-pattern combo box: one per standard pattern, row n
// being pattern n; the rows hold no data, their delegate draws the pattern.

#include <QAbstractListModel>

class LinePatternComboModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit LinePatternComboModel(QObject* parent) : QAbstractListModel(parent) {}

  // standard_line_pattern_count (0 below a valid parent).
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Always an invalid value.
  QVariant data(const QModelIndex& index, int role) const override;
};
