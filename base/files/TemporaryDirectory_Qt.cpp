#include "base/files/TemporaryDirectory_Qt.h"

#include <QTemporaryDir>

TemporaryDirectory_Qt::TemporaryDirectory_Qt() : dir_(std::make_unique<QTemporaryDir>()) {}

TemporaryDirectory_Qt::~TemporaryDirectory_Qt() = default;

Path TemporaryDirectory_Qt::get_path() {
  if (!dir_ || !dir_->isValid()) return Path();
  return Path(dir_->path().toUtf8().toStdString());
}

void TemporaryDirectory_Qt::remove() { dir_.reset(); }
