#pragma once
// The warning before an image file opened without import is saved: its
// original would be overwritten for good. The caller runs exec and compares
// clickedButton with the two buttons.

#include <string>

#include <QMessageBox>

class QAbstractButton;

class Dialog_AskWhetherToOverwriteImage : public QMessageBox {
  Q_OBJECT

 public:
  // A box without parent naming the image file file_name (UTF-8).
  explicit Dialog_AskWhetherToOverwriteImage(const std::string& file_name);

  QAbstractButton* button_save_as_image = nullptr;  // save as an annotated image file
  QAbstractButton* button_save_as_vni = nullptr;    // save as a single-image document
};
