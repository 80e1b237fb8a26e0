#pragma once
// The basic editing tool bar. Its buttons come later; the shell already
// gives it the active image and element, which it remembers.

#include <memory>

#include <QToolBar>

class EditCoreContext;
class EditorController;
class GElement;

class ToolBarEditing : public QToolBar {
 public:
  ToolBarEditing(EditorController* controller, QWidget* parent);

  // The image edited from now on (empty: none).
  void set_context(std::shared_ptr<EditCoreContext> context) { context_ = std::move(context); }
  // Shows the state of the active element (empty: none).
  void refresh(std::shared_ptr<GElement> element) {
    element_ = std::move(element);
    ++refresh_count_;
  }

  const std::shared_ptr<EditCoreContext>& get_context() const { return context_; }
  const std::shared_ptr<GElement>& get_element() const { return element_; }
  int get_refresh_count() const { return refresh_count_; }

 private:
  EditorController* controller_;
  std::shared_ptr<EditCoreContext> context_;
  std::shared_ptr<GElement> element_;
  int refresh_count_ = 0;
};
