#pragma once
// The preferences page of the styling defaults: the line base width and
// font base size that new images start with ("image-settings.dat") and
// whether new calibration scales show in exported images. It keeps nothing
// between calls: it rereads the stored defaults when it applies. GUI thread only.

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;

class PreferencesPage_Styling : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Shows the stored defaults (the built-in ones when none can be read).
  explicit PreferencesPage_Styling(QWidget* parent);

  // Stores the two sizes in the defaults, keeping their other fields, and the
  // flag in the drawing-tools group; a failed write is shown.
  void apply() override;

  QDoubleSpinBox* line_width_box() const { return line_width_; }
  QDoubleSpinBox* font_size_box() const { return font_size_; }
  QCheckBox* show_in_export_box() const { return show_in_export_; }

 private:
  QGroupBox* group_;
  QDoubleSpinBox* line_width_;
  QDoubleSpinBox* font_size_;
  QCheckBox* show_in_export_;
};
