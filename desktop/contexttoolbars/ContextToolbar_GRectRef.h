#pragma once
// The rectangle reference's command: a menu of the standard object sizes of
// the preferences, in their order; choosing one gives the reference that
// size as one undo step.

#include <functional>
#include <memory>
#include <utility>

#include "desktop/contexttoolbars/ContextToolbar.h"

class GRectRef;
class QMenu;

class ContextToolbar_GRectRef : public ContextToolbar {
 public:
  ContextToolbar_GRectRef(QWidget& host, const std::shared_ptr<GRectRef>& element);

  // Nothing depends on the reference's state.
  void refresh() override {}

  QAction* size_action() const { return size_; }

  // Called with the size menu just before it runs modally; for tests.
  void set_menu_observer(std::function<void(QMenu&)> observer) { menu_observer_ = std::move(observer); }

 private:
  // Builds the size menu under the host and runs it at the mouse cursor.
  void run_size_menu();

  QWidget& host_;
  std::weak_ptr<GRectRef> element_;
  QAction* size_ = nullptr;
  std::function<void(QMenu&)> menu_observer_;
};
