#pragma once
// What is known about one image of the library: its title, its capture date,
// its original resolution or camera, and its GPS position with a button that
// opens the position on a web map. Read-only.

#include <memory>

#include <QDialog>

#include "media/exif/GPSPosition.h"

class DataBundle;
class GLBackgroundImage;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VNMFile;

class DialogAboutImage : public QDialog {
  Q_OBJECT
 public:
  // The filled dialog for bundle, or none when its annotation or its
  // background cannot be read; the error has then been shown already, so
  // that the caller runs exec() only on a complete dialog.
  static std::unique_ptr<DialogAboutImage> create(const std::shared_ptr<DataBundle>& bundle, QWidget* parent);
  ~DialogAboutImage() override;

 private:
  DialogAboutImage(const VNMFile& annotation, const GLBackgroundImage& background, QWidget* parent);
  void build_form();
  void fill_resolution(const GLBackgroundImage& background);
  void fill_gps(const GLBackgroundImage& background);

  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_imageName_title = nullptr;
    QLabel* label_imageName = nullptr;
    QLabel* label_captureDate_title = nullptr;
    QLabel* label_captureDate = nullptr;
    QLabel* label_originalResolution_title = nullptr;
    QLabel* label_originalResolution = nullptr;
    QLabel* label_GPS_title = nullptr;
    QLabel* label_GPS = nullptr;
    QPushButton* pushButton_GPS_map = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  std::unique_ptr<Form> form_;
};
