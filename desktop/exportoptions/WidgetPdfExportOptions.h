#pragma once
// The options of a PDF report: paper, print density, layout, sorting, page
// numbers, image notes, front sections, the image title expression and the
// data table. Started from the export preferences' PDF defaults; shown by
// the PDF export and print dialogs, and the body of the PDF preferences page
// (built without an image set, it offers every template of the store).

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QWidget>

#include "base/core/VNResult.h"
#include "desktop/widgets/ComboBoxEnumMapping.h"
#include "library/export/PdfExportSettings.h"

class ExportImagesSet;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The print densities offered, dots per inch, in list order.
constexpr std::array<int32_t, 7> pdf_density_choices{72, 96, 120, 150, 200, 240, 300};
// The numbers of images per page offered, in list order.
constexpr std::array<int32_t, 4> pdf_images_per_page_choices{1, 2, 4, 6};

class WidgetPdfExportOptions : public QWidget {
  Q_OBJECT

 public:
  // The density entries that are no number of dots per inch.
  static constexpr int32_t kDensityDefault = 0;
  static constexpr int32_t kDensityCustom = -1;
  // The range the custom density field takes, dots per inch.
  static constexpr int32_t kMinCustomDensity = 10;
  static constexpr int32_t kMaxCustomDensity = 9999;

  // Shows the stored PDF defaults; the data-table choice lists the tables of
  // the templates that set's images use, or every stored template when set
  // is null. set must outlive the construction only.
  WidgetPdfExportOptions(const ExportImagesSet* set, QWidget* parent);
  ~WidgetPdfExportOptions() override;

  // The shown options over the settings' defaults.
  PdfExportSettings get_pdf_export_settings() const;
  // Shows settings and fills the data-table choice for set (null: the whole
  // template store). The constructor calls it once.
  void set_pdf_export_settings(const PdfExportSettings& settings, const ExportImagesSet* set);
  // Stores the shown options as the export preferences' PDF defaults and
  // writes the group when they changed; true when they changed. The error of
  // a save that failed (the change is kept in memory).
  VNResult<bool> save_as_default();

  // Reactions to the controls.
  // A preset density is copied into the custom field; the field shows with the custom entry.
  void on_density_changed(int index);
  // The custom field and its unit are shown exactly with the custom entry.
  void update_custom_density_visibility();
  // Vertical column titles are offered exactly when a table is chosen.
  void on_table_choice_changed(int index);
  // Runs the help on the image title expression.
  void on_info_clicked();

  // The form's widgets, by their object names.
  QVBoxLayout* verticalLayout_3 = nullptr;
  QGroupBox* groupBox_pageSize = nullptr;
  QFormLayout* formLayout = nullptr;
  QLabel* label_pageSize = nullptr;
  QComboBox* comboBox_pageSize = nullptr;
  QLabel* label_orientation = nullptr;
  QComboBox* comboBox_pageOrientation = nullptr;
  QLabel* label_resolution = nullptr;
  QHBoxLayout* horizontalLayout_resolution_dpi = nullptr;
  QComboBox* comboBox_resolution = nullptr;
  QLineEdit* lineEdit_resolution_dpi = nullptr;
  QLabel* label_resolution_dpi = nullptr;
  QGroupBox* groupBox_layout = nullptr;
  QGridLayout* gridLayout = nullptr;
  QLabel* label_imagesPerPage = nullptr;
  QComboBox* comboBox_imagesPerPage = nullptr;
  QCheckBox* checkBox_mayRotateImages = nullptr;
  QLabel* label_sortingOrder = nullptr;
  QComboBox* comboBox_sortingOrder = nullptr;
  QLabel* label_pageNumberingStyle = nullptr;
  QComboBox* comboBox_pageNumberingStyle = nullptr;
  QGroupBox* groupBox_metadata = nullptr;
  QFormLayout* formLayout_3 = nullptr;
  QLabel* label_imageNotes = nullptr;
  QComboBox* comboBox_printImageNotes = nullptr;
  QCheckBox* checkBox_printTableOfContent = nullptr;
  QCheckBox* checkBox_printFolderNotes = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QLabel* label_imageTitle = nullptr;
  QLineEdit* lineEdit_image_title_expr = nullptr;
  QPushButton* button_text_expr_info = nullptr;
  QGroupBox* groupBox_templates = nullptr;
  QFormLayout* formLayout_4 = nullptr;
  QLabel* label_tableLayout = nullptr;
  QComboBox* comboBox_tableLayout = nullptr;
  QCheckBox* checkBox_verticalColumnTitles = nullptr;

 private:
  // Builds the form with its object names and form texts.
  void setup_ui();
  // Replaces the form texts by their translations.
  void translate_texts();
  // Fills the seven mapped combo boxes.
  void fill_choices();
  // The density value of the current entry; the default when none.
  int32_t current_density() const;

  std::vector<std::pair<std::string, std::string>> table_choices_;  // (template id, table spec id), combo order
  ComboBoxEnumMapping<int32_t> density_;
  ComboBoxEnumMapping<int32_t> images_per_page_;
  ComboBoxEnumMapping<PdfPaperSize> paper_size_;
  ComboBoxEnumMapping<PdfPageOrientation> orientation_;
  ComboBoxEnumMapping<std::pair<int32_t, int32_t>> sorting_;  // (sorting criterion, sorting direction)
  ComboBoxEnumMapping<int32_t> notes_space_;                  // percent of a picture's place
  ComboBoxEnumMapping<PdfPageNumbering> numbering_;
};
