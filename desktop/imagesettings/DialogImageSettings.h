#pragma once
// The settings of the image in the active editor as a tabbed dialog:
// styling, the background (photo or camera colours, or the canvas),
// calibration (photos) and the secondary label. OK applies the pages that
// wait for it, Cancel reverts those that changed the image at once. GUI
// thread only; modal.
//
// It opens from Image > "Image settings..." and from the calibration-scale
// action on its calibration or canvas tab. Its pages use SettingsPage of
// desktop/style/: styling (base line width and font size), the photo's or live
// picture's colours, the canvas scheme, colours and grid, calibration and the
// secondary label. show_image_settings_dialog makes one run one undo step that
// Cancel takes back; the canvas's Cancel restores its colours in a step of its
// own. DialogImageBundleSettings is the browser's "Rename / Edit notes": it
// works under the exclusive lock "lock:dialog-image-name", renames the folder
// after the title, and a failed write puts the previous notes and number back
// in memory.

#include <memory>

#include <QDialog>

class EditCore;
class QDialogButtonBox;
class QTabWidget;
class QWidget;
class SettingsPage;
class SettingsPage_BackgroundImage;
class SettingsPage_BackgroundImage_Canvas;
class SettingsPage_Calibration;
class SettingsPage_SecondaryLabel;

class DialogImageSettings : public QDialog {
  Q_OBJECT

 public:
  // Builds the pages for the image of core.
  DialogImageSettings(QWidget* parent, std::shared_ptr<EditCore> core);
  ~DialogImageSettings() override;

  // Makes the calibration page current; nothing without one.
  void show_calibration_tab();
  // Makes the canvas page current; nothing without one.
  void show_background_tab();
  // Closes; then applies (accepted) or reverts the pages: styling, image, canvas, secondary label.
  void done(int result) override;

  QTabWidget* tabs() const { return tabs_; }
  QDialogButtonBox* button_box() const { return buttons_; }
  SettingsPage_BackgroundImage* image_page() const { return image_page_; }
  SettingsPage_BackgroundImage_Canvas* canvas_page() const { return canvas_page_; }
  SettingsPage_Calibration* calibration_page() const { return calibration_page_; }
  SettingsPage_SecondaryLabel* secondary_label_page() const { return secondary_label_page_; }
  QWidget* styling_page() const { return styling_widget_; }

 private:
  QTabWidget* tabs_;
  QDialogButtonBox* buttons_;
  SettingsPage* styling_page_ = nullptr;
  QWidget* styling_widget_ = nullptr;
  SettingsPage_BackgroundImage* image_page_ = nullptr;
  SettingsPage_BackgroundImage_Canvas* canvas_page_ = nullptr;
  SettingsPage_Calibration* calibration_page_ = nullptr;
  SettingsPage_SecondaryLabel* secondary_label_page_ = nullptr;
};

// Runs the dialog for core over parent as one undo step "image-settings:dialog"
// (recorded even without a change); Cancel takes the step back and leaves
// nothing to redo. An empty core opens nothing.
void show_image_settings_dialog(QWidget* parent, const std::shared_ptr<EditCore>& core);
