#include "desktop/support/OpenWindows.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

std::string describe_open_windows() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return "(no widget application)";
  QWidget* modal = QApplication::activeModalWidget();
  std::string out = "Open windows:";
  int shown = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    ++shown;
    out += "\n  ";
    out += w->metaObject()->className();
    if (!w->objectName().isEmpty()) out += " \"" + w->objectName().toStdString() + "\"";
    if (!w->windowTitle().isEmpty()) out += " titled \"" + w->windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      out += ": \"" + box->text().toStdString() + "\"";
      if (!box->informativeText().isEmpty()) out += " / \"" + box->informativeText().toStdString() + "\"";
    }
    if (w == modal) out += " (modal)";
  }
  if (shown == 0) out += " none";
  return out;
}
