#pragma once
// The "Canvas" tab of the image settings: the blank canvas's colour scheme,
// its three colours, the grid switch, its subdivisions (at once) and the
// grid's unit distance (on OK). Cancel puts back the scheme and colours the
// canvas had when the page opened, as one undo step of its own.

#include <array>
#include <cstdint>
#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"
#include "editcore/graphics/backgrounds/CanvasColorScheme.h"
#include "editcore/graphics/backgrounds/CanvasPreset.h"

class ColorStyleWidget;
class EditCore;
class GLBackgroundImage_Canvas;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class SettingsPage_BackgroundImage_Canvas : public QWidget, public SettingsPage {
  Q_OBJECT

 public:
  // The schemes in the order of the combo box: white, black, dark blue, custom.
  static const std::array<CanvasPreset, 4> canvas_scheme_order;

  SettingsPage_BackgroundImage_Canvas(QWidget* parent, std::shared_ptr<EditCore> core,
                                      std::shared_ptr<GLBackgroundImage_Canvas> canvas);

  // Sets the grid's unit distance from the field's text.
  void apply() override;
  // Puts back the kept scheme and colours through the canvas's setters.
  void revert() override;

  QComboBox* scheme_box() const { return scheme_; }
  QCheckBox* grid_box() const { return grid_; }
  ColorStyleWidget* color_row(int index) const { return colors_[index]; }
  QSpinBox* subdivisions_box() const { return subdivisions_; }
  QLineEdit* unit_distance_field() const { return unit_distance_; }

 private:
  void show_colors();
  void update_enabled();
  void select_scheme_item();
  void on_color(int index, uint32_t argb);
  void on_subdivisions(int n);

  std::shared_ptr<EditCore> core_;
  std::shared_ptr<GLBackgroundImage_Canvas> canvas_;
  const int custom_index_ = 3;
  CanvasColorScheme kept_;
  QComboBox* scheme_;
  QCheckBox* grid_;
  std::array<ColorStyleWidget*, 3> colors_;
  std::array<QLabel*, 4> grid_captions_;  // coarse, fine, subdivisions, unit distance
  QSpinBox* subdivisions_;
  QLineEdit* unit_distance_;
};
