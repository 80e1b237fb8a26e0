#pragma once
// The shown library folder as a chain of links from the library root, each
// leading back to its folder. Titles come from description files and from
// sync, so each is escaped before it goes into the rich text; a link's
// target is the item's index and nothing else.

#include <string>
#include <vector>

#include <QLabel>

#include "base/core/Path.h"

class Breadcrumbs : public QLabel {
  Q_OBJECT

 public:
  struct Item {
    std::string title;  // UTF-8
    Path path;
  };

  explicit Breadcrumbs(QWidget* parent = nullptr);

  // The library root; the links are rebuilt by the next set_current_directory.
  void set_root_directory(const Path& root);
  // Rebuilds the links for the folder shown: the root, then each folder
  // below it that opens (the chain ends before one that does not).
  void set_current_directory(const Path& path);
  // The links, the root first.
  const std::vector<Item>& items() const { return items_; }

 signals:
  // A link was chosen; is_current_path when it is the last one (the folder shown).
  void item_clicked(const Path& path, bool is_current_path);

 private:
  void on_link(const QString& link);

  Path root_;
  std::vector<Item> items_;
};
