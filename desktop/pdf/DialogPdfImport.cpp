#include "desktop/pdf/DialogPdfImport.h"

#include <algorithm>
#include <limits>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/pdf/DialogPdfImportProgress.h"
#include "desktop/pdf/PdfImportDpiChoices.h"
#include "desktop/pdf/PdfImportItemDelegate.h"
#include "desktop/pdf/PdfImportModel.h"
#include "desktop/widgets/ScaleEntryWidget.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "media/pdf/VNError_PdfReader_CannotReadPdf.h"

namespace {

constexpr int32_t kDefaultThumbnailWidth = 128;

QString selection_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

AppPreferences_Qt* app_prefs() { return dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance()); }

// x + 0.05 with one decimal: the figure never reads below the real size.
QString megapixels(double x) { return QString::number(x + 0.05, 'f', 1); }

}  // namespace

DialogPdfImport::DialogPdfImport(const Path& pdf_path, std::shared_ptr<ProjectFolder> target_folder,
                                 QWidget* parent)
    : QDialog(parent), pdf_path_(pdf_path), target_folder_(std::move(target_folder)) {
  setup_ui();
  VNResult<void> loaded = reader_.load_document(pdf_path_);
  if (!loaded.ok()) {
    load_error_ = loaded.get_error();
    return;
  }

  AppPreferences_Qt* prefs = app_prefs();
  thumbnail_width_ = prefs ? prefs->pdf_import_thumbnail_width : kDefaultThumbnailWidth;
  if (thumbnail_width_ <= 0) thumbnail_width_ = kDefaultThumbnailWidth;
  page_count_ = reader_.get_page_count();
  loading_->setRange(0, page_count_);

  const double render_width = devicePixelRatioF() * thumbnail_width_;
  model_ = new PdfImportModel(&reader_, int32_t(std::min<double>(render_width, std::numeric_limits<int32_t>::max())),
                              this);
  delegate_ = std::make_unique<PdfImportItemDelegate>(thumbnail_width_);

  list_->setModel(model_);
  list_->setViewMode(QListView::IconMode);
  list_->setResizeMode(QListView::Adjust);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setItemDelegate(delegate_.get());
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->verticalScrollBar()->setSingleStep(int(thumbnail_width_ * 0.2));

  translate_ui();
  calibration_->setChecked(prefs ? prefs->pdf_import_calibrate_to_page_size : true);

  connect(list_, &QListView::doubleClicked, this, [this] {
    import_selected_pages();
    accept();
  });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    import_selected_pages();
    accept();
  });
  // Thumbnails arriving reset the model; the user's choice survives them. The
  // choice is put back after the view's own reset handling, and a second
  // reset before that must not take the emptied selection for the choice.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    if (!selection_restore_pending_) saved_selection_ = list_->selectionModel()->selectedIndexes();
  }, Qt::DirectConnection);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { selection_restore_pending_ = true; },
          Qt::DirectConnection);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    if (!selection_restore_pending_) return;
    selection_restore_pending_ = false;
    // A page clicked since the reset is the new choice.
    if (list_->selectionModel()->hasSelection()) return;
    for (const QModelIndex& index : saved_selection_)
      list_->selectionModel()->select(model_->index(index.row(), index.column()), QItemSelectionModel::Select);
  }, Qt::QueuedConnection);
  connect(model_, &PdfImportModel::page_loaded, this, [this](int, int loaded) {
    loading_->setValue(loaded);
    if (loaded == page_count_) loading_->hide();
  }, Qt::QueuedConnection);
  // Only now: pages rendered before this connection would never hide the bar.
  model_->start_thumbnail_thread();

  for (int32_t dpi : pdf_import_dpi_choices()) resolution_->addItem(QString::number(dpi));
  resolution_->setCurrentIndex(dpi_choice_index(prefs ? prefs->pdf_import_dpi : 300));

  update_output_resolution();
  connect(resolution_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DialogPdfImport::update_output_resolution);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    update_output_resolution();
    update_ok_button();
  });

  if (page_count_ == 1)
    list_->selectionModel()->select(model_->index(0, 0), QItemSelectionModel::Select);
  else
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);

  connect(calibration_, &QGroupBox::clicked, this, &DialogPdfImport::update_ok_button);
  connect(scale_entry_, &ScaleEntryWidget::valid_changed, this, &DialogPdfImport::update_ok_button);
}

DialogPdfImport::~DialogPdfImport() {
  // The thread borrows the reader, which goes with this object.
  if (model_) model_->stop_thumbnail_thread();
  list_->setItemDelegate(nullptr);
  delegate_.reset();
}

VNResult<std::vector<std::shared_ptr<DataBundle>>> DialogPdfImport::import_pdf(
    QWidget* parent, const std::string& path, const std::shared_ptr<ProjectFolder>& folder) {
  DialogPdfImport dialog(Path(path), folder, parent);
  if (dialog.get_load_error()) return dialog.get_load_error();
  // A document without pages offers nothing to choose.
  if (dialog.get_page_count() <= 0) return VNErrorPtr(std::make_shared<VNError_PdfReader_CannotReadPdf>());
  dialog.exec();
  return dialog.imported_bundles;
}

void DialogPdfImport::setup_ui() {
  setObjectName(QStringLiteral("DialogPdfImport"));
  resize(1600, 800);
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName(QStringLiteral("verticalLayout"));

  auto* first_row = new QHBoxLayout();
  first_row->setObjectName(QStringLiteral("horizontalLayout_3"));
  title_label_ = new QLabel(this);
  title_label_->setObjectName(QStringLiteral("label_selectPages_title"));
  first_row->addWidget(title_label_);
  first_row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  first_row->setStretch(1, 1);
  loading_ = new QProgressBar(this);
  loading_->setObjectName(QStringLiteral("progressBar_loading"));
  loading_->setRange(0, 0);
  loading_->setValue(24);
  first_row->addWidget(loading_);
  outer->addLayout(first_row);

  list_ = new QListView(this);
  list_->setObjectName(QStringLiteral("listView_selectPages"));
  outer->addWidget(list_, 2);
  outer->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));

  auto* options_row = new QHBoxLayout();
  options_row->setObjectName(QStringLiteral("horizontalLayout_5"));
  auto* form = new QFormLayout();
  form->setObjectName(QStringLiteral("formLayout"));
  options_row->addLayout(form);

  rasterization_ = new QGroupBox(this);
  rasterization_->setObjectName(QStringLiteral("groupBox_rasterization"));
  auto* grid = new QGridLayout(rasterization_);
  grid->setObjectName(QStringLiteral("gridLayout"));
  resolution_label_ = new QLabel(rasterization_);
  resolution_label_->setObjectName(QStringLiteral("label_resolutionDpi"));
  grid->addWidget(resolution_label_, 0, 0);
  resolution_ = new QComboBox(rasterization_);
  resolution_->setObjectName(QStringLiteral("comboBox_resolutionDpi"));
  grid->addWidget(resolution_, 0, 1);
  output_text_ = new QLabel(rasterization_);
  output_text_->setObjectName(QStringLiteral("label_outputResolution_text"));
  grid->addWidget(output_text_, 1, 0);
  output_value_ = new QLabel(rasterization_);
  output_value_->setObjectName(QStringLiteral("label_outputResolution_value"));
  grid->addWidget(output_value_, 1, 1);
  grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
  options_row->addWidget(rasterization_);
  options_row->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

  calibration_ = new QGroupBox(this);
  calibration_->setObjectName(QStringLiteral("groupBox_calibrateToPageSize"));
  calibration_->setCheckable(true);
  auto* calibration_layout = new QHBoxLayout(calibration_);
  calibration_layout->setObjectName(QStringLiteral("horizontalLayout_4"));
  scale_entry_ = new ScaleEntryWidget(calibration_);
  scale_entry_->setObjectName(QStringLiteral("scaleEntry"));
  scale_entry_->setMinimumSize(100, 50);
  calibration_layout->addWidget(scale_entry_);
  options_row->addWidget(calibration_);
  options_row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  options_row->setStretch(options_row->count() - 1, 1);
  outer->addLayout(options_row);

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons_->setObjectName(QStringLiteral("buttonBox"));
  outer->addWidget(buttons_);

  // What the form shows of itself until the translated texts replace it.
  setWindowTitle(QStringLiteral("DialogPdfImport"));
  title_label_->setText(QStringLiteral("Select PDF pages to import"));
  rasterization_->setTitle(QStringLiteral("rasterization"));
  resolution_label_->setText(QStringLiteral("Resolution (dpi):"));
  output_text_->setText(QStringLiteral("Output resolution:"));
  output_value_->setText(QStringLiteral("TextLabel"));
  calibration_->setTitle(QStringLiteral("calibrate to physical page size"));
}

void DialogPdfImport::translate_ui() {
  setWindowTitle(selection_text("import:pdf:page-selection-dialog-title"));
  title_label_->setText(selection_text("import:pdf:page-selection-title"));
  rasterization_->setTitle(selection_text("import:pdf:group:rasterization"));
  resolution_label_->setText(selection_text("import:pdf:render-resolution-dpi"));
  output_text_->setText(selection_text("import:pdf:output-resolution-label"));
  calibration_->setTitle(selection_text("import:pdf:calibrate-to-page-size"));
}

int32_t DialogPdfImport::chosen_dpi() const {
  const std::vector<int32_t>& choices = pdf_import_dpi_choices();
  const int index = resolution_->currentIndex();
  return index >= 0 && size_t(index) < choices.size() ? choices[size_t(index)] : choices[size_t(dpi_choice_index(0))];
}

void DialogPdfImport::update_ok_button() {
  QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
  if (calibration_->isChecked() && !scale_entry_->is_valid()) {
    ok->setEnabled(false);
    return;
  }
  ok->setEnabled(model_ && list_->selectionModel() && list_->selectionModel()->hasSelection());
}

void DialogPdfImport::update_output_resolution() {
  const QModelIndexList selected =
      model_ && list_->selectionModel() ? list_->selectionModel()->selectedIndexes() : QModelIndexList();
  const double dpi = chosen_dpi();
  bool any = false;
  double smallest = 0, largest = 0;
  for (const QModelIndex& index : selected) {
    const std::optional<PdfImportModel::PageSize> size = model_->get_page_size_estimate(index.row());
    if (!size) continue;
    const double mp = (size->first / 72 * dpi) * (size->second / 72 * dpi) / 1000000;
    smallest = any ? std::min(smallest, mp) : mp;
    largest = any ? std::max(largest, mp) : mp;
    any = true;
  }
  if (!any) {
    output_value_->setText(QStringLiteral("---"));
    return;
  }
  if (largest - smallest < 0.1)
    output_value_->setText(megapixels(largest) + QStringLiteral(" MP"));
  else
    output_value_->setText(megapixels(smallest) + "-" + megapixels(largest) + QStringLiteral(" MP"));
}

std::vector<int32_t> DialogPdfImport::chosen_pages() const {
  std::vector<int32_t> pages;
  if (!model_ || !list_->selectionModel()) return pages;
  QModelIndexList selected = list_->selectionModel()->selectedIndexes();
  if (selected.isEmpty() && selection_restore_pending_) selected = saved_selection_;
  for (const QModelIndex& index : selected) pages.push_back(index.row());
  return pages;
}

void DialogPdfImport::import_selected_pages() {
  if (!model_) return;
  const int32_t dpi = chosen_dpi();
  const bool calibrate = calibration_->isChecked();
  if (AppPreferences_Qt* prefs = app_prefs()) {
    const bool dpi_changed = prefs->set_pdf_import_dpi(dpi);
    const bool calibrate_changed = prefs->set_pdf_import_calibrate_to_page_size(calibrate);
    if (dpi_changed || calibrate_changed) prefs->save();
  }
  const std::vector<int32_t> pages = chosen_pages();
  if (pages.empty()) return;
  // From here on the import owns the reader.
  model_->stop_thumbnail_thread();
  const ScaleRatio scale = calibrate ? scale_entry_->get_scale() : ScaleRatio();
  DialogPdfImportProgress progress(&reader_, pages, dpi, calibrate, scale, pdf_path_.get_last_part(),
                                   target_folder_, this);
  progress.exec();
  imported_bundles = progress.imported_bundles();
}
