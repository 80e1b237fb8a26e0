#pragma once
// The style page of a counter: shape, filled shape, font size, line width
// and start value, each carried by the counter to its whole group as one
// undo step. The controls are loaded once; showing the page writes nothing.

#include <cstdint>
#include <memory>

#include <QWidget>

#include "desktop/widgets/ComboBoxEnumMapping.h"
#include "editcore/elements/counter/GCounter.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class StyleWidget_FontMagnification;
class StyleWidget_LineWidth;

class StylePage_Counter : public QWidget {
 public:
  StylePage_Counter(QWidget* parent, const std::shared_ptr<GCounter>& counter);
  ~StylePage_Counter() override;

  // Enables "Filled shape" while shape offers the filled draw mode; the check state stays.
  void update_filled_shape_enabled(int32_t shape);

  QComboBox* shape() const { return shape_; }
  const ComboBoxEnumMapping<GCounter::Shape>& shape_mapping() const { return shapes_; }
  QCheckBox* filled_shape() const { return filled_; }
  StyleWidget_FontMagnification* font_size() const { return font_size_; }
  StyleWidget_LineWidth* line_width() const { return line_width_; }
  QSpinBox* start_value() const { return start_value_; }
  QPushButton* rename_button() const { return rename_; }

 private:
  std::shared_ptr<GCounter> counter_;
  QComboBox* shape_ = nullptr;
  ComboBoxEnumMapping<GCounter::Shape> shapes_;
  QCheckBox* filled_ = nullptr;
  StyleWidget_FontMagnification* font_size_ = nullptr;
  StyleWidget_LineWidth* line_width_ = nullptr;
  QSpinBox* start_value_ = nullptr;
  QPushButton* rename_ = nullptr;  // opens the group's rename dialog
};
