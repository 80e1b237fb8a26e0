#pragma once
// The text box's commands: add an arrow, and delete the selected (else the
// last) arrow, each one undo step of the box.

#include <memory>

#include "desktop/contexttoolbars/ContextToolbar.h"

class GText;

class ContextToolbar_GText : public ContextToolbar {
 public:
  ContextToolbar_GText(QWidget& host, const std::shared_ptr<GText>& element);

  // "Delete arrow" is enabled exactly while the box has an arrow.
  void refresh() override;

  QAction* add_arrow_action() const { return add_; }
  QAction* delete_arrow_action() const { return delete_; }

 private:
  std::weak_ptr<GText> element_;
  QAction* add_ = nullptr;
  QAction* delete_ = nullptr;
};
