#pragma once
// The image editing tool bar (zoom, rotation, styles of all elements). Its
// controls come later; it remembers the image the shell gives it.

#include <memory>

#include <QToolBar>

class EditCoreContext;
class EditorController;

class ToolBarImageEditing : public QToolBar {
 public:
  ToolBarImageEditing(EditorController* controller, QWidget* parent);

  // The image edited from now on (empty: none).
  void set_context(std::shared_ptr<EditCoreContext> context) { context_ = std::move(context); }
  // Enables its buttons for the image.
  void setButtonStates() { ++button_state_count_; }
  // Shows the image's line width and font size again (after undo or redo).
  void show_style_values() { ++style_value_count_; }

  const std::shared_ptr<EditCoreContext>& get_context() const { return context_; }
  int get_button_state_count() const { return button_state_count_; }
  int get_style_value_count() const { return style_value_count_; }

 private:
  EditorController* controller_;
  std::shared_ptr<EditCoreContext> context_;
  int button_state_count_ = 0;
  int style_value_count_ = 0;
};
