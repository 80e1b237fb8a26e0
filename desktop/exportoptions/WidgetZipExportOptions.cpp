/*
 * Builds the form of six ZIP export check boxes, fills it from the stored export preferences and
 * turns its state back into options. The constructor runs setup_ui first, then replaces the
 * built-in texts by translations and sets the checks. get_options reads the boxes directly, so the
 * widgets themselves hold the current choice and no second copy has to be kept in step.
 * save_as_default hands that same result to the preferences and writes them when something
 * changed.
 */
#include "desktop/exportoptions/WidgetZipExportOptions.h"

#include <QCheckBox>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/ExportPrefs.h"

namespace {

// The parent owns the box, so the pointer returned is only borrowed. The object name equals the
// member's name, which lets the box be found through Qt's object tree.
QCheckBox* add_switch(QWidget* parent, QVBoxLayout* layout, const char* name, const char* text) {
  auto* box = new QCheckBox(QWidget::tr(text), parent);
  box->setObjectName(name);
  layout->addWidget(box);
  return box;
}

}  // namespace

WidgetZipExportOptions::WidgetZipExportOptions(QWidget* parent) : QWidget(parent) {
  setup_ui();
  // The table copies the pointers, so it has to come after setup_ui; before that they are null.
  const std::pair<QCheckBox*, const char*> texts[] = {
      {checkBox_includeAnnotated, "zip-export:include-annotated-images"},
      {checkBox_includeOriginal, "zip-export:include-original-images"},
      {checkBox_includeDetailImages, "zip-export:include-detail-images"},
      {checkBox_includeAudioNotes, "zip-export:include-audio-notes"},
      {checkBox_includePDF, "zip-export:include-pdf-file"},
      {checkBox_includeVNF, "zip-export:include-vnf-file"}};
  for (const auto& [box, id] : texts) box->setText(QString::fromStdString(translate(id)));
  AppPreferences* prefs = AppPreferences::get_instance();
  // Declared outside the conditional expression because stored refers to it when there are no
  // preferences; it has to live until the last setChecked.
  const ExportPrefs defaults;
  const ExportPrefs& stored = prefs ? prefs->export_prefs() : defaults;
  checkBox_includeAnnotated->setChecked(stored.include_annotated_images);
  checkBox_includeOriginal->setChecked(stored.include_original_images);
  checkBox_includeDetailImages->setChecked(stored.include_detail_images);
  checkBox_includeAudioNotes->setChecked(stored.include_audio_notes);
  checkBox_includePDF->setChecked(stored.include_pdf_file);
  checkBox_includeVNF->setChecked(stored.include_vnf_file);
}

WidgetZipExportOptions::~WidgetZipExportOptions() = default;

void WidgetZipExportOptions::setup_ui() {
  setObjectName("WidgetZipExportOptions");
  resize(307, 222);
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName("verticalLayout");
  checkBox_includeAnnotated = add_switch(this, verticalLayout, "checkBox_includeAnnotated", "Include annotated images");
  checkBox_includeOriginal = add_switch(this, verticalLayout, "checkBox_includeOriginal", "Include original images");
  checkBox_includeDetailImages = add_switch(this, verticalLayout, "checkBox_includeDetailImages", "detail images");
  checkBox_includeAudioNotes = add_switch(this, verticalLayout, "checkBox_includeAudioNotes", "audio notes");
  checkBox_includePDF = add_switch(this, verticalLayout, "checkBox_includePDF", "Include PDF document");
  checkBox_includeVNF = add_switch(this, verticalLayout, "checkBox_includeVNF", "Include VNF file");
  // The expanding spacer takes up spare height, so the boxes stay together at the top when the
  // widget grows.
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

ZipExportOptions WidgetZipExportOptions::get_options() const {
  ZipExportOptions options;
  options.include_annotated_images = checkBox_includeAnnotated->isChecked();
  options.include_original_images = checkBox_includeOriginal->isChecked();
  options.include_detail_images = checkBox_includeDetailImages->isChecked();
  options.include_audio_notes = checkBox_includeAudioNotes->isChecked();
  options.include_pdf_file = checkBox_includePDF->isChecked();
  options.include_vnf_file = checkBox_includeVNF->isChecked();
  return options;
}

// False covers two cases, no preferences to write to and switches equal to the stored ones.
// Neither touches the disk.
VNResult<bool> WidgetZipExportOptions::save_as_default() {
  AppPreferences* prefs = AppPreferences::get_instance();
  if (!prefs) return false;
  ExportPrefs& stored = prefs->export_prefs();
  // set_zip_options has already changed the preferences in memory when save runs, so a second call
  // with the same switches after a failed save returns false and does not try to write again.
  if (!stored.set_zip_options(get_options())) return false;
  VNResult<void> saved = stored.save();
  if (!saved.ok()) return saved.get_error();
  return true;
}
