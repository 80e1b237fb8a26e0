#pragma once
// The "Styling" tab of the image settings: the image's line base width and
// font base size, applied to the image and all its elements on OK. It works
// on a copy of the image's settings taken when the dialog opens.

#include <memory>

#include <QDialog>

#include "desktop/style/SettingsPage.h"
#include "editcore/document/ImageSettings.h"

class EditCore;
class QDoubleSpinBox;

class SettingsPage_Styling : public QDialog, public SettingsPage {
  Q_OBJECT

 public:
  SettingsPage_Styling(QWidget* parent, std::shared_ptr<EditCore> core);

  // Writes the copy into the image, its elements and its prototypes.
  void apply() override;

  QDoubleSpinBox* line_width_box() const { return line_width_; }
  QDoubleSpinBox* font_size_box() const { return font_size_; }
  // The settings as OK would write them.
  const ImageSettings& settings() const { return settings_; }

 protected:
  // Keys go on to the image settings dialog: as a dialog of its own the page
  // would take Escape and Enter and close itself instead of the dialog.
  void keyPressEvent(QKeyEvent* event) override { QWidget::keyPressEvent(event); }

 private:
  std::shared_ptr<EditCore> core_;
  ImageSettings settings_;
  QDoubleSpinBox* line_width_;
  QDoubleSpinBox* font_size_;
};
