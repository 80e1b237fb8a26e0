#pragma once
// The "Basic editing" tool bar: the controller's delete, undo and redo, and
// the controls of the active element of the active editor: its colour pad,
// whether its value is computed from a reference, the image's calibration,
// its two locks and its tag from the image's template. GUI thread only.

#include <memory>

#include <QIcon>
#include <QPointer>
#include <QToolBar>

#include "base/core/EventConsumer.h"
#include "editcore/style/ElementColor.h"

class ColorPad;
class ColorSelectionPopup;
class EditCore;
class EditCoreContext;
class EditorController;
class EntityTemplate;
class GElement;
class MetaPropertySpec;
class QAction;
class QActionGroup;
class QAction_CalibrationScale;
class QMenu;

class ToolBarEditing : public QToolBar {
 public:
  // Overlay time of the message that an element was attached at once (ms).
  static constexpr int kAttachedMessageMs = 5000;

  // controller may be null (no shared actions, no colour hand-over).
  ToolBarEditing(EditorController* controller, QWidget* parent);
  ~ToolBarEditing() override;

  // The image edited from now on (empty: none); the pad is enabled with one.
  void set_context(std::shared_ptr<EditCoreContext> context);
  // Shows the state of element (empty: none).
  void refresh(std::shared_ptr<GElement> element);
  // Enables the tag button for element and rebuilds its menu.
  void refresh_tag_menu(const std::shared_ptr<GElement>& element);

  // The lock menu for element as it is now: position and measurement lock.
  // The caller runs and deletes it.
  QMenu* make_lock_menu(const std::shared_ptr<GElement>& element);

  const std::shared_ptr<EditCoreContext>& get_context() const { return context_; }
  ColorPad* color_pad() const { return color_pad_; }
  QAction* attach_action() const { return attach_action_; }
  QAction_CalibrationScale* calibration_action() const { return calibration_action_; }
  QAction* lock_action() const { return lock_action_; }
  QAction* tag_action() const { return tag_action_; }
  // Whether the lock button shows the closed lock.
  bool shows_lock_icon() const { return shows_lock_icon_; }
  // The colour popup last opened from the pad; null once it closed.
  ColorSelectionPopup* popup() const;

 private:
  std::shared_ptr<EditCore> core() const;
  std::shared_ptr<GElement> active_element() const;
  // Whether element is still one of the active editor's document.
  bool in_current_document(const std::shared_ptr<GElement>& element) const;
  void show_lock_icon(bool locked);
  void open_color_popup();
  void color_chosen(const ElementColor& color);
  void attach_triggered(bool checked);
  void lock_triggered();
  void properties_triggered();
  void tag_chosen(const std::shared_ptr<MetaPropertySpec>& spec, const std::string& value,
                  const std::weak_ptr<GElement>& element);

  EditorController* controller_;
  std::shared_ptr<EditCoreContext> context_;
  ColorPad* color_pad_ = nullptr;
  QAction* attach_action_ = nullptr;
  QAction_CalibrationScale* calibration_action_ = nullptr;
  EventConsumer editcore_changed_consumer_;
  EventConsumer implicit_reference_consumer_;
  QAction* lock_action_ = nullptr;
  QIcon lock_icon_;
  QIcon unlock_icon_;
  QActionGroup* tag_group_ = nullptr;
  QAction* tag_action_ = nullptr;
  QIcon tag_icon_;
  QPointer<QMenu> tag_menu_;
  QPointer<ColorSelectionPopup> popup_;
  bool shows_lock_icon_ = false;
};
