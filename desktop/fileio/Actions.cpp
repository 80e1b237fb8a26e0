/*
 * Creates the File menu from the actions that file_io owns, with separators between opening,
 * saving, printing and syncing.
 */
#include "desktop/fileio/Actions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "base/i18n/TranslationPool.h"
#include "desktop/mainwindow/MainWindow.h"

Actions::Actions(MainWindow* main_window) : QObject(main_window), file_io(main_window) {}

QMenu* Actions::add_file_menu(QMenuBar* bar) {
  QMenu* menu = bar->addMenu(QString::fromStdString(translate("pc:mainwindow:menu:file")));
  menu->setToolTipsVisible(true);
  // QMenu::addAction does not take ownership of an existing action, so these stay with file_io and
  // changes to their enabled state show in the menu at once.
  for (QAction* a : {file_io.action_import_image, file_io.action_open_image, file_io.action_open_from_clipboard,
                     file_io.action_import_to_library, file_io.action_close_image})
    menu->addAction(a);
  menu->addSeparator();
  for (QAction* a : {file_io.action_save, file_io.action_export_image, file_io.action_export_vni})
    menu->addAction(a);
  menu->addSeparator();
  menu->addAction(file_io.action_print);
  menu->addSeparator();
  menu->addAction(file_io.action_run_cloud_sync);
  menu->addSeparator();
  return menu;
}
