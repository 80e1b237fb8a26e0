#pragma once
// The company-logo form: enable, load a logo file, size, opacity, automatic
// background removal and an outline border, with the page preview showing
// the logo as it will be processed. The preferences change only in
// get_options, which also imports a newly chosen logo file. GUI thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QWidget>

#include "base/core/Path.h"
#include "base/core/VNError.h"

struct BitmapImage;
class LogoPlacement;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSlider;

class WidgetCompanyLogo : public QWidget {
  Q_OBJECT

 public:
  // Builds the form and loads the current company-logo settings.
  explicit WidgetCompanyLogo(QWidget* parent);

  // Writes the form into the company-logo settings, importing a logo file
  // chosen meanwhile, and saves the company preferences. The import's or the
  // save's error; on an import error nothing is stored.
  VNErrorPtr get_options();

  // Reads the file at path as the logo and updates the preview; an empty
  // path only updates the preview. A file that cannot be read shows its
  // error and changes nothing. True when a logo was read.
  bool load_logo(const Path& path);
  // Shows the loaded logo processed as the controls say.
  void update_preview();

  QCheckBox* enable_box() const { return enable_; }
  QPushButton* load_button() const { return load_; }
  QSlider* size_slider() const { return size_; }
  QSlider* opacity_slider() const { return opacity_; }
  QCheckBox* remove_background_box() const { return remove_background_; }
  QSlider* border_slider() const { return border_size_; }
  QComboBox* border_color_box() const { return border_color_; }
  LogoPlacement* preview() const { return preview_; }

 private:
  void build_form();
  void connect_form();
  void load_settings();
  void set_controls_enabled(bool enabled);
  void choose_logo_file();
  // The value of the border colour box's current entry (white when none is current).
  int current_border_color() const;

  QFormLayout* form_;
  QCheckBox* enable_;
  QPushButton* load_;
  QLabel* size_label_;
  QSlider* size_;
  QLabel* opacity_label_;
  QSlider* opacity_;
  QCheckBox* remove_background_;
  QLabel* border_size_label_;
  QSlider* border_size_;
  QLabel* border_color_label_;
  QComboBox* border_color_;
  LogoPlacement* preview_;

  std::shared_ptr<BitmapImage> logo_;
  bool remove_background_on_ = false;
  int border_width_ = 0;
  Path new_logo_path_;
  bool has_new_logo_ = false;
  // The border colours offered (0xRRGGBBAA as int), in the combo box's order.
  std::vector<std::pair<int, std::string>> border_colors_;
};
