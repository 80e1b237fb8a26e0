#pragma once
// A command set of the context tool bar: the actions of one element class,
// added to the host tool bar and deleted with the set (which removes them
// from the host). A set reaches its element only through a weak pointer, so
// it never keeps the element alive. GUI thread only.

#include <memory>
#include <vector>

class QAction;
class QWidget;

class ContextToolbar {
 public:
  virtual ~ContextToolbar();
  ContextToolbar(const ContextToolbar&) = delete;
  ContextToolbar& operator=(const ContextToolbar&) = delete;

  // Enabled and checked states of the actions from the element.
  virtual void refresh() = 0;

  // The actions in the order they were added to the host.
  const std::vector<std::unique_ptr<QAction>>& get_actions() const { return actions_; }

 protected:
  // One edit mode of an element: its number, core text and picture name.
  struct ModeEntry {
    int mode;
    const char* text_id;
    const char* icon;
  };

  ContextToolbar() = default;
  // A new action with the core text of text_id and the picture icon_name
  // below the element pictures, owned by the set and added to host.
  QAction* add_action(QWidget& host, const char* text_id, const char* icon_name, bool checkable);

 private:
  std::vector<std::unique_ptr<QAction>> actions_;
};
