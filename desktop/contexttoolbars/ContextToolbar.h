#pragma once
// A command set of the context tool bar: the actions of one element class,
// added to the host tool bar and deleted with the set (which removes them
// from the host). A set reaches its element only through a weak pointer, so
// it never keeps the element alive. GUI thread only.
//
// The sets of this folder: the measure's ("Swap endpoints", and "Move label" as
// the process-wide label-move switch); the text box's (add and delete arrows);
// the area's (the two point-editing switches shared by every area of every
// editor, kept in memory only); the perspective line's (add a measurement
// point, remove the one with the active label but never the three defining
// points); the rectangle reference's (the menu of the preferences' reference
// object sizes); the rounded polyline's (five exclusive edit modes recorded as
// no step, "Close contour", and "Expand" through
// DialogRoundedPolylineExpansion, a signed offset with its unit that the
// element may refuse); and the dimension chain's (six edit modes with no undo
// step, adding strings and swapping orientation as one step each; a deselected
// chain keeps its mode for five seconds).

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
