#pragma once
// The label dock's page: one label's font size, text colour and
// background, each written into the label at once as its undo step, and
// its style carried to other labels ("Apply to …") or stored for new
// elements ("Set as default"). GUI thread only.

#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"
#include "library/prefs/LabelStyleChoices.h"

class Label;
class Label_Dimension;
class QLabel;
class QPushButton;
class StyleWidget_Color;
class StyleWidget_FontMagnification;

class StylePage_Label_Text : public QWidget, public SettingsPage {
 public:
  // parent may be null (the label dock adds the page to its layout).
  StylePage_Label_Text(QWidget* parent, const std::shared_ptr<Label>& label);
  ~StylePage_Label_Text() override;

  // The text colour row is enabled unless the label's text colour is fixed.
  void update_enabled_state();
  // The two buttons: a choice dialog, then the chosen row carried out.
  void open_apply_to_dialog();
  void open_save_as_default_dialog();

  const std::shared_ptr<Label_Dimension>& get_label() const { return label_; }
  StyleWidget_FontMagnification* font_size() const { return font_size_; }
  StyleWidget_Color* text_color() const { return text_color_; }
  StyleWidget_Color* background() const { return background_; }
  QPushButton* set_as_default_button() const { return set_as_default_; }
  QPushButton* apply_to_button() const { return apply_to_; }

 private:
  LabelStyleChoices choices_;
  std::shared_ptr<Label_Dimension> label_;
  StyleWidget_FontMagnification* font_size_ = nullptr;
  QLabel* text_color_caption_ = nullptr;
  StyleWidget_Color* text_color_ = nullptr;
  StyleWidget_Color* background_ = nullptr;
  QPushButton* set_as_default_ = nullptr;
  QPushButton* apply_to_ = nullptr;
};
