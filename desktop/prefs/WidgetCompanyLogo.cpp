#include "desktop/prefs/WidgetCompanyLogo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "base/core/VNError_InternalError.h"
#include "base/core/VNError_OutOfMemory.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/dialogs/FileDialogs.h"
#include "desktop/widgets/BitmapQImage.h"
#include "desktop/widgets/LogoPlacement.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoBorder.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoRemoveBackground.h"
#include "editcore/style/CompanyLogoSettings.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageLoading.h"

namespace {

QString logo_form_text(const char* id) { return QString::fromStdString(translate(id)); }

QSlider* make_logo_slider(QWidget* owner, const char* name, int minimum, int maximum) {
  auto* slider = new QSlider(Qt::Horizontal, owner);
  slider->setObjectName(QString::fromLatin1(name));
  slider->setRange(minimum, maximum);
  return slider;
}

QLabel* make_logo_label(QWidget* owner, const char* name, const char* text_id) {
  auto* label = new QLabel(logo_form_text(text_id), owner);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// A four-byte-per-pixel copy that processing may change in place; empty when memory ran out.
std::shared_ptr<BitmapImage> rgba_copy(const BitmapImage& image) {
  if (image.format == PixelFormat::RGBA8) return image.clone();
  VNResult<std::shared_ptr<BitmapImage>> converted = image.converted(PixelFormat::RGBA8);
  return converted.ok() ? converted.value() : nullptr;
}

}  // namespace

WidgetCompanyLogo::WidgetCompanyLogo(QWidget* parent) : QWidget(parent) {
  border_colors_ = {{-1, translate("image-export:company-logo:border-color:white")},
                    {255, translate("image-export:company-logo:border-color:black")}};
  build_form();
  connect_form();
  load_settings();
}

void WidgetCompanyLogo::build_form() {
  setObjectName(QStringLiteral("WidgetCompanyLogo"));
  resize(564, 238);
  setWindowTitle(QStringLiteral("WidgetCompanyLogo"));
  auto* row = new QHBoxLayout(this);
  row->setObjectName(QStringLiteral("horizontalLayout"));
  form_ = new QFormLayout();
  form_->setObjectName(QStringLiteral("formLayout_2"));
  enable_ = new QCheckBox(logo_form_text("image-export:logo-placement:enable-logo"), this);
  enable_->setObjectName(QStringLiteral("checkBox_enableLogo"));
  form_->addRow(enable_);
  load_ = new QPushButton(logo_form_text("image-export:company-logo:open-logo-image"), this);
  load_->setObjectName(QStringLiteral("pushButton_loadLogo"));
  form_->addRow(load_);
  size_label_ = make_logo_label(this, "label_logoSize", "image-export:logo-placement:size");
  size_ = make_logo_slider(this, "horizontalSlider_logoSize", 10, 50);
  form_->addRow(size_label_, size_);
  opacity_label_ = make_logo_label(this, "label_opacity", "image-export:logo-placement:opacity");
  opacity_ = make_logo_slider(this, "horizontalSlider_opacity", 0, 100);
  form_->addRow(opacity_label_, opacity_);
  remove_background_ = new QCheckBox(logo_form_text("image-export:company-logo:auto-remove-background"), this);
  remove_background_->setObjectName(QStringLiteral("checkBox_removeBackground"));
  form_->addRow(remove_background_);
  border_size_label_ = make_logo_label(this, "label_borderSize", "image-export:company-logo:auto-border-size");
  border_size_ = make_logo_slider(this, "horizontalSlider_borderSize", 0, 20);
  form_->addRow(border_size_label_, border_size_);
  border_color_label_ = make_logo_label(this, "label_borderColor", "image-export:company-logo:border-color");
  border_color_ = new QComboBox(this);
  border_color_->setObjectName(QStringLiteral("comboBox_borderColor"));
  {
    const QSignalBlocker blocker(border_color_);
    for (const auto& colour : border_colors_) border_color_->addItem(QString::fromStdString(colour.second));
  }
  form_->addRow(border_color_label_, border_color_);
  preview_ = new LogoPlacement(this);
  preview_->setObjectName(QStringLiteral("logo_widget"));
  row->addLayout(form_, 1);
  row->addWidget(preview_, 1);
}

void WidgetCompanyLogo::connect_form() {
  connect(enable_, &QCheckBox::toggled, this, &WidgetCompanyLogo::set_controls_enabled);
  connect(size_, &QSlider::valueChanged, this, [this](int v) { preview_->set_size(float(v) / 100.0f); });
  connect(opacity_, &QSlider::valueChanged, this, [this](int v) { preview_->set_opacity(float(v) / 100.0f); });
  connect(load_, &QPushButton::clicked, this, &WidgetCompanyLogo::choose_logo_file);
  connect(remove_background_, &QCheckBox::toggled, this, [this](bool on) {
    remove_background_on_ = on;
    update_preview();
  });
  connect(border_size_, &QSlider::valueChanged, this, [this](int v) {
    border_width_ = v;
    update_preview();
  });
  connect(border_color_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) { update_preview(); });
}

void WidgetCompanyLogo::set_controls_enabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{preview_, size_, opacity_, remove_background_, border_size_,
                                                    border_color_})
    w->setEnabled(enabled);
}

void WidgetCompanyLogo::load_settings() {
  AppPreferences_Qt* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  const CompanyLogoSettings settings = prefs ? prefs->company_prefs().get_logo() : CompanyLogoSettings();
  preview_->set_position(settings.alignH, settings.alignV);
  set_controls_enabled(settings.enabled);
  opacity_->setValue(static_cast<int>(settings.opacity));
  remove_background_on_ = settings.autoRemoveBackground;
  remove_background_->setChecked(settings.autoRemoveBackground);
  border_width_ = settings.autoBorderSize;
  border_size_->setValue(settings.autoBorderSize);
  {
    const QSignalBlocker blocker(border_color_);
    for (size_t i = 0; i < border_colors_.size(); ++i) {
      if (static_cast<uint32_t>(border_colors_[i].first) != settings.borderColor) continue;
      border_color_->setCurrentIndex(static_cast<int>(i));
      break;
    }
  }
  enable_->setChecked(settings.enabled);
  size_->setValue(static_cast<int>(settings.size));
  // A slider already at its stored value sends nothing: the preview takes both values here.
  preview_->set_size(static_cast<float>(size_->value()) / 100.0f);
  preview_->set_opacity(static_cast<float>(opacity_->value()) / 100.0f);
  load_logo(settings.get_logo_path());
}

bool WidgetCompanyLogo::load_logo(const Path& path) {
  if (path.to_string().empty()) {
    update_preview();
    return false;
  }
  VNResult<std::shared_ptr<BitmapImage>> read = load_image_from_file(path);
  if (!read.ok()) {
    report_error(read.get_error() ? read.get_error() : std::make_shared<VNError_InternalError>("no logo image"));
    return false;
  }
  logo_ = read.value();
  update_preview();
  return true;
}

void WidgetCompanyLogo::choose_logo_file() {
  const std::vector<Path> chosen = ask_open_file_names(this, logo_form_text("image-export:company-logo:open-logo-image"),
                                                      false, FileType_JPEG | FileType_PNG);
  if (chosen.empty()) return;
  // Only a file that reads as an image becomes the logo that apply imports.
  if (!load_logo(chosen.front())) return;
  new_logo_path_ = chosen.front();
  has_new_logo_ = true;
}

void WidgetCompanyLogo::update_preview() {
  if (!logo_) {
    preview_->set_image(QImage());
    return;
  }
  // The loaded logo stays as read: switching an option off shows it unprocessed again.
  std::shared_ptr<BitmapImage> shown = logo_;
  if (remove_background_on_ || border_width_ >= 1 || logo_->format != PixelFormat::RGBA8) {
    shown = rgba_copy(*logo_);
    if (!shown) {
      report_error(std::make_shared<VNError_OutOfMemory>(int64_t(logo_->width) * logo_->height * 4, true));
      return;
    }
  }
  if (remove_background_on_) TextureProcessingStep_AutoRemoveBackground().process(shown);
  if (border_width_ >= 1) {
    const TextureProcessingStep_AutoBorder border(border_width_, true, static_cast<uint32_t>(current_border_color()));
    std::shared_ptr<BitmapImage> bordered = border.process(shown);
    if (!bordered) {
      // The canvas the outline needs cannot be had: the preview keeps its image.
      const int64_t side = int64_t(2) * border_width_;
      report_error(std::make_shared<VNError_OutOfMemory>((int64_t(shown->width) + side) * (shown->height + side) * 4, true));
      return;
    }
    shown = bordered;
  }
  preview_->set_image(bitmap_to_qimage(shown));
}

int WidgetCompanyLogo::current_border_color() const {
  const int index = border_color_->currentIndex();
  return index >= 0 && static_cast<size_t>(index) < border_colors_.size() ? border_colors_[index].first : -1;
}

VNErrorPtr WidgetCompanyLogo::get_options() {
  AppPreferences_Qt* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  if (!prefs) return std::make_shared<VNError_InternalError>("no application preferences");
  CompanyLogoSettings settings = prefs->company_prefs().get_logo();
  settings.enabled = enable_->isChecked();
  const std::pair<double, double> position = preview_->get_position();
  settings.alignH = position.first;
  settings.alignV = position.second;
  settings.size = static_cast<float>(size_->value());
  settings.opacity = static_cast<float>(opacity_->value());
  settings.autoRemoveBackground = remove_background_on_;
  settings.autoBorderSize = border_size_->value();
  settings.borderColor = static_cast<uint32_t>(current_border_color());
  if (has_new_logo_) {
    if (VNErrorPtr error = import_company_logo(settings, new_logo_path_)) return error;
  }
  prefs->company_prefs().set_logo(settings);
  auto* company = dynamic_cast<JsonPrefs_Company*>(&prefs->company_prefs());
  if (!company) return nullptr;
  VNResult<void> saved = company->save();
  return saved.ok() ? nullptr : saved.get_error();
}
