#include "desktop/dialogs/Breadcrumbs.h"

#include "base/i18n/TranslationPool.h"
#include "library/storage/ProjectFolder.h"

Breadcrumbs::Breadcrumbs(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::RichText);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(this, &QLabel::linkActivated, this, &Breadcrumbs::on_link);
}

void Breadcrumbs::set_root_directory(const Path& root) { root_ = root; }

void Breadcrumbs::set_current_directory(const Path& path) {
  items_.clear();
  items_.push_back({translate("image-library:breadcrumbs:root-folder"), root_});
  // A folder outside the root shows the root alone.
  if (!root_.empty() && path.is_below(root_)) {
    Path below = path.get_path_below(root_, "Breadcrumbs::set_current_directory");
    Path reached = root_;
    while (!below.empty()) {
      reached = reached / below.get_first_part();
      below = below.remove_first_part();
      auto folder = ProjectFolder::open(reached, false);
      if (!folder.ok()) break;
      items_.push_back({folder.value()->get_title(), reached});
    }
  }
  QString text;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i) text += QStringLiteral(" > ");
    text += QStringLiteral("<a href=\"%1\" style=\"text-decoration:none; color:black;\">%2</a>")
                .arg(i)
                .arg(QString::fromStdString(items_[i].title).toHtmlEscaped());
  }
  setText(text);
}

void Breadcrumbs::on_link(const QString& link) {
  bool ok = false;
  const int n = link.toInt(&ok, 10);
  if (!ok || n < 0 || n >= static_cast<int>(items_.size())) return;
  // A copy: the receiver may rebuild the items while the signal runs.
  const Path path = items_[static_cast<size_t>(n)].path;
  emit item_clicked(path, n + 1 == static_cast<int>(items_.size()));
}
