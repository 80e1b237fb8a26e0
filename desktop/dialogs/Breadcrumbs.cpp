#include "desktop/dialogs/Breadcrumbs.h"

#include <QHBoxLayout>
#include <QLabel>

#include "base/i18n/TranslationPool.h"

Breadcrumbs::Breadcrumbs(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
  label_->setTextFormat(Qt::PlainText);
  label_->setTextInteractionFlags(Qt::NoTextInteraction);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label_);
  update_text();
}

void Breadcrumbs::set_root_directory(const Path& root) {
  root_ = root;
  update_text();
}

void Breadcrumbs::set_current_directory(const Path& path) {
  current_ = path;
  update_text();
}

QString Breadcrumbs::text() const { return label_->text(); }

void Breadcrumbs::update_text() {
  QString text = QString::fromStdString(translate("image-library:breadcrumbs:root-folder"));
  if (!root_.empty() && current_.is_below(root_)) {
    Path below = current_.get_path_below(root_, "Breadcrumbs::update_text");
    while (!below.empty()) {
      text += " / " + QString::fromStdString(below.get_first_part());
      below = below.remove_first_part();
    }
  }
  label_->setText(text);
}
