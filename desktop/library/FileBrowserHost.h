#pragma once
// What the library dock asks of the main window, through one process-wide
// pointer that the main window sets while it exists; without one the calls
// do nothing.

class FileBrowserHost {
 public:
  virtual ~FileBrowserHost();
  // The number of entries selected in the library dock.
  virtual void set_selection_count(int count) = 0;

  // The installed host, or null.
  static FileBrowserHost* get_instance();
  // Installs host (not owned; null removes it).
  static void set_instance(FileBrowserHost* host);
};
