#pragma once
// Asks how the element clipboard is pasted (with the measured values, centred
// on the picture) and pastes on OK: into the open image as one undo step, or
// into a library image that is not open, under a lock that an editor holding
// the image refuses. The choices are remembered in the preferences. Callers
// construct it, run exec() and destroy it. Modal, GUI thread only.

#include <memory>

#include <QDialog>

class AnnotationBundle;
struct ClipboardPasteOptions;
class EditCore;
class QCheckBox;
class QDialogButtonBox;
class QLabel;

class ClipboardPasteDialog : public QDialog {
  Q_OBJECT

 public:
  // The tag of the lock a paste into a bundle takes on the bundle's path.
  static constexpr const char* kLockTag = "lock:clipboard-paste";

  // Pastes into the open image of core.
  ClipboardPasteDialog(const std::shared_ptr<EditCore>& core, QWidget* parent);
  // Pastes into bundle, loading and saving its annotation.
  ClipboardPasteDialog(const std::shared_ptr<AnnotationBundle>& bundle, QWidget* parent);

  QCheckBox* copy_measurements_box() const { return copy_measurements_; }
  QCheckBox* center_in_image_box() const { return center_in_image_; }
  QDialogButtonBox* button_box() const { return button_box_; }

 private:
  void build_form();
  void init();
  // OK: remembers the choices, pastes and accepts.
  void apply();
  void remember_choices();
  void paste_into_bundle(const ClipboardPasteOptions& options);

  std::shared_ptr<AnnotationBundle> bundle_;
  std::shared_ptr<EditCore> core_;
  QLabel* title_ = nullptr;
  QCheckBox* copy_measurements_ = nullptr;
  QCheckBox* center_in_image_ = nullptr;
  QDialogButtonBox* button_box_ = nullptr;
};
