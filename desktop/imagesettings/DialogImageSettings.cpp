#include "desktop/imagesettings/DialogImageSettings.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/imagesettings/SettingsPage_BackgroundImage.h"
#include "desktop/imagesettings/SettingsPage_BackgroundImage_Canvas.h"
#include "desktop/imagesettings/SettingsPage_Calibration.h"
#include "desktop/imagesettings/SettingsPage_SecondaryLabel.h"
#include "desktop/imagesettings/SettingsPage_Styling.h"
#include "editcore/editor/EditCore.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/undo/UndoOp.h"

namespace {

QString image_settings_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

DialogImageSettings::DialogImageSettings(QWidget* parent, std::shared_ptr<EditCore> core) : QDialog(parent) {
  setObjectName("DialogImageSettings");
  resize(400, 300);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("tabWidget");
  layout->addWidget(tabs_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons_->setObjectName("buttonBox");
  layout->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setWindowTitle(image_settings_text("pc:image-settings:dialog-title"));

  auto* styling = new SettingsPage_Styling(this, core);
  styling_page_ = styling;
  styling_widget_ = styling;
  // A dialog-type widget shown as a tab: without this flag it would be a window of its own.
  styling->setWindowFlags(Qt::Widget);
  tabs_->addTab(styling, image_settings_text("pc:image-settings:tab:styling"));

  const std::shared_ptr<GLBackgroundImage> background = core->get_background();
  if (auto photo = std::dynamic_pointer_cast<GLBackgroundImage_Native>(background)) {
    image_page_ = new SettingsPage_BackgroundImage(this, core, std::shared_ptr<ImageProcessingParameters>(photo, photo.get()));
    tabs_->addTab(image_page_, image_settings_text("pc:image-settings:tab:image"));
    calibration_page_ = new SettingsPage_Calibration(this, core, photo);
    tabs_->addTab(calibration_page_, image_settings_text("pc:image-settings:tab:calibration"));
    connect(calibration_page_, &SettingsPage_Calibration::valid_changed, this,
            [this](bool valid) { buttons_->button(QDialogButtonBox::Ok)->setEnabled(valid); });
  } else if (auto camera = std::dynamic_pointer_cast<BkgImage_Camera>(background)) {
    image_page_ = new SettingsPage_BackgroundImage(this, core, std::shared_ptr<ImageProcessingParameters>(camera, camera.get()));
    tabs_->addTab(image_page_, image_settings_text("pc:image-settings:tab:image"));
  } else if (auto canvas = std::dynamic_pointer_cast<GLBackgroundImage_Canvas>(background)) {
    canvas_page_ = new SettingsPage_BackgroundImage_Canvas(this, core, canvas);
    tabs_->addTab(canvas_page_, image_settings_text("pc:image-settings:tab:canvas"));
  }
  secondary_label_page_ = new SettingsPage_SecondaryLabel(this, core);
  tabs_->addTab(secondary_label_page_, image_settings_text("image-settings:secondary-label:title"));
}

DialogImageSettings::~DialogImageSettings() = default;

void DialogImageSettings::show_calibration_tab() {
  if (calibration_page_) tabs_->setCurrentWidget(calibration_page_);
}

void DialogImageSettings::show_background_tab() {
  if (canvas_page_) tabs_->setCurrentWidget(canvas_page_);
}

void DialogImageSettings::done(int result) {
  QDialog::done(result);
  // Styling first: it writes its whole copy of the settings, and the
  // secondary label's choice must be the one that stays.
  SettingsPage* pages[] = {styling_page_, image_page_, canvas_page_, secondary_label_page_};
  for (SettingsPage* page : pages) {
    if (!page) continue;
    if (result == QDialog::Accepted)
      page->apply();
    else
      page->revert();
  }
}

void show_image_settings_dialog(QWidget* parent, const std::shared_ptr<EditCore>& core) {
  if (!core) return;
  auto photo = std::dynamic_pointer_cast<GLBackgroundImage_Native>(core->get_background());
  const bool had_resolution = photo && photo->has_implicit_dpi();
  UndoOp step = core->get_undo_history().begin_step(false, "image-settings:dialog", nullptr);
  step.set_changed(true);
  int result = QDialog::Rejected;
  {
    DialogImageSettings dialog(parent, core);
    result = dialog.exec();
  }
  step.close();
  if (result == QDialog::Accepted) return;
  core->undo();
  core->truncate_redo();
  // A restore keeps a resolution its snapshot does not name; the photo had
  // none before the dialog, so the one the calibration set goes too.
  if (photo && !had_resolution && photo->has_implicit_dpi() && photo == core->get_background()) {
    UndoOp quiet = core->get_undo_history().suppress();
    photo->reset_implicit_dpi();
  }
}
