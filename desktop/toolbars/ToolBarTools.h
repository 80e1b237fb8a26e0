#pragma once
// The drawing tools tool bar. Its tool buttons come later; it already
// follows the active editor window and knows when the pointer is picked.

#include <QToolBar>

class CoreConfig;
class EditorWindow;

class ToolBarTools : public QToolBar {
 public:
  ToolBarTools(CoreConfig* config, QWidget* parent);

  // The editor window the tools work on (null: none).
  void set_editor_window(EditorWindow* window) { window_ = window; }
  // Checks the first tool (the pointer).
  void select_first_tool() { ++first_tool_count_; }

  EditorWindow* get_editor_window() const { return window_; }
  int get_first_tool_count() const { return first_tool_count_; }

 private:
  CoreConfig* config_;
  EditorWindow* window_ = nullptr;
  int first_tool_count_ = 0;
};
