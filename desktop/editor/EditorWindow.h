#pragma once
// One sub-window of the main window's MDI area: one opened image, shown by
// its canvas, with the editing core's UI control, the title that follows
// the document and the unsaved-changes question before closing.
//
// The UI control's dialogs live here too: TextBoxEntryDialog, the note of a
// text box, with its AudioRecordingWidget.

#include <memory>

#include <QWidget>

#include "base/core/VNError.h"
#include "desktop/editor/EditCoreUIControl_QT.h"
#include "desktop/editor/EditorWidget.h"

class AnnotationBundle;
class EditCore;
class EditCoreContext;
class EditorController;
class ImageEditingContext;

class EditorWindow : public QWidget {
 public:
  // Window states.
  enum WindowState : int { Created = 0, OpenGLTooLow = 1, LoadingFailed = 2, Ready = 3 };

  // Shows the opened image with controller.
  EditorWindow(EditorController* controller, std::shared_ptr<ImageEditingContext> context);
  // Detaches the UI control from the core before anything else ends.
  ~EditorWindow() override;

  // 1000 by 1000 pixels.
  QSize sizeHint() const override;

  // The editing core shown here.
  std::shared_ptr<EditCore> get_editcore() const;
  const std::shared_ptr<EditCoreContext>& get_editcore_context() const;
  const std::shared_ptr<ImageEditingContext>& get_context() const { return context_; }
  // Whether the document differs from its saved state.
  bool is_modified() const;
  // The title from the document, with " *" while it has unsaved changes.
  void update_title();
  // Asks about unsaved changes; true when the close must be cancelled.
  bool ask_save_changes();
  // Closes the overlay message of the canvas, if any.
  void close_overlay_message() { canvas_->close_overlay_message(); }
  // The canvas fits the image to its size again at its next resize.
  void clear_initial_fit() { canvas_->clear_initial_fit(); }

  EditorWidget* get_canvas() const { return canvas_; }
  EditCoreUIControl_QT& ui_control() { return ui_control_; }

  // false: closing does not ask about unsaved changes.
  bool ask_before_closing = true;
  int window_state = Created;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void on_opengl_state(EditorWidget::OpenGLState state);

  std::shared_ptr<ImageEditingContext> context_;
  std::shared_ptr<AnnotationBundle> bundle_;
  EditCoreUIControl_QT ui_control_;
  EditorWidget* canvas_ = nullptr;
  EditorController* controller_;
  bool discarded_ = false;  // the last close question was answered Discard
  bool just_saved_ = false;  // the last close question saved the image
};
