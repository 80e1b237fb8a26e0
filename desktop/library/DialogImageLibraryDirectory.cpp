#include "desktop/library/DialogImageLibraryDirectory.h"

#include <fmt/format.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "library/prefs/AppPreferences.h"

namespace {

ImageLibraryDirectoryChooser& chooser() {
  static ImageLibraryDirectoryChooser installed;
  return installed;
}

QString use_text(int index) {
  std::string text = translate("prefs:image-library:use-directory:info-text");
  try {
    text = fmt::format(fmt::runtime(text), get_image_library_directory_choice(index));
  } catch (const fmt::format_error&) {
    // A translation that does not format is shown as it stands.
  }
  return QString::fromStdString(text);
}

}  // namespace

DialogImageLibraryDirectory::DialogImageLibraryDirectory(QWidget* parent) : QDialog(parent) {
  setObjectName("DialogImageLibraryDirectory");
  resize(423, 159);
  setWindowTitle(QString::fromStdString(translate("prefs:image-library:set-directory:dialog-title")));
  verticalLayout_2 = new QVBoxLayout(this);
  verticalLayout_2->setObjectName("verticalLayout_2");
  verticalLayout = new QVBoxLayout();
  verticalLayout->setObjectName("verticalLayout");
  useDefaultDirectory1 = new QRadioButton(this);
  useDefaultDirectory1->setObjectName("useDefaultDirectory1");
  useDefaultDirectory2 = new QRadioButton(this);
  useDefaultDirectory2->setObjectName("useDefaultDirectory2");
  useCustomDirectory = new QRadioButton(
      QString::fromStdString(translate("pc:image-library:directory-dialog:use-custom-directory")), this);
  useCustomDirectory->setObjectName("useCustomDirectory");
  verticalLayout->addWidget(useDefaultDirectory1);
  verticalLayout->addWidget(useDefaultDirectory2);
  verticalLayout->addWidget(useCustomDirectory);
  verticalLayout_2->addLayout(verticalLayout);
  buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttonBox->setObjectName("buttonBox");
  verticalLayout_2->addWidget(buttonBox);
  connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  useDefaultDirectory1->setChecked(true);
  useDefaultDirectory1->setText(use_text(0));
  useDefaultDirectory2->setText(use_text(1));
}

std::optional<int> DialogImageLibraryDirectory::selected_choice() const {
  if (useDefaultDirectory1->isChecked()) return 0;
  if (useDefaultDirectory2->isChecked()) return 1;
  return std::nullopt;
}

std::optional<std::string> ask_for_image_library_directory(QWidget* parent) {
  std::string path;
  {
    DialogImageLibraryDirectory dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::optional<int> choice = dialog.selected_choice();
    if (choice) path = get_image_library_directory_choice(*choice);
  }
  if (path.empty()) {
    std::optional<Path> picked = pick_image_library_directory(parent);
    if (!picked) return std::nullopt;
    path = picked->to_string();
  }
  if (!apply_image_library_directory(path)) return std::nullopt;
  return path;
}

bool apply_image_library_directory(const std::string& path) {
  auto* library = dynamic_cast<ImageLibrary_Qt*>(ImageLibrary::get_instance());
  if (!library) return false;
  if (VNErrorPtr error = library->set_root_directory(path)) {
    show_error_dialog(error, QString());
    return false;
  }
  if (AppPreferences* prefs = AppPreferences::get_instance()) {
    if (!prefs->data_root_directory_is_set || prefs->data_root_directory.to_string() != path) {
      prefs->data_root_directory = Path(path);
      prefs->data_root_directory_is_set = true;
    }
    prefs->save();
  }
  return true;
}

std::optional<Path> pick_image_library_directory(QWidget* parent) {
  return chooser() ? chooser()(parent) : choose_image_library_directory(parent);
}

std::optional<Path> choose_image_library_directory(QWidget* parent) {
  QFileDialog dialog(parent, QString(), QString(), QString());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::DontUseNativeDialog, false);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setFilter(QDir::AllDirs | QDir::Hidden | QDir::Drives | QDir::NoDotAndDotDot);
  dialog.setWindowTitle(QString::fromStdString(translate("prefs:image-library:set-directory:dialog-title")));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return Path(files.front().toStdString());
}

void set_image_library_directory_chooser(ImageLibraryDirectoryChooser installed) { chooser() = std::move(installed); }
