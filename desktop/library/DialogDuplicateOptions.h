#pragma once
// Asks before a duplication whether the copies keep their annotations, with
// a box to stop asking. Both choices are kept in the preferences however
// the dialog ends.

#include <memory>
#include <optional>

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;

class DialogDuplicateOptions : public QDialog {
  Q_OBJECT
 public:
  // The copy-annotations choice, or none when the user cancelled. Without
  // the show-options preference no dialog is shown and the stored choice
  // is returned. GUI thread.
  static std::optional<bool> ask(QWidget* parent);

  // The form, its copy-annotations box set from the preferences.
  explicit DialogDuplicateOptions(QWidget* parent);
  // Stores both boxes in the preferences object (saved with its next save).
  ~DialogDuplicateOptions() override;

 private:
  void build_form();

  struct Form {
    QGroupBox* groupBox_options = nullptr;
    QCheckBox* checkBox_copyAnnotations = nullptr;
    QCheckBox* checkBox_dontShowAgain = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  std::unique_ptr<Form> form_;
};
