#pragma once
// The tool bar of the active element's class. The per-class tool bars come
// later; it remembers the element and window it serves.

#include <memory>

#include <QToolBar>

class EditCore;
class EditorWindow;
class GElement;

class EditorContextToolbar : public QToolBar {
 public:
  explicit EditorContextToolbar(QWidget* parent);

  // Shows the tool bar of element's class (empty: none).
  void set_element(std::shared_ptr<GElement> element) { element_ = std::move(element); }
  // Lets the shown tool bar read its values from core again.
  void update(EditCore* core) {
    (void)core;
    ++update_count_;
  }

  // The editor window served (null: none); set by the main window.
  EditorWindow* editor_window = nullptr;

  const std::shared_ptr<GElement>& get_element() const { return element_; }
  int get_update_count() const { return update_count_; }

 private:
  std::shared_ptr<GElement> element_;
  int update_count_ = 0;
};
