#pragma once
// The "Image editing" tool bar: the line width and font size of the whole
// image, the controller's rotate, flip and video actions, whether the photo,
// the references and the company logo are shown, and the zoom control of
// the active editor's view. Zoom levels are view scales over the fitted
// view's scale, so that level 1 is the fitted view. GUI thread only.

#include <functional>
#include <memory>

#include <QToolBar>

class EditCore;
class EditCoreContext;
class ImageSettings;
class EditorController;
class QAction;
class QDoubleSpinBox;
class ZoomWidget;

class ToolBarImageEditing : public QToolBar {
  Q_OBJECT

 public:
  ToolBarImageEditing(EditorController* controller, QWidget* parent);
  ~ToolBarImageEditing() override;

  // The image edited from now on (empty: none); shows its style values and
  // re-evaluates the controls.
  void set_context(std::shared_ptr<EditCoreContext> context);
  // Checked and enabled states from the image, the zoom control's limits
  // and levels, and the two view listeners registered anew.
  void setButtonStates();
  // Shows the image's line width and font size again (after undo or redo)
  // without editing the image.
  void show_style_values();

  const std::shared_ptr<EditCoreContext>& get_context() const { return context_; }
  QDoubleSpinBox* line_width_box() const { return line_width_box_; }
  QDoubleSpinBox* font_size_box() const { return font_size_box_; }
  ZoomWidget* zoom() const { return zoom_; }
  QAction* image_toggle() const { return image_toggle_; }
  QAction* references_toggle() const { return references_toggle_; }
  QAction* company_logo_toggle() const { return company_logo_toggle_; }

 private:
  EditCore* core() const;
  // The fitted view's scale (device pixels per image unit); 0 while the view
  // has no size.
  double base_scale() const;
  void update_zoom();
  void line_width_changed(double value);
  void font_size_changed(double value);
  // Stores value in the image settings' member as a merged undo step label.
  void change_base_size(const char* label, float ImageSettings::*member, double value);
  void image_toggled(bool checked);
  void references_toggled(bool checked);
  void company_logo_toggled(bool checked);
  void zoom_level_chosen(double level);

  EditorController* controller_;
  std::shared_ptr<EditCoreContext> context_;
  QWidget* line_width_container_ = nullptr;
  QDoubleSpinBox* line_width_box_ = nullptr;
  QWidget* font_size_container_ = nullptr;
  QDoubleSpinBox* font_size_box_ = nullptr;
  ZoomWidget* zoom_ = nullptr;
  std::shared_ptr<std::function<void(double)>> view_changed_listener_;
  std::shared_ptr<std::function<void()>> view_resized_listener_;
  // Not owned by Qt: deleted with the tool bar.
  QAction* image_toggle_ = nullptr;
  QAction* references_toggle_ = nullptr;
  QAction* company_logo_toggle_ = nullptr;
};
