#include "desktop/fileio/Actions.h"

#include <QMenu>
#include <QMenuBar>

#include "base/i18n/TranslationPool.h"
#include "desktop/mainwindow/MainWindow.h"

Actions::Actions(MainWindow* main_window) : file_io(main_window), main_window_(main_window) {}

QMenu* Actions::add_file_menu(QMenuBar* bar) {
  QMenu* menu = bar->addMenu(QString::fromStdString(translate("pc:mainwindow:menu:file")));
  menu->setToolTipsVisible(true);
  return menu;
}
