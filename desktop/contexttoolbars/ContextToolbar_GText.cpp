#include "desktop/contexttoolbars/ContextToolbar_GText.h"

#include <QAction>

#include "editcore/elements/textbox/GText.h"

ContextToolbar_GText::ContextToolbar_GText(QWidget& host, const std::shared_ptr<GText>& element) : element_(element) {
  add_ = add_action(host, "editor:textbox:action:add-arrow", "add_gtext_arrow.svg", false);
  delete_ = add_action(host, "editor:textbox:action:delete-arrow", "del_gtext_arrow.svg", false);
  QObject::connect(add_, &QAction::triggered, [weak = element_] {
    if (std::shared_ptr<GText> text = weak.lock()) text->add_arrow();
  });
  QObject::connect(delete_, &QAction::triggered, [weak = element_] {
    if (std::shared_ptr<GText> text = weak.lock()) text->delete_arrow();
  });
}

void ContextToolbar_GText::refresh() {
  const std::shared_ptr<GText> text = element_.lock();
  delete_->setEnabled(text && text->get_num_arrows() > 0);
}
