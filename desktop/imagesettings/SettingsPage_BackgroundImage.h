#pragma once
// The "Image" tab of the image settings: saturation, brightness and contrast
// of a photo or a live camera picture, as sliders in whole percent and four
// presets. Changes reach the background at once; Cancel puts back the
// values it had when the page opened.

#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class EditCore;
class ImageProcessingParameters;
class QLabel;
class QPushButton;
class QSlider;

class SettingsPage_BackgroundImage : public QWidget, public SettingsPage {
  Q_OBJECT

 public:
  SettingsPage_BackgroundImage(QWidget* parent, std::shared_ptr<EditCore> core,
                               std::shared_ptr<ImageProcessingParameters> parameters);

  // Nothing: every change is in force already.
  void apply() override {}
  // Sets the three values kept at opening.
  void revert() override;

  QSlider* saturation_slider() const { return sliders_[0]; }
  QSlider* brightness_slider() const { return sliders_[1]; }
  QSlider* contrast_slider() const { return sliders_[2]; }
  QLabel* value_label(int row) const { return labels_[row]; }
  // Greyscale, Bright, Dark, Reset.
  QPushButton* preset_button(int index) const { return presets_[index]; }

 private:
  void on_slider(int row, int value);
  void show_value(int row, int value);
  void apply_preset(float saturation, float brightness, float contrast);
  void set_parameter(int row, float value);

  std::shared_ptr<EditCore> core_;
  std::shared_ptr<ImageProcessingParameters> parameters_;
  float kept_[3];
  QSlider* sliders_[3];
  QLabel* labels_[3];
  QPushButton* presets_[4];
};
