#pragma once
// Told before and after a browser listing is redone (a model reset in the views).

class FileBrowserContentCallback {
 public:
  virtual ~FileBrowserContentCallback();
  // The entries are about to be cleared and listed again.
  virtual void before_reload();
  // The new listing is in place.
  virtual void after_reload();
};
