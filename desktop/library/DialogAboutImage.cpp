#include "desktop/library/DialogAboutImage.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "base/core/DateTime.h"
#include "base/core/VNError.h"
#include "base/i18n/TranslationPool.h"
#include "base/json/JsonParser.h"
#include "base/platform/Environment_Qt.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "editcore/document/VNMFile.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/backgrounds/VNError_EditCore_CannotReadBackgroundImage.h"
#include "library/prefs/AppPreferences.h"
#include "library/storage/DataBundle.h"
#include "library/storage/VNError_DataBundle_CannotLoadDataBundle.h"
#include "media/camera/CameraSpec.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "media/exif/ExifValues.h"

namespace {

QString about_text(const char* id) { return QString::fromStdString(translate(id)); }

// The translated camera line; a translation whose placeholders do not
// format shows the text and the values side by side.
std::string about_camera_text(const std::string& name, int width, int height) {
  const std::string text = translate("about-image:camera-name-and-resolution");
  try {
    return fmt::format(fmt::runtime(text), name, width, height);
  } catch (const fmt::format_error&) {
    return text + " " + name + " " + std::to_string(width) + "x" + std::to_string(height);
  }
}

QLabel* about_value_label(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
  return label;
}

QLabel* about_title_label(QWidget* parent, const char* name, const char* id) {
  auto* label = new QLabel(about_text(id), parent);
  label->setObjectName(name);
  label->setStyleSheet("font-weight: bold;");
  return label;
}

}  // namespace

std::unique_ptr<DialogAboutImage> DialogAboutImage::create(const std::shared_ptr<DataBundle>& bundle,
                                                           QWidget* parent) {
  if (!bundle) return nullptr;
  // A copy: the bundle's annotation may change under its own lock meanwhile.
  std::shared_ptr<VNMFile> annotation = bundle->copy_vnm_file();
  if (!annotation) {
    // The annotation did not read; reading it again gives the reason.
    VNErrorPtr error = bundle->reload();
    if (!error) error = std::make_shared<VNError_DataBundle_CannotLoadDataBundle>(bundle->get_path().to_string());
    show_error_dialog(error, QString());
    return nullptr;
  }
  JsonParser parser(annotation->document().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  VNResult<std::shared_ptr<GLBackgroundImage>> background =
      GLBackgroundImage::create_from_json(parser, bundle->get_path(), BkgImageLoadMode::Header);
  VNErrorPtr error = background.get_error();
  if (!error) error = parser.get_error();
  if (!error && (!background.has_value() || !background.value()))
    error = VNError_EditCore_CannotReadBackgroundImage::create();
  if (error) {
    show_error_dialog(error, QString());
    return nullptr;
  }
  return std::unique_ptr<DialogAboutImage>(new DialogAboutImage(*annotation, *background.value(), parent));
}

DialogAboutImage::DialogAboutImage(const VNMFile& annotation, const GLBackgroundImage& background, QWidget* parent)
    : QDialog(parent), form_(std::make_unique<Form>()) {
  build_form();
  connect(form_->buttonBox, &QDialogButtonBox::rejected, this, [this] { done(0); });
  form_->label_imageName->setText(QString::fromStdString(annotation.title));
  form_->label_captureDate->setText(QString::fromStdString(format_date_time(annotation.capture_time)));
  fill_resolution(background);
  fill_gps(background);
}

DialogAboutImage::~DialogAboutImage() = default;

void DialogAboutImage::build_form() {
  setObjectName("DialogAboutImage");
  resize(273, 356);
  setWindowTitle(about_text("about-image:dialog-title"));
  Form& f = *form_;
  f.verticalLayout = new QVBoxLayout(this);
  f.verticalLayout->setObjectName("verticalLayout");
  f.label_imageName_title = about_title_label(this, "label_imageName_title", "about-image:image-name");
  f.label_imageName = about_value_label(this, "label_imageName");
  f.label_captureDate_title = about_title_label(this, "label_captureDate_title", "about-image:capture-date");
  f.label_captureDate = about_value_label(this, "label_captureDate");
  f.label_originalResolution_title =
      about_title_label(this, "label_originalResolution_title", "about-image:original-image-resolution");
  f.label_originalResolution = about_value_label(this, "label_originalResolution");
  f.label_originalResolution->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  f.label_GPS_title = about_title_label(this, "label_GPS_title", "about-image:gps-coordinates");
  f.label_GPS = about_value_label(this, "label_GPS");
  f.pushButton_GPS_map = new QPushButton(about_text("about-image:gps:show-on-map"), this);
  f.pushButton_GPS_map->setObjectName("pushButton_GPS_map");
  f.pushButton_GPS_map->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
  f.buttonBox->setObjectName("buttonBox");

  f.verticalLayout->addWidget(f.label_imageName_title);
  f.verticalLayout->addWidget(f.label_imageName);
  f.verticalLayout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
  f.verticalLayout->addWidget(f.label_captureDate_title);
  f.verticalLayout->addWidget(f.label_captureDate);
  f.verticalLayout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
  f.verticalLayout->addWidget(f.label_originalResolution_title);
  f.verticalLayout->addWidget(f.label_originalResolution);
  f.verticalLayout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
  f.verticalLayout->addWidget(f.label_GPS_title);
  f.verticalLayout->addWidget(f.label_GPS);
  f.verticalLayout->addWidget(f.pushButton_GPS_map);
  f.verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.verticalLayout->addWidget(f.buttonBox);
}

void DialogAboutImage::fill_resolution(const GLBackgroundImage& background) {
  if (!background.is_image_based() || !background.has_pixel_resolution()) {
    form_->label_originalResolution_title->hide();
    form_->label_originalResolution->hide();
    return;
  }
  const BoundingBox area = background.get_image_area();
  const double scale = background.get_pixels_per_unit();
  // Truncated toward zero, as the pixel size the picture was taken with.
  const int width = static_cast<int>(area.width * scale);
  const int height = static_cast<int>(area.height * scale);
  if (auto* camera = dynamic_cast<const BkgImage_Camera*>(&background)) {
    const std::shared_ptr<const CameraSpec>& spec = camera->get_camera_spec();
    form_->label_originalResolution_title->setText(about_text("about-image:camera-configuration"));
    form_->label_originalResolution->setText(QString::fromStdString(about_camera_text(spec ? spec->camera.name : std::string(), width, height)));
    return;
  }
  form_->label_originalResolution_title->setText(about_text("about-image:original-image-resolution"));
  form_->label_originalResolution->setText(QString("%1x%2").arg(width).arg(height));
}

void DialogAboutImage::fill_gps(const GLBackgroundImage& background) {
  const Exif* exif = background.has_exif() ? background.get_exif() : nullptr;
  const std::shared_ptr<ExifHeader> header = exif ? exif->get_header_if_any() : nullptr;
  if (header) {
    const GPSPosition position = header->get_gps_position();
    const std::string latitude = format_gps_angle(position.latitude, false);
    const std::string longitude = format_gps_angle(position.longitude, false);
    if (!latitude.empty() && !longitude.empty()) {
      form_->label_GPS->setText(QString::fromStdString(latitude + " " + longitude));
      connect(form_->pushButton_GPS_map, &QPushButton::clicked, this, [position] {
        // Through the desktop opener, which hands over only http and https addresses.
        const QUrl url(QString::fromStdString(AppPreferences::make_map_link(position)), QUrl::TolerantMode);
        if (auto environment = Environment_Qt::get_instance())
          environment->open_with_desktop(url.toString(QUrl::FullyEncoded).toStdString());
      });
      return;
    }
  }
  form_->label_GPS->setEnabled(false);
  form_->pushButton_GPS_map->setEnabled(false);
  form_->label_GPS->setText(about_text("about-image:unknown-gps"));
}
