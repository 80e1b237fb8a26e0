#pragma once
// The style page of a flat reference: its subdivisions, which subdivision
// labels are shown and where, its border, and its main and secondary
// colours. Each change is the reference's undo step; building the page
// writes nothing.

#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class GFlatRef;
class QCheckBox;
class QComboBox;
class QSpinBox;
class StyleWidget_Color;

class StylePage_FlatRef : public QWidget, public SettingsPage {
 public:
  StylePage_FlatRef(QWidget* parent, const std::shared_ptr<GFlatRef>& reference);
  ~StylePage_FlatRef() override;

  QSpinBox* subdivisions() const { return subdivisions_; }
  QComboBox* display_labels() const { return display_labels_; }
  QComboBox* label_position() const { return label_position_; }
  QCheckBox* show_border() const { return show_border_; }
  StyleWidget_Color* main_color() const { return main_color_; }
  StyleWidget_Color* secondary_color() const { return secondary_color_; }

 private:
  std::shared_ptr<GFlatRef> reference_;
  QSpinBox* subdivisions_ = nullptr;
  QComboBox* display_labels_ = nullptr;
  QComboBox* label_position_ = nullptr;
  QCheckBox* show_border_ = nullptr;
  StyleWidget_Color* main_color_ = nullptr;
  StyleWidget_Color* secondary_color_ = nullptr;
};
