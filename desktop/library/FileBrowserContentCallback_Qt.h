#pragma once
// Turns a relisting of the browser content into a reset of its model.

#include "library/browsing/FileBrowserContentCallback.h"

class FileBrowserModel;

class FileBrowserContentCallback_Qt : public FileBrowserContentCallback {
 public:
  explicit FileBrowserContentCallback_Qt(FileBrowserModel* model) : model_(model) {}
  void before_reload() override;
  void after_reload() override;

 private:
  FileBrowserModel* model_;
};
