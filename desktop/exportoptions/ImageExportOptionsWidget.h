#pragma once
// The options of an image export: output size with an aspect lock, file
// format and JPEG quality, overlay text, company logo and hidden values.
// Shown by the image export dialog and the default-options preferences
// page; it never writes settings itself.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

#include "library/export/ImageExportSpec.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

class ImageExportOptionsWidget : public QWidget {
  Q_OBJECT

 public:
  // A width and a height in pixels.
  using PixelSize = std::pair<int32_t, int32_t>;

  explicit ImageExportOptionsWidget(QWidget* parent);
  ~ImageExportOptionsWidget() override;

  // Shows spec for an image of original size (none: unknown or several
  // sizes), with the suggested size and additional text when given. Called
  // once, right after construction.
  void set_spec(const ImageExportSpec& spec, std::optional<PixelSize> original, std::optional<PixelSize> suggested,
                std::optional<QString> additional_text);
  // The shown options over the spec defaults, with the export render options filled in.
  ImageExportSpec get_spec() const;
  // True when the custom size may be exported; otherwise shows why and returns false.
  bool check_output_size() const;
  // Makes the entry of mime_type current (a type outside the list keeps the
  // entry); the quality is enabled unless mime_type is "image/png".
  void select_format(const std::string& mime_type);
  // false disables the format choice; true leaves it as it is.
  void set_format_selectable(bool selectable);

  // The smallest and largest side the size fields take, pixels.
  static constexpr int32_t kMinSide = 16;
  static constexpr int32_t kMaxSide = 65000;

  // The form's widgets, by their object names.
  QVBoxLayout* verticalLayout_4 = nullptr;
  QVBoxLayout* verticalLayout_3 = nullptr;
  QGroupBox* groupImageSize = nullptr;
  QVBoxLayout* verticalLayout_5 = nullptr;
  QRadioButton* imageSizeSuggested = nullptr;
  QRadioButton* imageSizeOriginal = nullptr;
  QRadioButton* imageSizeCustom = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QLineEdit* imageWidth = nullptr;
  QLabel* label_4 = nullptr;
  QLineEdit* imageHeight = nullptr;
  QPushButton* imageSizeAspectLock = nullptr;
  QGroupBox* groupImageFormat = nullptr;
  QFormLayout* formLayout = nullptr;
  QLabel* label_imageFormat = nullptr;
  QComboBox* imageFormat = nullptr;
  QLabel* label_imageQuality = nullptr;
  QSpinBox* imageQuality = nullptr;
  QGroupBox* groupOverlays = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QCheckBox* showOverlayText = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QLabel* label_overlayText = nullptr;
  QLineEdit* lineEdit_overlayText = nullptr;
  QPushButton* pushButton_overlayTextInfo = nullptr;
  QCheckBox* checkBox_showCompanyLogo = nullptr;
  QHBoxLayout* additionalTextBox = nullptr;
  QLabel* additionalTextLabel = nullptr;
  QPlainTextEdit* additionalText = nullptr;
  QGroupBox* groupBox_advancedOptions = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  QCheckBox* checkBox_hideMeasurementValues = nullptr;

 public slots:
  // The size fields are enabled exactly with the custom size.
  void update_size_fields_enabled();
  // The overlay text is editable exactly while it is shown.
  void on_show_overlay_clicked();
  // Runs the help on the overlay expression.
  void on_overlay_info_clicked();
  // The quality is enabled unless the chosen entry is PNG.
  void on_format_changed(int index);
  // The user typed into the width (with the lock on the height follows).
  void on_width_edited(const QString& text);
  // The user typed into the height (with the lock on the width follows).
  void on_height_edited(const QString& text);

 private:
  // Builds the form with its object names and form texts.
  void setup_ui();
  // Each size field red while its value is below the smallest side.
  void update_size_field_styles();
  // Takes the typed side; with the lock on the other side follows the
  // original's proportion and is shown in other_field.
  void on_side_edited(const QString& text, int32_t& side, int32_t& other, QLineEdit* other_field,
                      int32_t original_side, int32_t original_other);
  // Whether the original size is known and the lock checked.
  bool aspect_locked() const;

  PixelSize original_size_{0, 0};
  bool has_original_size_ = false;
  PixelSize suggested_size_{0, 0};
  bool has_suggested_size_ = false;
  QString additional_text_;
  bool has_additional_text_ = false;
  std::vector<std::pair<std::string, std::string>> formats_;  // (MIME type, display name), combo box order
  int32_t custom_width_ = 0;   // pixels, as typed
  int32_t custom_height_ = 0;  // pixels, as typed
};
