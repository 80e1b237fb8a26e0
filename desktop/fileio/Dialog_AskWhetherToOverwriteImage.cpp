/*
 * Sets up a question box with two accepting buttons, kept in members for the caller to compare,
 * and a Cancel button that is not kept.
 */
#include "desktop/fileio/Dialog_AskWhetherToOverwriteImage.h"

#include <QPushButton>

#include "base/core/VNError.h"
#include "base/i18n/TranslationPool.h"

Dialog_AskWhetherToOverwriteImage::Dialog_AskWhetherToOverwriteImage(const std::string& file_name)
    : QMessageBox(nullptr) {
  // The name comes from the file system: never markup.
  setTextFormat(Qt::PlainText);
  setText(QString::fromStdString(VNError::translate_with_arg("export:overwrite-plain-image:message", file_name)));
  setWindowTitle(QString::fromStdString(translate("export:overwrite-plain-image:dialog-title")));
  setIcon(QMessageBox::Question);
  button_save_as_image = addButton(QString::fromStdString(translate("export:overwrite-plain-image:button:save-as-image")),
                                   QMessageBox::AcceptRole);
  button_save_as_vni =
      addButton(QString::fromStdString(translate("export:overwrite-plain-image:button:save-as-vni")), QMessageBox::AcceptRole);
  // Cancel is the default, so pressing Enter without reading leaves the file as it is. It matches
  // neither stored button, which the caller can take as no choice.
  setDefaultButton(addButton(QMessageBox::Cancel));
}
