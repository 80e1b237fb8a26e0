#pragma once
// Lists every open-source component the program links, each with its
// heading and licence notice, in a scroll area.

#include <QDialog>

class Dialog_ShowLicenses : public QDialog {
 public:
  // Builds the whole list; parent may be null.
  explicit Dialog_ShowLicenses(QWidget* parent);
};
