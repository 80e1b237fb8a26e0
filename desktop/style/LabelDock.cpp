#include "desktop/style/LabelDock.h"

#include <QVBoxLayout>

#include "desktop/style/StylePage_Label_Text.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"

LabelDock::LabelDock(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  layout_ = new QVBoxLayout(this);
}

void LabelDock::remove_page() {
  if (!page_) return;
  layout_->removeWidget(page_);
  delete page_;
  page_ = nullptr;
}

void LabelDock::set_element(EditCore* core, std::shared_ptr<GElement> element, int label_index) {
  // Every label is a dimension label; anything else has no page.
  std::shared_ptr<Label> label = element && label_index >= 0 ? element->get_label(label_index) : nullptr;
  if (label && !std::dynamic_pointer_cast<Label_Dimension>(label)) label = nullptr;
  if (!label) {
    if (core != core_) return;
    core_ = nullptr;
    element_.reset();
    label_index_ = -1;
    remove_page();
    return;
  }
  core_ = core;
  element_ = std::move(element);
  label_index_ = label_index;
  remove_page();
  page_ = new StylePage_Label_Text(nullptr, label);
  layout_->addWidget(page_);
}
