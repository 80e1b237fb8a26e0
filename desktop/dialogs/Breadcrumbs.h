#pragma once
// The path of the shown library folder below the root, as plain text (folder
// names come from files and from sync, so never as rich text).

#include <QWidget>

#include "base/core/Path.h"

class QLabel;

class Breadcrumbs : public QWidget {
  Q_OBJECT

 public:
  explicit Breadcrumbs(QWidget* parent = nullptr);

  // The library root; the path is shown below it.
  void set_root_directory(const Path& root);
  // The folder shown.
  void set_current_directory(const Path& path);
  // The text shown: the root's name, then each part below the root, separated by " / ".
  QString text() const;

 signals:
  // A part of the path was chosen; is_current_path when it is the folder shown.
  void item_clicked(const Path& path, bool is_current_path);

 private:
  void update_text();

  Path root_;
  Path current_;
  QLabel* label_;
};
