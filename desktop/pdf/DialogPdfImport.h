#pragma once
// Chooses the pages of a PDF file to import: a thumbnail per page as it
// arrives, the render resolution with the output size of the chosen pages,
// and an optional calibration to the printed page size with a drawing
// scale. OK or a double click imports the chosen pages into the target
// folder through the progress dialog. GUI thread.
//
// It is installed as the PDF import of File > Import images; an unreadable or
// protected file is reported before any dialog. Resolutions come from
// pdf_import_dpi_choices. DialogPdfImportProgress runs the import with its
// worker; import_pdf_page makes one new bundle per page and leaves nothing
// behind when it fails. PdfImportModel renders thumbnails on a thread of its
// own, painted tiles first, and estimates the sizes of unloaded pages from
// those seen; PdfImportItemDelegate draws the tiles.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QModelIndexList>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "media/pdf/PdfReader_Poppler.h"

class DataBundle;
class PdfImportItemDelegate;
class PdfImportModel;
class ProjectFolder;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QListView;
class QProgressBar;
class ScaleEntryWidget;

class DialogPdfImport : public QDialog {
  Q_OBJECT

 public:
  // Builds the form, opens the document and starts the thumbnail thread.
  // When the document cannot be opened the set-up stops after the form:
  // get_load_error tells why, and nothing can be imported.
  DialogPdfImport(const Path& pdf_path, std::shared_ptr<ProjectFolder> target_folder, QWidget* parent);
  // Stops the thumbnail thread before the reader goes.
  ~DialogPdfImport() override;

  // The import as File > Import images runs it: the reader's error when the
  // document cannot be opened or has no pages (no dialog is shown then), else the dialog run
  // modally over parent and the bundles it made.
  static VNResult<std::vector<std::shared_ptr<DataBundle>>> import_pdf(QWidget* parent, const std::string& path,
                                                                       const std::shared_ptr<ProjectFolder>& folder);

  // Why the document could not be opened; empty when it was.
  const VNErrorPtr& get_load_error() const { return load_error_; }
  // The number of pages of the document.
  int32_t get_page_count() const { return page_count_; }
  // The import of the selected pages, run by OK and by a double click; the
  // caller then accepts the dialog.
  void import_selected_pages();
  // The rows of the pages OK imports, in selection order. While thumbnails
  // reset the model the view's selection is empty for a moment; the choice
  // saved before the reset counts then, unless a page was chosen since.
  std::vector<int32_t> chosen_pages() const;
  // OK is enabled exactly when a page is selected and, with calibration
  // checked, the scale entry holds a valid scale.
  void update_ok_button();
  // The output size in megapixels of the selected pages at the chosen resolution.
  void update_output_resolution();

  // Filled by the import, in the order of the import; read after exec.
  std::vector<std::shared_ptr<DataBundle>> imported_bundles;

  QListView* page_list() const { return list_; }
  QComboBox* resolution_box() const { return resolution_; }
  QLabel* output_resolution_label() const { return output_value_; }
  QGroupBox* calibration_group() const { return calibration_; }
  ScaleEntryWidget* scale_entry() const { return scale_entry_; }
  QProgressBar* loading_bar() const { return loading_; }
  QDialogButtonBox* button_box() const { return buttons_; }
  PdfImportModel* model() const { return model_; }

 private:
  void setup_ui();
  void translate_ui();
  // The chosen entry of the resolution list, in dots per inch.
  int32_t chosen_dpi() const;

  QLabel* title_label_ = nullptr;
  QProgressBar* loading_ = nullptr;
  QListView* list_ = nullptr;
  QGroupBox* rasterization_ = nullptr;
  QLabel* resolution_label_ = nullptr;
  QComboBox* resolution_ = nullptr;
  QLabel* output_text_ = nullptr;
  QLabel* output_value_ = nullptr;
  QGroupBox* calibration_ = nullptr;
  ScaleEntryWidget* scale_entry_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;

  int32_t thumbnail_width_ = 128;  // logical pixels
  Path pdf_path_;
  std::shared_ptr<ProjectFolder> target_folder_;
  PdfReader_Poppler reader_;
  VNErrorPtr load_error_;
  int32_t page_count_ = 0;
  PdfImportModel* model_ = nullptr;  // a child of the dialog
  std::unique_ptr<PdfImportItemDelegate> delegate_;
  QModelIndexList saved_selection_;
  bool selection_restore_pending_ = false;  // a reset happened, its restore not yet run
};
