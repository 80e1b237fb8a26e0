#pragma once
// Asks where the image library goes: one of the two default directories or a
// custom one picked with the directory chooser. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QDialog>

#include "base/core/Path.h"

class QDialogButtonBox;
class QRadioButton;
class QVBoxLayout;

class DialogImageLibraryDirectory : public QDialog {
  Q_OBJECT

 public:
  explicit DialogImageLibraryDirectory(QWidget* parent);

  // 0 or 1 for the default directories, none for the custom one.
  std::optional<int> selected_choice() const;

  QVBoxLayout* verticalLayout_2;
  QVBoxLayout* verticalLayout;
  QRadioButton* useDefaultDirectory1;
  QRadioButton* useDefaultDirectory2;
  QRadioButton* useCustomDirectory;
  QDialogButtonBox* buttonBox;
};

// Runs the dialog; the chosen directory becomes the library root and the
// stored preference. The new root (UTF-8), or none when cancelled or refused.
std::optional<std::string> ask_for_image_library_directory(QWidget* parent);
// Makes path (UTF-8, created when missing) the library root and the stored,
// saved preference; false, with the error shown, when it cannot be the root.
bool apply_image_library_directory(const std::string& path);
// The directory picker (the desktop's own may be used); none when cancelled.
std::optional<Path> choose_image_library_directory(QWidget* parent);

// The picker ask_for_image_library_directory uses; tests install their own (null restores the default).
using ImageLibraryDirectoryChooser = std::function<std::optional<Path>(QWidget*)>;
void set_image_library_directory_chooser(ImageLibraryDirectoryChooser chooser);
// The installed picker's answer, or choose_image_library_directory's when none is installed.
std::optional<Path> pick_image_library_directory(QWidget* parent);
