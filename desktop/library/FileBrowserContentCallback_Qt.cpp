#include "desktop/library/FileBrowserContentCallback_Qt.h"

#include "desktop/library/FileBrowserModel.h"

void FileBrowserContentCallback_Qt::before_reload() { model_->begin_reset(); }

void FileBrowserContentCallback_Qt::after_reload() { model_->end_reset(); }
