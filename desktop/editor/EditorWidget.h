#pragma once
// The editor canvas: an OpenGL widget that draws one editing core and turns
// mouse, wheel, touch and key input into the core's touch and command calls.
// View positions are device pixels from the canvas centre, y downwards.
// GUI thread only.
//
// The canvas puts the preferences' length format and unit display on the
// image's prototypes, applies the magnifier and drawing settings, starts a live
// camera, runs the animation timer and shows the overlay message.
// EditCoreUIControl_QT moves repaints and render passes to the GUI thread per
// core and provides timers, magnifiers and audio notes. EditorWindow is one
// image per MDI sub-window with title, OpenGL start and the close question.
// ImageEditingContext holds an opened image under the editor lock: library
// bundles, single-image documents, image files and pasted images in private
// temporary folders, saved as a document. ImageCommands has "use units from
// settings" and "calibrate camera from image"; QAction_CalibrationScale is the
// calibration button; the folder's errors are VNError_OpenGLVersionTooLow and
// VNError_DataBundle_CurrentlyInUse.

#include <functional>
#include <memory>

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPointF>
#include <QString>

#include "editcore/geometry/GPoint.h"

class OverlayMessageWidget;

class EditCore;
class EditCoreContext;
class EditorController;
class ImageEditingContext;
class QTimer;

class EditorWidget : public QOpenGLWidget, protected QOpenGLFunctions {
  Q_OBJECT

 public:
  // The OpenGL state: not initialised, a major version below 2, ready.
  enum OpenGLState : int { NotInitialised = 0, VersionTooLow = 1, Ready = 2 };

  // A canvas for the opened image (the controller is not used).
  EditorWidget(EditorController* controller, std::shared_ptr<ImageEditingContext> image);
  // Releases the document's OpenGL resources with the context current,
  // then closes the image (its editor lock ends).
  ~EditorWidget() override;

  // The view position of a logical pointer position: rounded to whole
  // logical pixels first (mouse) or not (touch), scaled by ratio and moved
  // to the centre of a device_width x device_height view.
  static GPoint view_position(QPointF logical, float ratio, int device_width, int device_height, bool round);
  // The view position of a wheel event: truncated, with integer halves.
  static GPoint wheel_position(QPointF logical, float ratio, int device_width, int device_height);

  // The graphics settings of the editor view: magnifiers of 0.2 of the
  // smaller view side with a margin of 0.1 of their side, and the drawing
  // flag of interactive frames.
  static constexpr double kMagnifierSize = 0.2;
  static constexpr double kMagnifierMargin = 0.1;
  static constexpr uint32_t kEditorDrawFlags = 8;

  // Starts the animation steps (about 30 a second); a second call does nothing.
  void startAnimation();
  void stopAnimation();

  // A message over the canvas's top-right corner (closed after
  // auto_close_ms unless 0), and its closing.
  void show_overlay_message(const QString& title, const QString& text, int auto_close_ms);
  void close_overlay_message();
  // The message shown, or null.
  OverlayMessageWidget* overlay_message() const { return overlay_message_; }
  // Whether a frame drawn so far showed the whole document (the picture
  // loaded and every element's render data ready).
  bool has_drawn_complete_frame() const { return complete_frame_drawn_; }

  // The OpenGL version found and the state it gives.
  int get_gl_major() const { return gl_major_; }
  int get_gl_minor() const { return gl_minor_; }
  OpenGLState get_opengl_state() const { return gl_state_; }
  // Told once the OpenGL context exists.
  std::function<void(OpenGLState)> on_opengl_state;

  // The canvas fits the image to its size again at its next resize.
  void clear_initial_fit() { initial_fit_ = false; }
  bool is_initially_fitted() const { return initial_fit_; }
  // Re-reads the pixel ratio of the main window's screen.
  void update_device_pixel_ratio();
  float get_pixel_ratio() const { return pixel_ratio_; }
  int get_device_width() const { return device_width_; }
  int get_device_height() const { return device_height_; }

  const std::shared_ptr<ImageEditingContext>& get_image_context() const { return image_; }
  const std::shared_ptr<EditCoreContext>& get_editcore_context() const { return context_; }
  const std::shared_ptr<EditCore>& get_editcore() const { return core_; }

  // Overrides the pixel ratio read from the screen (a test's second screen).
  void set_pixel_ratio_for_test(float ratio) { pixel_ratio_ = ratio; }
  // Replaces the OpenGL version read from the context (a test's old driver).
  void set_gl_version_override(int major, int minor) {
    override_major_ = major;
    override_minor_ = minor;
  }

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Resolves a tiny multisampled picture once, in a new context: the
  // software renderer compiles the resolve that follows every frame at its
  // first use, and here that overlaps the photo's decode.
  void warm_up_sample_resolve();
  int requested_samples_ = 0;  // the frame buffer's sample count asked for

  void anim_callback();
  bool accepts_mouse(const QMouseEvent* event) const;
  struct Touch make_touch(const QMouseEvent* event) const;
  void handle_touch_event(class QTouchEvent* event);
  void set_drag_factor(double factor);

  int device_width_ = 0;
  int device_height_ = 0;
  float screen_dpi_ = 100;
  float pixel_ratio_ = 1;
  bool initial_fit_ = false;
  int gl_major_ = 0;
  int gl_minor_ = 0;
  int override_major_ = -1;
  int override_minor_ = 0;
  OpenGLState gl_state_ = NotInitialised;
  std::shared_ptr<ImageEditingContext> image_;
  std::shared_ptr<EditCoreContext> context_;
  std::shared_ptr<EditCore> core_;
  bool left_button_down_ = false;
  int touch_counter_ = 0;
  QTimer* animation_timer_ = nullptr;
  OverlayMessageWidget* overlay_message_ = nullptr;  // a child; null when none
  bool complete_frame_drawn_ = false;
};
