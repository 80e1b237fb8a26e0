#pragma once
// The File menu of the main window and the actions it holds.

#include "desktop/fileio/Actions_FileIO.h"

class MainWindow;
class QMenu;
class QMenuBar;

class Actions {
 public:
  explicit Actions(MainWindow* main_window);

  // Adds the menu "File" with the file entries to bar; the main window
  // appends its own entries to the menu returned.
  QMenu* add_file_menu(QMenuBar* bar);

  Actions_FileIO file_io;

 private:
  MainWindow* main_window_;
};
