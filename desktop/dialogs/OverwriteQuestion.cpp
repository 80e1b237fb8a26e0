#include "desktop/dialogs/OverwriteQuestion.h"

#include <QMessageBox>
#include <QPushButton>

OverwriteAnswer ask_overwrite_file(const QString& text) {
  QMessageBox box;
  box.setTextFormat(Qt::PlainText);  // file names are no markup
  box.setIcon(QMessageBox::Question);
  box.setText(text);
  QPushButton* yes = box.addButton(QMessageBox::Yes);
  QPushButton* no = box.addButton(QMessageBox::No);
  QPushButton* yes_to_all = box.addButton(QMessageBox::YesToAll);
  QPushButton* no_to_all = box.addButton(QMessageBox::NoToAll);
  box.setDefaultButton(no);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == yes_to_all) return OverwriteAnswer_YesToAll;
  if (clicked == no_to_all) return OverwriteAnswer_NoToAll;
  if (clicked == yes) return OverwriteAnswer_Yes;
  return OverwriteAnswer_No;
}
