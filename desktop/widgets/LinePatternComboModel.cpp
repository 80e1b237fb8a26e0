#include "desktop/widgets/LinePatternComboModel.h"

#include "editcore/style/StandardLinePatterns.h"

int LinePatternComboModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : standard_line_pattern_count();
}

QVariant LinePatternComboModel::data(const QModelIndex& /*index*/, int /*role*/) const { return QVariant(); }
