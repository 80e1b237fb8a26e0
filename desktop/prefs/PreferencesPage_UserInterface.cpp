#include "desktop/prefs/PreferencesPage_UserInterface.h"

#include <array>
#include <cmath>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "base/core/StringUtils.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/audio/Dialog_AudioRecordingDevice.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/prefs/LanguageComboBox.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/UiScaleFactor.h"

namespace {

QString ui_page_text(const char* id) { return QString::fromStdString(translate(id)); }
QString ui_page_desktop_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

// The pixel counts of the resolution items 0 to 4; item 5 is unlimited.
constexpr std::array<int32_t, 5> kTextureResolutions{1000000, 4000000, 16000000, 64000000, 256000000};
// The sample counts of the anti-aliasing items 1 to 4; item 0 is off (-1).
constexpr std::array<int32_t, 4> kAntiAliasingSamples{2, 4, 8, 16};

int anti_aliasing_index(int32_t samples) {
  if (samples >= 16) return 4;
  if (samples >= 8) return 3;
  if (samples >= 4) return 2;
  if (samples >= 2) return 1;
  return 0;
}

int texture_resolution_index(std::optional<int32_t> pixels) {
  if (!pixels) return 5;
  for (size_t i = 0; i < kTextureResolutions.size(); ++i)
    if (*pixels <= kTextureResolutions[i]) return static_cast<int>(i);
  return 5;
}

}  // namespace

PreferencesPage_UserInterface::PreferencesPage_UserInterface(QWidget* parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName("PreferencesPage_UserInterface");
  resize(653, 404);
  build_form();
  AppPreferences_Qt& prefs = AppPreferences_Qt::get_instance();

  for (const QString& text : {ui_page_text("prefs:ui:editor:anti-aliasing:off"), QString("2x"), QString("4x"),
                              QString("8x"), QString("16x")})
    anti_aliasing_->addItem(text);
  anti_aliasing_->setCurrentIndex(anti_aliasing_index(prefs.get_opengl_antialiasing_samples()));

  const std::vector<double>& factors = ui_scale_factor_choices();
  scales_.set_combo(scale_);
  scales_.clear();
  scales_.add_item(0.0, translate("prefs:ui:qt-scale-factor:auto"));
  for (double factor : factors) scales_.add_item(factor, format_decimal(factor, 2, 0));
  double stored = read_ui_scale_factor_setting();
  // As at start-up, a factor that is no number above 0 means automatic.
  if (!(std::isfinite(stored) && stored > 0)) stored = 0;
  if (stored != 0) stored = pick_nearest_by_ratio(factors, stored);
  scales_.set_current_value(stored);

  for (const char* id : {"prefs:ui:maximum-texture-resolution:1mp", "prefs:ui:maximum-texture-resolution:4mp",
                         "prefs:ui:maximum-texture-resolution:16mp", "prefs:ui:maximum-texture-resolution:64mp",
                         "prefs:ui:maximum-texture-resolution:256mp", "prefs:ui:maximum-texture-resolution:unlimited"})
    max_resolution_->addItem(ui_page_text(id));
  max_resolution_->setCurrentIndex(texture_resolution_index(prefs.get_max_texture_resolution()));

  closing_actions_.set_combo(closing_);
  closing_actions_.add_item(0, translate("prefs:ui:closing-unsaved-changes-action:ask"));
  closing_actions_.add_item(1, translate("prefs:ui:closing-unsaved-changes-action:discard-changes"));
  closing_actions_.add_item(2, translate("prefs:ui:closing-unsaved-changes-action:save-changes"));
  closing_actions_.set_current_value(static_cast<int32_t>(prefs.confirm_unsaved_changes));
  open_modes_.set_combo(open_in_);
  open_modes_.add_item(0, translate("prefs:ui:open-image-in:new-window"));
  open_modes_.add_item(1, translate("prefs:ui:open-image-in:active-window"));
  open_modes_.set_current_value(static_cast<int32_t>(prefs.open_image_in_mode));

  duplicate_options_->setChecked(prefs.duplicate_show_options);
  thumbnail_->setRange(100, 300);
  thumbnail_->setValue(prefs.pdf_import_thumbnail_width);
  recorded_language_ = fill_language_combobox(language_, true);
  edit_after_opening_->setChecked(prefs.edit_images_after_opening);

  map_providers_.set_combo(map_provider_);
  map_providers_.add_item(0, translate("prefs:map-provider:google-maps"));
  map_providers_.add_item(1, translate("prefs:map-provider:bing-maps"));
  map_providers_.add_item(2, translate("prefs:map-provider:open-street-map"));
  map_providers_.set_current_value(static_cast<int32_t>(prefs.get_map_provider()));
  dxf_export_->setChecked(prefs.experimental_dxf_export);

  const std::string device = prefs.get_audio_recording_device_name();
  show_audio_device_name(device.empty() && prefs.get_audio_recording_device().is_null()
                             ? QString()
                             : QString::fromStdString(device));
  connect(choose_audio_, &QPushButton::clicked, this, [this] { on_choose_audio_device(); });
}

void PreferencesPage_UserInterface::build_form() {
  auto* grid = new QGridLayout(this);
  grid->setObjectName("gridLayout");
  auto* form = new QFormLayout();
  form->setObjectName("formLayout");
  grid->addLayout(form, 0, 0);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);
  grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
  grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);

  auto label = [this](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
  };
  auto combo = [this](const char* name) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    return c;
  };
  auto check = [this](const char* name, const QString& text) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(name);
    return c;
  };
  language_ = combo("comboBox_language");
  form->addRow(label("label_language", ui_page_text("prefs:ui:language")), language_);
  scale_ = combo("comboBox_uiScaleFactor");
  form->addRow(label("label_uiScaleFactor", ui_page_text("prefs:ui:qt-scale-factor")), scale_);
  thumbnail_ = new QSlider(Qt::Horizontal, this);
  thumbnail_->setObjectName("slider_pdfPageThumbnailSize");
  form->addRow(label("label_pdfThumbnailSize", ui_page_desktop_text("prefs:ui:pdf-page-thumbnail-size")), thumbnail_);
  edit_after_opening_ =
      check("checkBox_editImagesAfterOpening", ui_page_desktop_text("prefs:ui:edit-images-after-opening"));
  form->addRow(edit_after_opening_);
  closing_ = combo("comboBox_closingUnsavedChanges");
  form->addRow(label("label_closingUnsavedChanged", ui_page_text("prefs:ui:closing-unsaved-changes-action")),
               closing_);
  open_in_ = combo("comboBox_openImageIn");
  form->addRow(label("label_openImageIn", ui_page_text("prefs:ui:open-image-in")), open_in_);
  duplicate_options_ = check("checkBox_showOptionsDialogWhenDuplicatingImages",
                             ui_page_text("prefs:ui:dont-ask-again:duplicate-entities-dialog"));
  form->addRow(duplicate_options_);
  anti_aliasing_ = combo("comboBox_antiAliasing");
  form->addRow(label("label_editorAntiAliasing", ui_page_text("prefs:ui:editor:anti-aliasing")), anti_aliasing_);
  max_resolution_ = combo("comboBox_maxTextureResolution");
  form->addRow(label("label_maxTextureResolution", ui_page_text("prefs:ui:maximum-texture-resolution")),
               max_resolution_);
  map_provider_ = combo("comboBox_mapProvider");
  form->addRow(label("label_mapProvider", ui_page_text("prefs:map-provider:title")), map_provider_);
  auto* device_row = new QHBoxLayout();
  device_row->setObjectName("horizontalLayout");
  audio_device_ = label("label_audioRecordingDevice_name", QString());
  device_row->addWidget(audio_device_);
  device_row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  choose_audio_ = new QPushButton(ui_page_text("prefs:ui:audio-input-device:button:choose"), this);
  choose_audio_->setObjectName("pushButton_setAudioRecordingDevice");
  device_row->addWidget(choose_audio_);
  form->addRow(label("label_audioRecordingDevice", ui_page_text("prefs:ui:audio-input-device")), device_row);
  dxf_export_ = check("checkBox_enableDXFExport", ui_page_text("prefs:ui:enable-experimental-dxf-export"));
  form->addRow(dxf_export_);
}

void PreferencesPage_UserInterface::show_audio_device_name(const QString& name) {
  audio_device_->setText(name.isNull() ? QStringLiteral("---") : name);
}

void PreferencesPage_UserInterface::on_choose_audio_device() {
  Dialog_AudioRecordingDevice dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const AudioDevice device = dialog.selected_device();
  AppPreferences_Qt::get_instance().set_audio_recording_device(device);
  show_audio_device_name(device.is_null() ? QString() : QString::fromStdString(device.get_name()));
}

void PreferencesPage_UserInterface::apply() {
  AppPreferences_Qt& prefs = AppPreferences_Qt::get_instance();
  const int aa = anti_aliasing_->currentIndex();
  prefs.set_opengl_antialiasing_samples(aa >= 1 && aa <= 4 ? kAntiAliasingSamples[static_cast<size_t>(aa - 1)] : -1);
  const int scale = scale_->currentIndex();
  const bool scale_changed = scales_.has_index(scale) && prefs.set_ui_scale_factor(scales_.value_at(scale));
  const int resolution = max_resolution_->currentIndex();
  if (resolution >= 0 && resolution < 5)
    prefs.set_max_texture_resolution(kTextureResolutions[static_cast<size_t>(resolution)]);
  else if (resolution == 5)
    prefs.set_max_texture_resolution(std::nullopt);
  prefs.pdf_import_thumbnail_width = thumbnail_->value();
  set_language_from_combobox(language_);
  // Only another language in use needs a restart; the entry may differ
  // without that (Automatic for the system's language, a text with a country).
  const bool language_changed = best_language_entry(language_, LanguageSpec(recorded_language_)) !=
                                best_language_entry(language_, prefs.get_ui_language());
  if (const int i = closing_->currentIndex(); closing_actions_.has_index(i))
    prefs.set_confirm_unsaved_changes(static_cast<UnsavedChangesAction>(closing_actions_.value_at(i)));
  if (const int i = open_in_->currentIndex(); open_modes_.has_index(i))
    prefs.set_open_image_in_mode(static_cast<OpenImageMode>(open_modes_.value_at(i)));
  prefs.duplicate_show_options = duplicate_options_->isChecked();
  prefs.set_edit_images_after_opening(edit_after_opening_->isChecked());
  if (const int i = map_provider_->currentIndex(); map_providers_.has_index(i))
    prefs.set_map_provider(static_cast<MapProvider>(map_providers_.value_at(i)));
  prefs.set_experimental_dxf_export(dxf_export_->isChecked());
  if (scale_changed)
    report_message(MessageKind::Warning, translate("pc:prefs:ui:ui-scale-factor:changed-restart-program"), nullptr);
  else if (language_changed)
    report_message(MessageKind::Warning, translate("pc:prefs:ui:language:changed-restart-program"), nullptr);
}
