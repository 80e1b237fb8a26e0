#include "desktop/library/DialogTargetFolder.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/core/Path.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/Breadcrumbs.h"
#include "desktop/library/FileBrowserModel.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

DialogTargetFolder::DialogTargetFolder(QWidget* parent, std::shared_ptr<ProjectFolder> start_folder)
    : QDialog(parent), form_(std::make_unique<Form>()), model_(std::make_unique<FileBrowserModel>(true, false)) {
  build_form();
  setWindowTitle(QString::fromStdString(translate("image-library:move:target-folder:dialog-title")));
  form_->label_descr->setText(QString::fromStdString(translate("image-library:move:target-folder:description")));

  ImageLibrary* library = ImageLibrary::get_instance();
  form_->breadcrumbs->set_root_directory(library ? library->get_root_directory() : Path());
  form_->listView->setModel(model_.get());
  form_->listView->setResizeMode(QListView::Adjust);
  form_->listView->setSelectionMode(QAbstractItemView::ExtendedSelection);

  connect(form_->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(form_->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(form_->listView, &QListView::clicked, this, [this](const QModelIndex& index) {
    remembered_row_ = index.row();
  });
  connect(form_->listView, &QListView::doubleClicked, this, &DialogTargetFolder::on_double_clicked);
  connect(form_->breadcrumbs, &Breadcrumbs::item_clicked, this, &DialogTargetFolder::on_breadcrumb);

  if (start_folder) show_folder(start_folder);
}

DialogTargetFolder::~DialogTargetFolder() { form_->listView->setModel(nullptr); }

void DialogTargetFolder::build_form() {
  setObjectName("DialogTargetFolder");
  resize(311, 340);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  form_->label_descr = new QLabel(this);
  form_->label_descr->setObjectName("label_descr");
  layout->addWidget(form_->label_descr);
  layout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
  form_->breadcrumbs = new Breadcrumbs(this);
  form_->breadcrumbs->setObjectName("breadcrumbs");
  layout->addWidget(form_->breadcrumbs);
  form_->listView = new QListView(this);
  form_->listView->setObjectName("listView");
  layout->addWidget(form_->listView);
  form_->buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  form_->buttonBox->setObjectName("buttonBox");
  layout->addWidget(form_->buttonBox);
}

void DialogTargetFolder::show_folder(const std::shared_ptr<ProjectFolder>& folder) {
  model_->content.set_folder(folder, nullptr);
  model_->entries.rebuild();
  // A rebuild changes the rows without a reset of its own.
  model_->begin_reset();
  model_->end_reset();
  shown_ = folder;
  remembered_row_ = -1;
  form_->breadcrumbs->set_current_directory(folder->get_path());
}

void DialogTargetFolder::on_double_clicked(const QModelIndex& index) {
  const int row = index.row();
  if (row < 0 || static_cast<size_t>(row) >= model_->entries.entries.size()) return;
  // Copied: showing the folder rebuilds the entries.
  std::shared_ptr<ProjectFolder> folder = model_->entries.entries[static_cast<size_t>(row)].folder;
  if (folder) show_folder(folder);
}

void DialogTargetFolder::on_breadcrumb(const Path& path, bool is_current_path) {
  if (is_current_path) return;
  auto opened = ProjectFolder::open(path, false);
  if (!opened.ok() || !opened.value()) return;
  show_folder(opened.value());
}

std::shared_ptr<ProjectFolder> DialogTargetFolder::get_selected_folder() const {
  if (remembered_row_ < 0) return shown_;
  if (static_cast<size_t>(remembered_row_) >= model_->entries.entries.size()) return nullptr;
  return model_->entries.entries[static_cast<size_t>(remembered_row_)].folder;
}
