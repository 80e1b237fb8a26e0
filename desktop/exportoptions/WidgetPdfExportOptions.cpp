/*
 * Builds the form for the PDF export options, fills it from a PdfExportSettings and reads it back
 * into a new one. The choice boxes are paired with mapping members that tie entries to values,
 * except the table choice, whose rows run parallel to table_choices_. The constructor fixes the
 * order: widgets, texts, entries, then the stored settings, since the later steps need the widgets
 * and entries to exist. Settings leave the form through get_pdf_export_settings, which
 * save_as_default also uses to fill the export preferences. Two slots keep the dependent fields in
 * step with the density and table choices.
 */
#include "desktop/exportoptions/WidgetPdfExportOptions.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/Dialog_StringScriptExpr_Info.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/TableSpec.h"
#include "library/export/ExportImagesSet.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/ExportPrefs.h"
#include "library/templates/ExportTableSpecs.h"
#include "library/templates/TemplateStore.h"
#include "render/report/NativePdfWriter.h"

namespace {

// Bridges the std::string of translate to Qt; fromStdString reads the bytes as UTF-8.
QString pdf_text(const char* id) { return QString::fromStdString(translate(id)); }

// The translation of id with value in its one placeholder; a translation
// that does not format is used as it stands.
std::string formatted_text(const char* id, int32_t value) {
  const std::string text = translate(id);
  try {
    // The format string is known only at run time, so fmt::runtime is needed to skip the
    // compile-time check. A malformed translation therefore shows up as a format_error here, and
    // the catch keeps it from leaving the form half filled.
    return fmt::format(fmt::runtime(text), value);
  } catch (const fmt::format_error&) {
    return text;
  }
}

// The value of the mapping's current entry, fallback when there is none.
template <typename E>
E current_value(const ComboBoxEnumMapping<E>& mapping, const E& fallback) {
  // A mapping without a combo box counts as having no current entry, the same -1 that Qt reports
  // for an empty box. The index is checked with has_index before value_at is asked, so callers get
  // fallback instead of a lookup with a bad index.
  const int index = mapping.combo() ? mapping.combo()->currentIndex() : -1;
  return mapping.has_index(index) ? mapping.value_at(index) : fallback;
}

// The notes entry for a fraction of the picture's place: tenths rounded,
// halves away from zero, a positive share below 5 % still gets 10 %.
int notes_index(double fraction) {
  // NaN has to leave first: it passes through std::clamp unchanged, and std::lround has no defined
  // result for it.
  if (std::isnan(fraction)) return 0;
  // Clamping before the rounding keeps huge or infinite input within what lround can return. For
  // example 0.14 gives 1.4 and so 1 tenth, while 0.25 gives 2.5 and so 3 tenths.
  const long tenths = std::lround(std::clamp(fraction, -1.0, 1.0) * 10.0);
  // Keeps a small share from turning into "no notes": 0.04 gives 0.4, which rounds to 0, and is
  // lifted to entry 1.
  if (tenths == 0 && fraction > 0) return 1;
  // The result is a combo box index, not a percentage. Negative shares end at entry 0, and
  // anything above 30 % ends at the last entry, so 0.8 gives 8 tenths and then 3. This must match
  // the order and number of the notes entries added in fill_choices.
  return static_cast<int>(std::clamp(tenths, 0L, 3L));
}

// The parent takes ownership, so the caller keeps a plain pointer and never deletes it. The text
// is a form text; where translate_texts sets the same label, it is replaced before the form is
// shown.
QLabel* make_label(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QWidget::tr(text), parent);
  label->setObjectName(name);
  return label;
}

// Makes the box empty; its entries come later from fill_choices or, for the table layout, from
// set_pdf_export_settings.
QComboBox* make_combo(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  return combo;
}

// Ownership and form text work as in make_label; the box starts unchecked until settings are
// applied.
QCheckBox* make_check_box(QWidget* parent, const char* name, const char* text) {
  auto* box = new QCheckBox(QWidget::tr(text), parent);
  box->setObjectName(name);
  return box;
}

}  // namespace

// The set decides which tables are offered; with a null set they come from the template store. It
// is passed on to set_pdf_export_settings and not kept by the constructor.
WidgetPdfExportOptions::WidgetPdfExportOptions(const ExportImagesSet* set, QWidget* parent) : QWidget(parent) {
  setup_ui();
  translate_texts();
  fill_choices();
  connect(comboBox_resolution, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &WidgetPdfExportOptions::on_density_changed);
  // The validator is a child of the field and goes away with it. It limits what the user can type,
  // but text set by code is not checked, and unfinished input such as an empty field stays
  // possible, which get_pdf_export_settings has to handle.
  lineEdit_resolution_dpi->setValidator(new QIntValidator(kMinCustomDensity, kMaxCustomDensity, lineEdit_resolution_dpi));
  connect(button_text_expr_info, &QPushButton::clicked, this, &WidgetPdfExportOptions::on_info_clicked);
  AppPreferences* prefs = AppPreferences::get_instance();
  // Without a preferences instance the form starts from a default-constructed PdfExportSettings.
  // All entries must be in place by now, because the stored values are looked up among them.
  set_pdf_export_settings(prefs ? prefs->export_prefs().pdf_settings : PdfExportSettings(), set);
  // Connected after the settings are applied, so this slot reacts to later choices; the initial
  // state of the column title box is handled in set_pdf_export_settings itself.
  connect(comboBox_tableLayout, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &WidgetPdfExportOptions::on_table_choice_changed);
}

// Nothing is deleted by hand: the widgets and layouts from setup_ui belong to the Qt parent tree
// and are destroyed with this widget.
WidgetPdfExportOptions::~WidgetPdfExportOptions() = default;

// Creates the widgets, names them and places them in four group boxes from top to bottom. It has
// to run before anything else touches the member pointers, and it connects no signals.
void WidgetPdfExportOptions::setup_ui() {
  if (objectName().isEmpty()) setObjectName("WidgetPdfExportOptions");
  resize(484, 587);
  setWindowTitle(QWidget::tr("PDF Output Options"));
  verticalLayout_3 = new QVBoxLayout(this);
  verticalLayout_3->setObjectName("verticalLayout_3");

  groupBox_pageSize = new QGroupBox(QWidget::tr("Page size"), this);
  groupBox_pageSize->setObjectName("groupBox_pageSize");
  formLayout = new QFormLayout(groupBox_pageSize);
  formLayout->setObjectName("formLayout");
  label_pageSize = make_label(groupBox_pageSize, "label_pageSize", "Page size:");
  comboBox_pageSize = make_combo(groupBox_pageSize, "comboBox_pageSize");
  formLayout->setWidget(0, QFormLayout::LabelRole, label_pageSize);
  formLayout->setWidget(0, QFormLayout::FieldRole, comboBox_pageSize);
  label_orientation = make_label(groupBox_pageSize, "label_orientation", "Orientation:");
  comboBox_pageOrientation = make_combo(groupBox_pageSize, "comboBox_pageOrientation");
  formLayout->setWidget(1, QFormLayout::LabelRole, label_orientation);
  formLayout->setWidget(1, QFormLayout::FieldRole, comboBox_pageOrientation);
  label_resolution = make_label(groupBox_pageSize, "label_resolution", "resolution");
  // Created without a parent on purpose of nesting: formLayout takes ownership in the setLayout
  // call below. The choice, the number field and the unit share one form row, so hiding the last
  // two leaves the choice alone in it.
  horizontalLayout_resolution_dpi = new QHBoxLayout();
  horizontalLayout_resolution_dpi->setObjectName("horizontalLayout_resolution_dpi");
  comboBox_resolution = make_combo(groupBox_pageSize, "comboBox_resolution");
  lineEdit_resolution_dpi = new QLineEdit(groupBox_pageSize);
  lineEdit_resolution_dpi->setObjectName("lineEdit_resolution_dpi");
  label_resolution_dpi = make_label(groupBox_pageSize, "label_resolution_dpi", "dpi");
  horizontalLayout_resolution_dpi->addWidget(comboBox_resolution);
  horizontalLayout_resolution_dpi->addWidget(lineEdit_resolution_dpi);
  horizontalLayout_resolution_dpi->addWidget(label_resolution_dpi);
  formLayout->setWidget(2, QFormLayout::LabelRole, label_resolution);
  formLayout->setLayout(2, QFormLayout::FieldRole, horizontalLayout_resolution_dpi);
  verticalLayout_3->addWidget(groupBox_pageSize);

  groupBox_layout = new QGroupBox(QWidget::tr("Layout"), this);
  groupBox_layout->setObjectName("groupBox_layout");
  gridLayout = new QGridLayout(groupBox_layout);
  gridLayout->setObjectName("gridLayout");
  // Gives spare width to the column of the combo boxes, so the labels keep their natural width.
  gridLayout->setColumnStretch(1, 1);
  label_imagesPerPage = make_label(groupBox_layout, "label_imagesPerPage", "Images per page:");
  comboBox_imagesPerPage = make_combo(groupBox_layout, "comboBox_imagesPerPage");
  gridLayout->addWidget(label_imagesPerPage, 0, 0);
  gridLayout->addWidget(comboBox_imagesPerPage, 0, 1);
  checkBox_mayRotateImages =
      make_check_box(groupBox_layout, "checkBox_mayRotateImages", "Rotate images to optimal orientation");
  gridLayout->addWidget(checkBox_mayRotateImages, 1, 0, 1, 2);
  label_sortingOrder = make_label(groupBox_layout, "label_sortingOrder", "Sorting order:");
  comboBox_sortingOrder = make_combo(groupBox_layout, "comboBox_sortingOrder");
  gridLayout->addWidget(label_sortingOrder, 2, 0);
  gridLayout->addWidget(comboBox_sortingOrder, 2, 1);
  label_pageNumberingStyle = make_label(groupBox_layout, "label_pageNumberingStyle", "page numbers:");
  comboBox_pageNumberingStyle = make_combo(groupBox_layout, "comboBox_pageNumberingStyle");
  gridLayout->addWidget(label_pageNumberingStyle, 3, 0);
  gridLayout->addWidget(comboBox_pageNumberingStyle, 3, 1);
  verticalLayout_3->addWidget(groupBox_layout);

  groupBox_metadata = new QGroupBox(QWidget::tr("Metadata"), this);
  groupBox_metadata->setObjectName("groupBox_metadata");
  formLayout_3 = new QFormLayout(groupBox_metadata);
  formLayout_3->setObjectName("formLayout_3");
  label_imageNotes = make_label(groupBox_metadata, "label_imageNotes", "Image notes:");
  comboBox_printImageNotes = make_combo(groupBox_metadata, "comboBox_printImageNotes");
  formLayout_3->setWidget(0, QFormLayout::LabelRole, label_imageNotes);
  formLayout_3->setWidget(0, QFormLayout::FieldRole, comboBox_printImageNotes);
  checkBox_printTableOfContent =
      make_check_box(groupBox_metadata, "checkBox_printTableOfContent", "Print table of content");
  formLayout_3->setWidget(1, QFormLayout::SpanningRole, checkBox_printTableOfContent);
  checkBox_printFolderNotes = make_check_box(groupBox_metadata, "checkBox_printFolderNotes", "Print folder notes");
  formLayout_3->setWidget(2, QFormLayout::SpanningRole, checkBox_printFolderNotes);
  // Like the density row, this layout has no parent until formLayout_3 adopts it through
  // setLayout. It spans both columns to leave room for label, expression field and button.
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName("horizontalLayout_2");
  label_imageTitle = make_label(groupBox_metadata, "label_imageTitle", "Image title");
  lineEdit_image_title_expr = new QLineEdit(groupBox_metadata);
  lineEdit_image_title_expr->setObjectName("lineEdit_image_title_expr");
  button_text_expr_info = new QPushButton(QWidget::tr("Info"), groupBox_metadata);
  button_text_expr_info->setObjectName("button_text_expr_info");
  horizontalLayout_2->addWidget(label_imageTitle);
  horizontalLayout_2->addWidget(lineEdit_image_title_expr);
  horizontalLayout_2->addWidget(button_text_expr_info);
  formLayout_3->setLayout(3, QFormLayout::SpanningRole, horizontalLayout_2);
  verticalLayout_3->addWidget(groupBox_metadata);

  groupBox_templates = new QGroupBox(QWidget::tr("Data tables"), this);
  groupBox_templates->setObjectName("groupBox_templates");
  formLayout_4 = new QFormLayout(groupBox_templates);
  formLayout_4->setObjectName("formLayout_4");
  label_tableLayout = make_label(groupBox_templates, "label_tableLayout", "Table layout");
  comboBox_tableLayout = make_combo(groupBox_templates, "comboBox_tableLayout");
  formLayout_4->setWidget(0, QFormLayout::LabelRole, label_tableLayout);
  formLayout_4->setWidget(0, QFormLayout::FieldRole, comboBox_tableLayout);
  checkBox_verticalColumnTitles =
      make_check_box(groupBox_templates, "checkBox_verticalColumnTitles", "Vertical column titles");
  formLayout_4->setWidget(1, QFormLayout::LabelRole, checkBox_verticalColumnTitles);
  verticalLayout_3->addWidget(groupBox_templates);
}

// Replaces form texts with those of the translation pool, looked up by id. Widgets not named here,
// such as the sorting label and the dpi unit, keep the text given in setup_ui.
void WidgetPdfExportOptions::translate_texts() {
  groupBox_pageSize->setTitle(pdf_text("export:pdf:section:paper"));
  label_pageSize->setText(pdf_text("export:pdf:paper-size"));
  label_orientation->setText(pdf_text("export:pdf:paper-orientation"));
  label_resolution->setText(pdf_text("export:pdf:print-density"));
  groupBox_layout->setTitle(pdf_text("export:pdf:section:layout"));
  label_imagesPerPage->setText(pdf_text("export:pdf:images-per-page"));
  checkBox_mayRotateImages->setText(pdf_text("export:pdf:may-rotate-images"));
  label_pageNumberingStyle->setText(pdf_text("export:pdf:page-numbering-style"));
  groupBox_metadata->setTitle(pdf_text("export:pdf:section:metadata"));
  label_imageNotes->setText(pdf_text("export:pdf:image-notes-space(short)"));
  checkBox_printTableOfContent->setText(pdf_text("export:pdf:print-table-of-content"));
  checkBox_printFolderNotes->setText(pdf_text("export:pdf:print-folder-notes"));
  label_imageTitle->setText(pdf_text("export:pdf:image-title"));
  button_text_expr_info->setText(pdf_text("ui:button:info"));
  groupBox_templates->setTitle(pdf_text("export:pdf:section:data-table"));
  label_tableLayout->setText(pdf_text("export:pdf:table-layout"));
  checkBox_verticalColumnTitles->setText(pdf_text("export:pdf:table-layout:vertical-column-titles"));
}

// Each mapping is bound to its box and cleared before entries are added, so box rows and mapped
// values start out together. For the images per page and the notes space the order of the entries
// matters too, since set_pdf_export_settings selects them by position.
void WidgetPdfExportOptions::fill_choices() {
  density_.set_combo(comboBox_resolution);
  density_.clear();
  // Default and custom are markers rather than densities to print with, and they come ahead of the
  // presets. Code that reads the choice has to tell kDensityCustom apart, because the number then
  // comes from the text field.
  density_.add_item(kDensityDefault, translate("export:pdf:print-density:default"));
  density_.add_item(kDensityCustom, translate("export:pdf:print-density:custom"));
  for (int32_t dpi : pdf_density_choices)
    density_.add_item(dpi, formatted_text("export:pdf:print-density:dpi-formatstring", dpi));

  images_per_page_.set_combo(comboBox_imagesPerPage);
  images_per_page_.clear();
  // Must keep the order of pdf_images_per_page_choices: set_pdf_export_settings uses a position in
  // that list directly as the index in this box.
  for (int32_t count : pdf_images_per_page_choices) images_per_page_.add_item(count, std::to_string(count));

  paper_size_.set_combo(comboBox_pageSize);
  paper_size_.clear();
  paper_size_.add_item(PdfPaperSize::letter, translate("export:pdf:paper-size:letter"));
  paper_size_.add_item(PdfPaperSize::legal, translate("export:pdf:paper-size:legal"));
  paper_size_.add_item(PdfPaperSize::a4, translate("export:pdf:paper-size:a4"));
  paper_size_.add_item(PdfPaperSize::a3, translate("export:pdf:paper-size:a3"));
  paper_size_.add_item(PdfPaperSize::a2, translate("export:pdf:paper-size:a2"));
  paper_size_.add_item(PdfPaperSize::a1, translate("export:pdf:paper-size:a1"));

  orientation_.set_combo(comboBox_pageOrientation);
  orientation_.clear();
  orientation_.add_item(PdfPageOrientation::portrait, translate("export:pdf:paper-orientation:portrait"));
  orientation_.add_item(PdfPageOrientation::landscape, translate("export:pdf:paper-orientation:landscape"));
  orientation_.add_item(PdfPageOrientation::automatic, translate("export:pdf:paper-orientation:automatic"));

  // (sorting criterion, direction): criterion 1 name, 2 capture date, 4 number; 1 ascending, 2 descending.
  sorting_.set_combo(comboBox_sortingOrder);
  sorting_.clear();
  sorting_.add_item({1, 1}, translate("sorting:by-name:ascending"));
  sorting_.add_item({1, 2}, translate("sorting:by-name:descending"));
  sorting_.add_item({2, 1}, translate("sorting:by-creation-date:ascending"));
  sorting_.add_item({2, 2}, translate("sorting:by-creation-date:descending"));
  sorting_.add_item({4, 1}, translate("sorting:by-number:ascending"));
  sorting_.add_item({4, 2}, translate("sorting:by-number:descending"));

  numbering_.set_combo(comboBox_pageNumberingStyle);
  numbering_.clear();
  numbering_.add_item(PdfPageNumbering::none, translate("export:pdf:page-numbering-style:none"));
  numbering_.add_item(PdfPageNumbering::continuous, translate("export:pdf:page-numbering-style:continuous"));
  numbering_.add_item(PdfPageNumbering::roman_lower_frontmatter,
                      translate("export:pdf:page-numbering-style:roman-frontmatter"));
  numbering_.add_item(PdfPageNumbering::no_frontmatter, translate("export:pdf:page-numbering-style:no-frontmatter"));

  notes_space_.set_combo(comboBox_printImageNotes);
  notes_space_.clear();
  // With 0 first and then 10, 20 and 30, entry n stands for n tenths, which is what notes_index
  // returns. Adding or reordering entries means changing that function as well.
  notes_space_.add_item(0, translate("export:pdf:image-notes-space:do-not-print-notes"));
  for (int32_t percent : {10, 20, 30})
    notes_space_.add_item(percent, formatted_text("export:pdf:image-notes-space:reserve-X-space", percent));

  for (QComboBox* combo : {comboBox_resolution, comboBox_imagesPerPage, comboBox_pageSize, comboBox_pageOrientation,
                           comboBox_sortingOrder, comboBox_pageNumberingStyle, comboBox_printImageNotes}) {
    // The blocker lives for one pass of the loop, so the reset to the first entry sends no change
    // signals and the box is unblocked again right after. The table box is left out because its
    // rows are built elsewhere.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(0);
  }
}

// Shows settings in the form. It can be called again with other settings, as the table rows are
// rebuilt from scratch and the remaining fields are simply overwritten.
void WidgetPdfExportOptions::set_pdf_export_settings(const PdfExportSettings& settings, const ExportImagesSet* set) {
  paper_size_.set_current_value(settings.paper_size);
  orientation_.set_current_value(settings.page_orientation);
  numbering_.set_current_value(settings.page_numbering);

  const auto* count = std::find(pdf_images_per_page_choices.begin(), pdf_images_per_page_choices.end(),
                                settings.num_images_per_page);
  {
    const QSignalBlocker blocker(comboBox_imagesPerPage);
    // A count that is not in the list selects the second entry, not the first.
    comboBox_imagesPerPage->setCurrentIndex(
        count == pdf_images_per_page_choices.end() ? 1
                                                   : static_cast<int>(count - pdf_images_per_page_choices.begin()));
  }

  checkBox_mayRotateImages->setChecked(settings.may_rotate_images);
  checkBox_printFolderNotes->setChecked(settings.show_folder_notes);
  checkBox_printTableOfContent->setChecked(settings.show_toc);

  // Three cases: the default marker selects the default entry, a listed density selects its
  // preset, and any other number selects custom. A stored 137 that is not among the presets thus
  // shows as custom with 137 in the field.
  if (settings.image_dpi != kDensityDefault) {
    const bool preset = std::find(pdf_density_choices.begin(), pdf_density_choices.end(), settings.image_dpi) !=
                        pdf_density_choices.end();
    density_.set_current_value(preset ? settings.image_dpi : kDensityCustom);
  } else {
    density_.set_current_value(kDensityDefault);
  }
  // Written after the choice is made, so the stored number stands even if on_density_changed has
  // just put another one into the field.
  lineEdit_resolution_dpi->setText(QString::number(settings.image_dpi));
  // Called directly because a combo box sends no change signal when its index stays the same, and
  // the field would then keep its old visibility.
  update_custom_density_visibility();

  {
    const QSignalBlocker blocker(comboBox_printImageNotes);
    comboBox_printImageNotes->setCurrentIndex(notes_index(settings.image_notes_relative_area_size));
  }

  sorting_.set_current_value({settings.sorting_criterion, settings.sorting_direction});
  lineEdit_image_title_expr->setText(QString::fromStdString(settings.image_title_expr));

  std::vector<std::shared_ptr<const EntityTemplate>> templates;
  // An export offers just the tables collected for its images, whereas the form without a set
  // offers those of all templates the store returns. If there is no store either, the list stays
  // empty and only the "---" row remains.
  if (set) {
    for (const std::shared_ptr<EntityTemplate>& t : collect_export_table_specs(*set)) templates.push_back(t);
  } else if (TemplateStore* store = TemplateStore::get()) {
    templates = store->get_templates_const();
  }
  table_choices_.clear();
  int chosen = 0;
  {
    const QSignalBlocker blocker(comboBox_tableLayout);
    comboBox_tableLayout->clear();
    // Row 0 means no table and is stored as a pair of empty ids. From here on table_choices_ and
    // the box must grow together, since the box index is used to look up the ids.
    table_choices_.emplace_back(std::string(), std::string());
    comboBox_tableLayout->addItem("---");
    for (const std::shared_ptr<const EntityTemplate>& t : templates) {
      if (!t) continue;
      for (const std::shared_ptr<const TableSpec>& spec : t->get_table_specs_const()) {
        if (!spec) continue;
        // The size is taken before the row is added and so equals the index the row will get: with
        // "---" and one table present, the next match yields 2. If no row matches both ids, chosen
        // stays 0; if several do, the last one wins.
        if (t->get_id() == settings.template_id && spec->get_id() == settings.table_spec_id)
          chosen = static_cast<int>(table_choices_.size());
        table_choices_.emplace_back(t->get_id(), spec->get_id());
        comboBox_tableLayout->addItem(QString::fromStdString(t->get_name() + " - " + spec->get_name()));
      }
    }
    comboBox_tableLayout->setEnabled(!templates.empty());
    comboBox_tableLayout->setCurrentIndex(chosen);
  }
  // Column titles need a table, so the box is disabled on the "---" row. Without a set its enabled
  // state is left alone here and follows the next change of the table choice.
  if (set) checkBox_verticalColumnTitles->setEnabled(chosen != 0);
  checkBox_verticalColumnTitles->setChecked(settings.vertical_table_titles);
}

// Starts from default settings and overwrites what the form shows. Members the form has no field
// for keep their defaults, as does a choice without a current entry.
PdfExportSettings WidgetPdfExportOptions::get_pdf_export_settings() const {
  PdfExportSettings settings;
  settings.num_images_per_page = current_value(images_per_page_, settings.num_images_per_page);
  settings.paper_size = current_value(paper_size_, settings.paper_size);
  settings.page_orientation = current_value(orientation_, settings.page_orientation);
  settings.page_numbering = current_value(numbering_, settings.page_numbering);
  settings.may_rotate_images = checkBox_mayRotateImages->isChecked();
  settings.show_folder_notes = checkBox_printFolderNotes->isChecked();
  settings.show_toc = checkBox_printTableOfContent->isChecked();

  const int32_t density = current_density();
  if (density == kDensityCustom) {
    // An empty or unreadable field (the validator allows it while typing) is the smallest density.
    bool ok = false;
    const int typed = lineEdit_resolution_dpi->text().toInt(&ok);
    // Besides replacing unreadable input, the maximum lifts a number below kMinCustomDensity to
    // that limit.
    settings.image_dpi = std::max(ok ? typed : kMinCustomDensity, kMinCustomDensity);
  } else {
    // Stores the preset as it is, or the default marker, which set_pdf_export_settings recognises
    // when the settings are shown again.
    settings.image_dpi = density;
  }

  // In single precision, as the report has always stored it.
  const int32_t percent = current_value(notes_space_, 0);
  // The rounding in notes_index absorbs the float error on the way back: 10 becomes about
  // 0.100000001, times ten rounds to 1, and entry 1 is 10 % again.
  settings.image_notes_relative_area_size = static_cast<double>(static_cast<float>(percent) / 100.0f);

  const std::pair<int32_t, int32_t> sorting =
      current_value(sorting_, std::make_pair(settings.sorting_criterion, settings.sorting_direction));
  settings.sorting_criterion = sorting.first;
  settings.sorting_direction = sorting.second;

  settings.image_title_expr = lineEdit_image_title_expr->text().toStdString();
  // One field feeds both expressions, so the caption always equals the title in the returned
  // settings.
  settings.image_caption_expr = settings.image_title_expr;

  const int table = comboBox_tableLayout->currentIndex();
  // Guards the lookup against -1 and against a list shorter than the box; the ids then keep their
  // default values. Row 0 is a valid index and yields the empty ids.
  if (table >= 0 && table < static_cast<int>(table_choices_.size())) {
    settings.template_id = table_choices_[static_cast<size_t>(table)].first;
    settings.table_spec_id = table_choices_[static_cast<size_t>(table)].second;
  }
  settings.vertical_table_titles = checkBox_verticalColumnTitles->isChecked();
  return settings;
}

// Has three outcomes: true after a successful save, false when there are no preferences or
// set_pdf_options returns false, and an error when saving fails. Callers should check for the
// error before reading the value.
VNResult<bool> WidgetPdfExportOptions::save_as_default() {
  AppPreferences* prefs = AppPreferences::get_instance();
  if (!prefs) return false;
  ExportPrefs& stored = prefs->export_prefs();
  if (!stored.set_pdf_options(get_pdf_export_settings())) return false;
  VNResult<void> saved = stored.save();
  // The new options have already been handed to the preferences at this point, and a failed save
  // does not take them back.
  if (!saved.ok()) return saved.get_error();
  return true;
}

// The one place that reads the density choice, shared by the visibility update and
// get_pdf_export_settings so both agree on when custom applies.
int32_t WidgetPdfExportOptions::current_density() const { return current_value(density_, kDensityDefault); }

void WidgetPdfExportOptions::on_density_changed(int index) {
  // Copies a preset into the field even though the field is hidden then, so switching to custom
  // starts from the last preset: after choosing 300, custom opens with 300. Entries without a
  // positive value leave the text as it was.
  if (density_.has_index(index) && density_.value_at(index) > 0)
    lineEdit_resolution_dpi->setText(QString::number(density_.value_at(index)));
  update_custom_density_visibility();
}

void WidgetPdfExportOptions::update_custom_density_visibility() {
  const bool custom = current_density() == kDensityCustom;
  lineEdit_resolution_dpi->setHidden(!custom);
  label_resolution_dpi->setHidden(!custom);
}

// Index 0 is the "---" row, for which column titles have no meaning. The checked state is kept, so
// it is still there when a table is chosen again.
void WidgetPdfExportOptions::on_table_choice_changed(int index) { checkBox_verticalColumnTitles->setEnabled(index != 0); }

void WidgetPdfExportOptions::on_info_clicked() {
  Dialog_StringScriptExpr_Info dialog(nullptr);
  // Has to come before exec, which blocks until the dialog is closed. The dialog lives on the
  // stack and is gone when the slot returns.
  dialog.set_description(NativePdfWriter::add_pdf_image_folder_script_description());
  dialog.exec();
}
