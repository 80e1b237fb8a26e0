#pragma once
// The style page of a free-hand drawing: line pattern, line width and
// outline width, set on the selected strokes (all strokes while none is
// selected) and on the style of new strokes. The widths are absolute image
// units with one decimal. Showing the page writes nothing.

#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class GFreehand;
class LinePatternComboBox;
class QDoubleSpinBox;

class StylePage_Freehand : public QWidget, public SettingsPage {
 public:
  StylePage_Freehand(QWidget* parent, const std::shared_ptr<GFreehand>& freehand);
  ~StylePage_Freehand() override;

  // Binds the page to freehand and loads the controls without writing.
  void set_freehand(const std::shared_ptr<GFreehand>& freehand);

  LinePatternComboBox* pattern_combo() const { return pattern_; }
  QDoubleSpinBox* line_width() const { return line_width_; }
  QDoubleSpinBox* outline_width() const { return outline_width_; }

 private:
  std::shared_ptr<GFreehand> freehand_;
  LinePatternComboBox* pattern_ = nullptr;
  QDoubleSpinBox* line_width_ = nullptr;
  QDoubleSpinBox* outline_width_ = nullptr;
};
