#pragma once
// The "Contextual editing" tool bar: the command set of the active element's
// class, rebuilt only when another element (by id) becomes active. Classes
// without a command set leave it empty. GUI thread only.

#include <cstdint>
#include <memory>

#include <QToolBar>

class ContextToolbar;
class EditorWindow;
class GElement;

class EditorContextToolbar : public QToolBar {
 public:
  explicit EditorContextToolbar(QWidget* parent);
  ~EditorContextToolbar() override;

  // Shows the command set of element's class (empty: none); the same
  // element again only refreshes it.
  void set_element(const std::shared_ptr<GElement>& element);
  // The shown command set reads its element's state again.
  void refresh();

  // The editor window served (null: none); set by the main window.
  EditorWindow* editor_window = nullptr;

  // The id of the element whose command set is shown; -1 when none.
  int32_t get_element_id() const { return element_id_; }
  // The shown command set; null when none.
  ContextToolbar* get_command_set() const { return command_set_.get(); }

 private:
  int32_t element_id_ = -1;
  std::weak_ptr<GElement> shown_element_;  // never kept alive here
  std::shared_ptr<ContextToolbar> command_set_;
};
