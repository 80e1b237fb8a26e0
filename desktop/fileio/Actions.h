#pragma once
// The main window's action groups; for now only the File menu's. Lives as
// long as the main window, which is its Qt parent.

#include <QObject>

#include "desktop/fileio/Actions_FileIO.h"

class MainWindow;
class QMenu;
class QMenuBar;

class Actions : public QObject {
 public:
  explicit Actions(MainWindow* main_window);

  // Adds the menu "File" with the file entries to bar, ending with a
  // separator; the main window appends its own entries to the menu returned.
  QMenu* add_file_menu(QMenuBar* bar);

  Actions_FileIO file_io;
};
