#pragma once
// The style page of an angle: whether its value label is shown and its line
// width. Each control writes into the angle at once as one undo step;
// showing the page writes nothing.

#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class GAngle;
class QCheckBox;
class StyleWidget_LineWidth;

class StylePage_Angle : public QWidget, public SettingsPage {
 public:
  StylePage_Angle(QWidget* parent, const std::shared_ptr<GAngle>& angle);
  ~StylePage_Angle() override;

  // Checks "Show angle" while the angle's label is not hidden.
  void show_label_state();
  // Hides the label when checked is false, shows it otherwise.
  void on_show_angle_toggled(bool checked);

  QCheckBox* show_angle() const { return show_angle_; }
  StyleWidget_LineWidth* line_width() const { return line_width_; }

 private:
  std::shared_ptr<GAngle> angle_;
  QCheckBox* show_angle_ = nullptr;
  StyleWidget_LineWidth* line_width_ = nullptr;
};
