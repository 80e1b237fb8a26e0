#include "desktop/exportoptions/ImageExportOptionsWidget.h"

#include <algorithm>

#include <fmt/format.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/Dialog_StringScriptExpr_Info.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "render/background/ExportOverlayFormatter.h"

namespace {

const char* const kFlatButtonStyle =
    "QPushButton { background: none; border: none; } QPushButton:hover { background-color: white; }";

QString tr_id(const char* id) { return QString::fromStdString(translate(id)); }

// The other side of a locked size: side × other / base rounded to the
// nearest, halves up. Computed in 64 bits, so that 65000 × 40000 does not
// overflow, and kept within the fields' range.
int32_t locked_side(int32_t side, int32_t other, int32_t base) {
  if (base <= 0) return ImageExportOptionsWidget::kMinSide;
  const int64_t value = (static_cast<int64_t>(side) * other + base / 2) / base;
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, ImageExportOptionsWidget::kMinSide, ImageExportOptionsWidget::kMaxSide));
}

// The typed number; 0 when the text is not one.
int32_t typed_side(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

QPushButton* make_flat_icon_button(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setIconSize(QSize(24, 24));
  button->setFlat(true);
  button->setStyleSheet(kFlatButtonStyle);
  return button;
}

}  // namespace

ImageExportOptionsWidget::ImageExportOptionsWidget(QWidget* parent) : QWidget(parent) {
  setup_ui();
  setAttribute(Qt::WA_DeleteOnClose, false);
  groupImageSize->setTitle(tr_id("image-export:size:group-title"));
  imageSizeSuggested->setText(tr_id("image-export:size:suggested-size"));
  imageSizeOriginal->setText(tr_id("image-export:size:original-size"));
  imageSizeCustom->setText(tr_id("image-export:size:custom-size"));
  groupImageFormat->setTitle(tr_id("image-export:format:group-title"));
  label_imageFormat->setText(tr_id("image-export:format:file-format"));
  label_imageQuality->setText(tr_id("image-export:format:jpeg-quality"));
  groupOverlays->setTitle(tr_id("image-export:overlays:group-title"));
  showOverlayText->setText(tr_id("image-export:overlays:show-text"));
  label_overlayText->setText(tr_id("image-export:overlays:text"));
  checkBox_showCompanyLogo->setText(tr_id("image-export:show-company-logo"));
  groupBox_advancedOptions->setTitle(tr_id("image-export:advanced-options:group-title"));
  checkBox_hideMeasurementValues->setText(tr_id("image-export:hide-measurement-values"));

  QIcon lock;
  lock.addFile(":/icons/common/icon24_lock.svg", QSize(), QIcon::Normal, QIcon::On);
  lock.addFile(":/icons/common/icon24_unlock.svg", QSize(), QIcon::Normal, QIcon::Off);
  imageSizeAspectLock->setIcon(lock);

  for (QRadioButton* button : {imageSizeSuggested, imageSizeOriginal, imageSizeCustom})
    connect(button, &QRadioButton::clicked, this, &ImageExportOptionsWidget::update_size_fields_enabled);
  connect(showOverlayText, &QCheckBox::clicked, this, &ImageExportOptionsWidget::on_show_overlay_clicked);
  connect(pushButton_overlayTextInfo, &QPushButton::clicked, this, &ImageExportOptionsWidget::on_overlay_info_clicked);

  imageFormat->clear();
  {
    const QSignalBlocker blocker(imageFormat);
    formats_ = {{"image/jpeg", "JPEG"}, {"image/png", "PNG"}};
    for (const auto& format : formats_) imageFormat->addItem(QString::fromStdString(format.second));
  }
  imageFormat->setCurrentIndex(0);

  connect(imageFormat, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &ImageExportOptionsWidget::on_format_changed);
  connect(imageWidth, &QLineEdit::textEdited, this, &ImageExportOptionsWidget::on_width_edited);
  connect(imageHeight, &QLineEdit::textEdited, this, &ImageExportOptionsWidget::on_height_edited);
}

ImageExportOptionsWidget::~ImageExportOptionsWidget() = default;

void ImageExportOptionsWidget::setup_ui() {
  setObjectName("ImageExportOptionsWidget");
  resize(425, 907);
  verticalLayout_4 = new QVBoxLayout(this);
  verticalLayout_4->setObjectName("verticalLayout_4");
  verticalLayout_4->setContentsMargins(0, 0, 0, 0);
  verticalLayout_3 = new QVBoxLayout();
  verticalLayout_3->setObjectName("verticalLayout_3");
  verticalLayout_4->addLayout(verticalLayout_3);

  groupImageSize = new QGroupBox(QWidget::tr("Image size"), this);
  groupImageSize->setObjectName("groupImageSize");
  verticalLayout_5 = new QVBoxLayout(groupImageSize);
  verticalLayout_5->setObjectName("verticalLayout_5");
  verticalLayout_5->setSpacing(0);
  imageSizeSuggested = new QRadioButton(QWidget::tr("Suggested size"), groupImageSize);
  imageSizeSuggested->setObjectName("imageSizeSuggested");
  imageSizeOriginal = new QRadioButton(QWidget::tr("Original size"), groupImageSize);
  imageSizeOriginal->setObjectName("imageSizeOriginal");
  imageSizeCustom = new QRadioButton(QWidget::tr("Custom size"), groupImageSize);
  imageSizeCustom->setObjectName("imageSizeCustom");
  verticalLayout_5->addWidget(imageSizeSuggested);
  verticalLayout_5->addWidget(imageSizeOriginal);
  verticalLayout_5->addWidget(imageSizeCustom);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName("horizontalLayout");
  horizontalLayout->setSpacing(6);
  horizontalLayout->setContentsMargins(-1, 0, -1, -1);
  horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  imageWidth = new QLineEdit(groupImageSize);
  imageWidth->setObjectName("imageWidth");
  imageWidth->setFixedWidth(100);
  label_4 = new QLabel(QWidget::tr("x"), groupImageSize);
  label_4->setObjectName("label_4");
  imageHeight = new QLineEdit(groupImageSize);
  imageHeight->setObjectName("imageHeight");
  imageHeight->setFixedWidth(100);
  imageSizeAspectLock = make_flat_icon_button(groupImageSize, "imageSizeAspectLock");
  imageSizeAspectLock->setCheckable(true);
  horizontalLayout->addWidget(imageWidth);
  horizontalLayout->addWidget(label_4);
  horizontalLayout->addWidget(imageHeight);
  horizontalLayout->addWidget(imageSizeAspectLock);
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  verticalLayout_5->addLayout(horizontalLayout);
  verticalLayout_3->addWidget(groupImageSize);

  groupImageFormat = new QGroupBox(QWidget::tr("Image format"), this);
  groupImageFormat->setObjectName("groupImageFormat");
  formLayout = new QFormLayout(groupImageFormat);
  formLayout->setObjectName("formLayout");
  label_imageFormat = new QLabel(QWidget::tr("Format:"), groupImageFormat);
  label_imageFormat->setObjectName("label_imageFormat");
  imageFormat = new QComboBox(groupImageFormat);
  imageFormat->setObjectName("imageFormat");
  imageFormat->addItem("JPEG");
  imageFormat->addItem("PNG");
  label_imageQuality = new QLabel(QWidget::tr("Quality:"), groupImageFormat);
  label_imageQuality->setObjectName("label_imageQuality");
  imageQuality = new QSpinBox(groupImageFormat);
  imageQuality->setObjectName("imageQuality");
  formLayout->setWidget(0, QFormLayout::LabelRole, label_imageFormat);
  formLayout->setWidget(0, QFormLayout::FieldRole, imageFormat);
  formLayout->setWidget(1, QFormLayout::LabelRole, label_imageQuality);
  formLayout->setWidget(1, QFormLayout::FieldRole, imageQuality);
  verticalLayout_3->addWidget(groupImageFormat);

  groupOverlays = new QGroupBox(QWidget::tr("Overlays"), this);
  groupOverlays->setObjectName("groupOverlays");
  verticalLayout = new QVBoxLayout(groupOverlays);
  verticalLayout->setObjectName("verticalLayout");
  showOverlayText = new QCheckBox(QWidget::tr("Show overlay text"), groupOverlays);
  showOverlayText->setObjectName("showOverlayText");
  verticalLayout->addWidget(showOverlayText);
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName("horizontalLayout_2");
  label_overlayText = new QLabel(QWidget::tr("Overlay text:"), groupOverlays);
  label_overlayText->setObjectName("label_overlayText");
  lineEdit_overlayText = new QLineEdit(groupOverlays);
  lineEdit_overlayText->setObjectName("lineEdit_overlayText");
  pushButton_overlayTextInfo = make_flat_icon_button(groupOverlays, "pushButton_overlayTextInfo");
  pushButton_overlayTextInfo->setIcon(QIcon(":/icons/common/icon24_info.svg"));
  horizontalLayout_2->addWidget(label_overlayText);
  horizontalLayout_2->addWidget(lineEdit_overlayText);
  horizontalLayout_2->addWidget(pushButton_overlayTextInfo);
  verticalLayout->addLayout(horizontalLayout_2);
  checkBox_showCompanyLogo = new QCheckBox(QWidget::tr("show company logo"), groupOverlays);
  checkBox_showCompanyLogo->setObjectName("checkBox_showCompanyLogo");
  verticalLayout->addWidget(checkBox_showCompanyLogo);
  additionalTextBox = new QHBoxLayout();
  additionalTextBox->setObjectName("additionalTextBox");
  additionalTextLabel = new QLabel(QWidget::tr("Additional\ntext:"), groupOverlays);
  additionalTextLabel->setObjectName("additionalTextLabel");
  additionalTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  additionalText = new QPlainTextEdit(groupOverlays);
  additionalText->setObjectName("additionalText");
  additionalTextBox->addWidget(additionalTextLabel);
  additionalTextBox->addWidget(additionalText);
  verticalLayout->addLayout(additionalTextBox);
  verticalLayout_3->addWidget(groupOverlays);

  groupBox_advancedOptions = new QGroupBox(QWidget::tr("Advanced Options"), this);
  groupBox_advancedOptions->setObjectName("groupBox_advancedOptions");
  verticalLayout_2 = new QVBoxLayout(groupBox_advancedOptions);
  verticalLayout_2->setObjectName("verticalLayout_2");
  checkBox_hideMeasurementValues = new QCheckBox(QWidget::tr("Hide all measurement values"), groupBox_advancedOptions);
  checkBox_hideMeasurementValues->setObjectName("checkBox_hideMeasurementValues");
  verticalLayout_2->addWidget(checkBox_hideMeasurementValues);
  verticalLayout_3->addWidget(groupBox_advancedOptions);

  setTabOrder(imageWidth, imageHeight);
}

void ImageExportOptionsWidget::set_spec(const ImageExportSpec& spec, std::optional<PixelSize> original,
                                        std::optional<PixelSize> suggested, std::optional<QString> additional_text) {
  has_original_size_ = original.has_value();
  original_size_ = original.value_or(PixelSize{0, 0});
  has_suggested_size_ = suggested.has_value();
  suggested_size_ = suggested.value_or(PixelSize{0, 0});
  has_additional_text_ = additional_text.has_value();
  additional_text_ = additional_text.value_or(QString());
  custom_width_ = spec.custom_canvas_width;
  custom_height_ = spec.custom_canvas_height;

  additionalText->hide();
  additionalText->setEnabled(false);
  additionalTextLabel->hide();
  additionalTextLabel->setEnabled(false);
  imageSizeSuggested->setVisible(has_suggested_size_);
  adjustSize();
  additionalText->setPlainText(additional_text_);

  imageSizeAspectLock->setChecked(has_original_size_);
  imageSizeAspectLock->setEnabled(has_original_size_);

  if (spec.canvas_size_mode == static_cast<int32_t>(CanvasSizeMode::Original)) {
    imageSizeOriginal->setChecked(true);
  } else if (spec.canvas_size_mode == static_cast<int32_t>(CanvasSizeMode::Suggested) && has_suggested_size_) {
    imageSizeSuggested->setChecked(true);
  } else {
    imageSizeCustom->setChecked(true);
  }
  update_size_fields_enabled();

  // The custom size takes the orientation of the image; landscape without one.
  const bool custom_landscape = custom_width_ > custom_height_;
  if (has_original_size_) {
    if (custom_landscape != (original_size_.first > original_size_.second)) std::swap(custom_width_, custom_height_);
  } else if (!custom_landscape) {
    std::swap(custom_width_, custom_height_);
  }

  imageWidth->setText(QString::number(custom_width_));
  imageHeight->setText(QString::number(custom_height_));
  imageWidth->setValidator(new QIntValidator(kMinSide, kMaxSide, imageWidth));
  imageHeight->setValidator(new QIntValidator(kMinSide, kMaxSide, imageHeight));
  update_size_field_styles();

  showOverlayText->setChecked(spec.show_title);
  lineEdit_overlayText->setEnabled(spec.show_title);
  lineEdit_overlayText->setText(QString::fromStdString(spec.text_overlay_expr));

  select_format(spec.mime_type);

  imageQuality->setRange(50, 100);
  imageQuality->setValue(spec.image_quality);

  const auto size_suffix = [](const PixelSize& size) {
    return QString::fromStdString(fmt::format(" ({}x{})", size.first, size.second));
  };
  if (has_suggested_size_) imageSizeSuggested->setText(imageSizeSuggested->text() + size_suffix(suggested_size_));
  if (has_original_size_) imageSizeOriginal->setText(imageSizeOriginal->text() + size_suffix(original_size_));

  checkBox_showCompanyLogo->setEnabled(true);
  checkBox_showCompanyLogo->setChecked(spec.show_company_logo);
  checkBox_hideMeasurementValues->setChecked(spec.hide_all_measurement_labels);
}

ImageExportSpec ImageExportOptionsWidget::get_spec() const {
  ImageExportSpec spec;
  const int index = imageFormat->currentIndex();
  if (index >= 0 && index < static_cast<int>(formats_.size())) spec.mime_type = formats_[index].first;
  spec.image_quality = imageQuality->value();
  if (imageSizeOriginal->isChecked()) {
    spec.canvas_size_mode = static_cast<int32_t>(CanvasSizeMode::Original);
  } else if (imageSizeSuggested->isChecked()) {
    spec.canvas_size_mode = static_cast<int32_t>(CanvasSizeMode::Suggested);
  } else {
    spec.canvas_size_mode = static_cast<int32_t>(CanvasSizeMode::CustomFitExpand);
  }
  spec.custom_canvas_width = custom_width_;
  spec.custom_canvas_height = custom_height_;
  spec.show_title = showOverlayText->isChecked();
  spec.text_overlay_expr = lineEdit_overlayText->text().toStdString();
  spec.show_company_logo = checkBox_showCompanyLogo->isChecked();
  spec.hide_all_measurement_labels = checkBox_hideMeasurementValues->isChecked();
  AppPreferences_Qt::fill_export_render_options(spec);
  return spec;
}

bool ImageExportOptionsWidget::check_output_size() const {
  if (custom_width_ >= kMinSide && custom_height_ >= kMinSide) return true;
  std::string text = translate("export:resolution-too-small");
  try {
    text = fmt::format(fmt::runtime(text), kMinSide, kMinSide);
  } catch (const fmt::format_error&) {
    // A translation that does not format is shown as it stands.
  }
  show_message_dialog(2, text, nullptr);
  return false;
}

void ImageExportOptionsWidget::select_format(const std::string& mime_type) {
  const auto it = std::find_if(formats_.begin(), formats_.end(),
                               [&](const auto& format) { return format.first == mime_type; });
  if (it != formats_.end()) {
    const QSignalBlocker blocker(imageFormat);
    imageFormat->setCurrentIndex(static_cast<int>(it - formats_.begin()));
  }
  imageQuality->setEnabled(mime_type != "image/png");
}

void ImageExportOptionsWidget::set_format_selectable(bool selectable) {
  if (!selectable) imageFormat->setEnabled(false);
}

void ImageExportOptionsWidget::update_size_fields_enabled() {
  const bool custom = imageSizeCustom->isChecked();
  imageWidth->setEnabled(custom);
  imageHeight->setEnabled(custom);
}

void ImageExportOptionsWidget::on_show_overlay_clicked() {
  lineEdit_overlayText->setEnabled(showOverlayText->isChecked());
}

void ImageExportOptionsWidget::on_overlay_info_clicked() {
  Dialog_StringScriptExpr_Info dialog(nullptr);
  dialog.set_description(make_export_overlay_description());
  dialog.exec();
}

void ImageExportOptionsWidget::on_format_changed(int index) {
  const bool png = index >= 0 && index < static_cast<int>(formats_.size()) && formats_[index].first == "image/png";
  imageQuality->setEnabled(!png);
}

bool ImageExportOptionsWidget::aspect_locked() const {
  return has_original_size_ && imageSizeAspectLock->isChecked();
}

void ImageExportOptionsWidget::on_width_edited(const QString& text) {
  on_side_edited(text, custom_width_, custom_height_, imageHeight, original_size_.first, original_size_.second);
}

void ImageExportOptionsWidget::on_height_edited(const QString& text) {
  on_side_edited(text, custom_height_, custom_width_, imageWidth, original_size_.second, original_size_.first);
}

void ImageExportOptionsWidget::on_side_edited(const QString& text, int32_t& side, int32_t& other, QLineEdit* other_field,
                                              int32_t original_side, int32_t original_other) {
  const bool locked = aspect_locked();
  if (!text.isEmpty()) {
    side = typed_side(text);
    if (locked) {
      other = locked_side(side, original_other, original_side);
      other_field->setText(QString::number(other));
    }
  } else {
    side = 0;
    if (locked) {
      other_field->clear();
      other = 0;
    }
  }
  update_size_field_styles();
}

void ImageExportOptionsWidget::update_size_field_styles() {
  imageWidth->setStyleSheet(custom_width_ < kMinSide ? "color : red" : "");
  imageHeight->setStyleSheet(custom_height_ < kMinSide ? "color : red" : "");
}
