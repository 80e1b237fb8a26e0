/*
 * Shows one image's editing context on an OpenGL canvas and turns mouse, touch, wheel and key
 * events into calls on its core. Input is dropped until initializeGL has found a sufficient OpenGL
 * version. Sizes are kept in device pixels, and positions are handed to the core relative to the
 * canvas centre, so resizeGL and the pixel ratio must be up to date before a touch is mapped.
 * Frames are drawn by paintGL when Qt asks for them, and a timer asks for more while the core
 * reports changes.
 */
#include "desktop/editor/EditorWidget.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QResizeEvent>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/widgets/OverlayMessageWidget.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/input/Touch.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

double widget_now_seconds() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

// Null when the installed preferences are of another class or none are installed, so callers test
// the result.
AppPreferences_Qt* app_prefs() { return dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance()); }

// Takes the ratio of the main window's native window, not the canvas's own; 1.0 as long as that
// window does not exist.
float main_window_ratio() {
  MainWindow* main = MainWindow::get_instance();
  QWindow* handle = main ? main->windowHandle() : nullptr;
  return handle ? static_cast<float>(handle->devicePixelRatio()) : 1.0f;
}

}  // namespace

EditorWidget::EditorWidget(EditorController*, std::shared_ptr<ImageEditingContext> image)
    : QOpenGLWidget(nullptr), image_(std::move(image)) {
  context_ = image_ ? image_->get_editing_context() : nullptr;
  // Derived from context_, so a non-null core_ implies a non-null context_. The input methods test
  // core_ alone and rely on this.
  core_ = context_ ? context_->get_editcore() : nullptr;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_AcceptTouchEvents);

  QSurfaceFormat format;
  if (AppPreferences_Qt* prefs = app_prefs()) format.setSamples(prefs->get_opengl_antialiasing_samples());
  // Must come before the widget is first shown, since Qt creates the context and frame buffer from
  // this format. Without preferences the sample count stays at Qt's default of -1, which makes
  // warm_up_sample_resolve return at once.
  setFormat(format);
  requested_samples_ = format.samples();

  // New elements of this image take the preferred length format and unit display.
  if (AppPreferences* prefs = AppPreferences::get_instance(); prefs && core_) {
    ElementPrototypes& prototypes = core_->get_element_prototypes();
    prototypes.set_dimension_format(nullptr, label_types().length, prefs->get_default_dimension_format(false));
    prototypes.set_bool_style_of_all("label:show-unit", prefs->get_label_shows_unit());
  }

  const QList<QScreen*> screens = QGuiApplication::screens();
  if (!screens.isEmpty()) {
    const double dpi = screens.front()->physicalDotsPerInch();
    // Some screens report no physical size, which makes the resolution 0 or infinite; 100 dpi is
    // assumed then.
    screen_dpi_ = (dpi == 0 || std::isinf(dpi)) ? 100.0f : static_cast<float>(dpi);
  }
  pixel_ratio_ = main_window_ratio();
  if (MainWindow* main = MainWindow::get_instance())
    if (QWindow* handle = main->windowHandle())
      connect(handle, &QWindow::screenChanged, this, [this](QScreen*) { update_device_pixel_ratio(); });

  if (context_ && context_->get_graphics()) {
    EditCoreGraphics_OpenGLES2& graphics = *context_->get_graphics();
    graphics.set_magnifier_size_factor(kMagnifierSize);
    graphics.set_magnifier_margin_factor(kMagnifierMargin);
    graphics.set_draw_flags(kEditorDrawFlags);
  }
  if (auto* camera = core_ ? dynamic_cast<BkgImage_Camera*>(core_->get_background().get()) : nullptr)
    if (VNErrorPtr error = camera->start_camera().get_error()) report_error(error);
}

EditorWidget::~EditorWidget() {
  if (context_) {
    // OpenGL objects can only be freed with their context current, and outside the GL call-backs
    // Qt does not make it so. This runs before the image is closed.
    makeCurrent();
    context_->release_gl_resources();
    doneCurrent();
  }
  if (image_) image_->close();
}

// Maps a logical position to device pixels from the canvas centre, optionally rounded to whole
// logical pixels first. With ratio 2 on an 800 x 600 device canvas, (100.4, 50.5) rounds to (100,
// 51) and gives (200 - 400, 102 - 300) = (-200, -198).
GPoint EditorWidget::view_position(QPointF logical, float ratio, int device_width, int device_height, bool round) {
  float x = static_cast<float>(logical.x());
  float y = static_cast<float>(logical.y());
  if (round) {
    x = std::floor(x + 0.5f);
    y = std::floor(y + 0.5f);
  }
  return GPoint(x * ratio - static_cast<float>(device_width) * 0.5f,
                y * ratio - static_cast<float>(device_height) * 0.5f);
}

// Differs from view_position in that it cuts the position to whole pixels and halves the size as
// integers. At ratio 1 and width 801, x = 100.7 gives 100 - 400 = -300, where view_position with
// rounding gives 101 - 400.5 = -299.5.
GPoint EditorWidget::wheel_position(QPointF logical, float ratio, int device_width, int device_height) {
  const float x = std::trunc(static_cast<float>(logical.x()));
  const float y = std::trunc(static_cast<float>(logical.y()));
  return GPoint(x * ratio - static_cast<float>(device_width / 2), y * ratio - static_cast<float>(device_height / 2));
}

void EditorWidget::startAnimation() {
  if (animation_timer_) return;
  animation_timer_ = new QTimer(this);
  connect(animation_timer_, &QTimer::timeout, this, [this] { anim_callback(); });
  // Integer division gives 33 ms, about 30 ticks a second. A second start while the timer exists
  // changes nothing.
  animation_timer_->start(static_cast<int>(1000 / 30));
}

void EditorWidget::stopAnimation() {
  delete animation_timer_;
  animation_timer_ = nullptr;
}

void EditorWidget::anim_callback() {
  // Repaints only when the core reports a change, so an idle canvas stays idle.
  if (core_ && core_->on_animation_frame()) update();
}

void EditorWidget::update_device_pixel_ratio() {
  const float old_ratio = pixel_ratio_;
  pixel_ratio_ = main_window_ratio();
  // resizeGL expects logical sizes, so the stored device size is first divided by the ratio it was
  // made with. A width of 1600 at ratio 2 becomes 800, and on a screen with ratio 1 it ends as 800
  // device pixels.
  if (old_ratio > 0)
    resizeGL(static_cast<int>(static_cast<float>(device_width_) / old_ratio),
             static_cast<int>(static_cast<float>(device_height_) / old_ratio));
}

void EditorWidget::initializeGL() {
  initializeOpenGLFunctions();
  glEnable(GL_MULTISAMPLE);
  const QSurfaceFormat f = context()->format();
  // override_major_ decides for both numbers: when it is negative, the context's own major and
  // minor version are taken.
  gl_major_ = override_major_ >= 0 ? override_major_ : f.majorVersion();
  gl_minor_ = override_major_ >= 0 ? override_minor_ : f.minorVersion();
  gl_state_ = gl_major_ >= 2 ? Ready : VersionTooLow;
  if (gl_state_ == Ready) warm_up_sample_resolve();
  // Also called inside the warm-up, but that returns early without multisampling and is skipped
  // when the version is too low. This call makes sure the hold ends in those cases too.
  if (image_) image_->release_texture_hold();
  if (on_opengl_state) on_opengl_state(gl_state_);
  // Qt may have sized the canvas before its context existed, and sizes
  // that come before the document is up are dropped: without this the
  // first frames would use no view size (a stretched picture) until the
  // window is resized.
  if (gl_state_ == Ready) resizeGL(width(), height());
}

// Resolves a tiny multisampled buffer into a plain one, so that the driver does its one-time work
// for this blit now and not during the first frame.
void EditorWidget::warm_up_sample_resolve() {
  // The widget's format tells the context's samples (none) once made, not the frame buffer's.
  const int samples = requested_samples_;
  if (samples <= 0) return;
  QOpenGLFramebufferObjectFormat multisampled;
  multisampled.setSamples(samples);
  multisampled.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  {
    // Not a power of two, as canvases are not: the renderer compiles those apart.
    QOpenGLFramebufferObject source(15, 15, multisampled);
    QOpenGLFramebufferObject target(15, 15);
    // Made, the photo's texture may be allocated: made during that, they
    // waited for it, while the blit below compiles alongside.
    if (image_) image_->release_texture_hold();
    if (source.isValid() && target.isValid()) QOpenGLFramebufferObject::blitFramebuffer(&target, &source);
  }
  // Creating the buffers and blitting change the binding, so the widget's own frame buffer is
  // bound again for what Qt draws next. The inner block has destroyed both buffers by then.
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

void EditorWidget::resizeGL(int width, int height) {
  // Stored even when the rest returns early, because the position mapping and
  // update_device_pixel_ratio need the size regardless of the document. Fractions are cut: 801 at
  // ratio 1.25 gives 1001.
  device_width_ = static_cast<int>(static_cast<float>(width) * pixel_ratio_);
  device_height_ = static_cast<int>(static_cast<float>(height) * pixel_ratio_);
  if (!context_) return;
  // The context takes a size only once its document is loaded and its auxiliary textures are
  // requested. A call that comes earlier has to be repeated later for the view to get its size.
  const int32_t state = context_->get_annotation_state();
  if ((state != EditCore::kLoadedNewerFormat && state != EditCore::kLoadedSupported) ||
      !context_->are_auxiliary_textures_requested())
    return;
  context_->resize(device_width_, device_height_, screen_dpi_ * pixel_ratio_);
  // Fits the image once, at the first size that gets through; later resizes do not fit it again.
  if (!initial_fit_) {
    context_->fit_image_to_view(EditCoreContext::Fit_GeometricMean, false);
    initial_fit_ = true;
  }
}

void EditorWidget::paintGL() {
  // Set by the first frame that render_frame reports as complete, and not taken back by later
  // ones.
  if (context_ && context_->render_frame()) complete_frame_drawn_ = true;
}

void EditorWidget::show_overlay_message(const QString& title, const QString& text, int auto_close_ms) {
  // One panel is reused: a new message replaces the text of the one still open. An auto_close_ms
  // of 0 sets no closing time.
  if (!overlay_message_) {
    overlay_message_ = new OverlayMessageWidget(this);
    // The panel deletes itself after closed; the canvas forgets it first.
    connect(overlay_message_, &OverlayMessageWidget::closed, this, [this] { overlay_message_ = nullptr; });
  }
  overlay_message_->set_title(title);
  overlay_message_->set_text(text);
  if (auto_close_ms != 0) overlay_message_->close_after(auto_close_ms);
  overlay_message_->update_position();
  overlay_message_->show();
}

void EditorWidget::close_overlay_message() {
  if (!overlay_message_) return;
  delete overlay_message_;
  overlay_message_ = nullptr;
}

void EditorWidget::resizeEvent(QResizeEvent* event) {
  QOpenGLWidget::resizeEvent(event);
  // The panel is placed by hand and not by a layout, so it has to be moved after each change of
  // size.
  if (overlay_message_) overlay_message_->update_position();
}

// ---------------------------------------------------------------- input

bool EditorWidget::accepts_mouse(const QMouseEvent* event) const {
  // Mouse events that are synthesized from touches are refused, since the touch itself arrives
  // through event() and would otherwise reach the core twice.
  return gl_state_ == Ready && core_ && event->source() == Qt::MouseEventNotSynthesized;
}

// Requires accepts_mouse to have passed, as context_ is used untested. The id is the running press
// count, so the moves and the release carry the id of their press.
Touch EditorWidget::make_touch(const QMouseEvent* event) const {
  Touch touch;
  touch.id = touch_counter_;
  touch.view_position = view_position(event->localPos(), pixel_ratio_, device_width_, device_height_, true);
  touch.graphics = context_->get_graphics().get();
  if (touch.graphics) touch.image_position = touch.graphics->map_display_to_image(touch.view_position);
  touch.time = widget_now_seconds();
  return touch;
}

void EditorWidget::set_drag_factor(double factor) {
  if (context_ && context_->get_graphics()) context_->get_graphics()->set_drag_slowdown(factor);
}

void EditorWidget::mousePressEvent(QMouseEvent* event) {
  if (!accepts_mouse(event) || event->button() != Qt::LeftButton) return;
  left_button_down_ = true;
  ++touch_counter_;
  Touch touch = make_touch(event);
  core_->touchDown(touch.graphics, touch);
}

// Qt sends this event in place of the second press of a double click. It is passed on as a touch
// of its own with a new id, or the core would miss that press.
void EditorWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!accepts_mouse(event) || event->button() != Qt::LeftButton) return;
  ++touch_counter_;
  Touch touch = make_touch(event);
  core_->touchDown(touch.graphics, touch);
}

void EditorWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!accepts_mouse(event) || !left_button_down_) return;
  // Worked out anew for each move, so pressing or releasing Alt in the middle of a drag takes
  // effect with the next move.
  double factor = 1.0;
  if (QGuiApplication::keyboardModifiers() & Qt::AltModifier)
    if (AppPreferences_Qt* prefs = app_prefs()) factor = prefs->editor_ui_prefs().point_dragging_slowdown_factor;
  set_drag_factor(factor);
  Touch touch = make_touch(event);
  core_->touchMove(touch.graphics, touch);
}

void EditorWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!accepts_mouse(event) || event->button() != Qt::LeftButton) return;
  left_button_down_ = false;
  Touch touch = make_touch(event);
  core_->touchUp(touch.graphics, touch);
}

void EditorWidget::wheelEvent(QWheelEvent* event) {
  if (gl_state_ != Ready || !core_) return;
  // Only the sign counts below: a delta of -240 gives -2.0 and one zoom out, while a purely
  // horizontal scroll gives 0 and does not zoom.
  const float steps = static_cast<float>(event->angleDelta().y()) / 120.0f;
  const GPoint p = wheel_position(event->position(), pixel_ratio_, device_width_, device_height_);
  // One event is one step, however large its delta.
  if (steps < 0)
    core_->zoom_out_at(p.x, p.y);
  else if (steps > 0)
    core_->zoom_in_at(p.x, p.y);
}

bool EditorWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      handle_touch_event(static_cast<QTouchEvent*>(event));
      // Qt sends the updates and the end of a touch only to a widget that accepted its begin, so
      // the event is accepted even when handle_touch_event ignored it.
      event->accept();
      return true;
    case QEvent::TouchCancel:
      event->accept();
      return true;
    default:
      return QOpenGLWidget::event(event);
  }
}

void EditorWidget::handle_touch_event(QTouchEvent* event) {
  if (gl_state_ != Ready || !core_) return;
  for (const QTouchEvent::TouchPoint& point : event->touchPoints()) {
    // An event lists all fingers, including those at rest; only the ones that changed are passed
    // on.
    if (point.state() == Qt::TouchPointStationary) continue;
    Touch touch;
    touch.id = point.id();
    touch.view_position = view_position(point.pos(), pixel_ratio_, device_width_, device_height_, false);
    touch.graphics = context_->get_graphics().get();
    if (touch.graphics) touch.image_position = touch.graphics->map_display_to_image(touch.view_position);
    touch.time = widget_now_seconds();
    // Clears a slowdown that an earlier mouse drag with Alt may have left in the graphics.
    set_drag_factor(1.0);
    if (point.state() == Qt::TouchPointPressed)
      core_->touchDown(touch.graphics, touch);
    else if (point.state() == Qt::TouchPointMoved)
      core_->touchMove(touch.graphics, touch);
    else if (point.state() == Qt::TouchPointReleased)
      core_->touchUp(touch.graphics, touch);
  }
}

void EditorWidget::keyPressEvent(QKeyEvent* event) {
  if (gl_state_ != Ready || !core_) return;
  switch (event->key()) {
    case Qt::Key_Escape:
      core_->on_escape_key();
      break;
    case Qt::Key_Tab:
      core_->activate_next_element();
      break;
    case Qt::Key_Backtab:
      core_->activate_previous_element();
      break;
    case Qt::Key_Return:
      core_->confirm_active_element();
      break;
    case Qt::Key_Delete:
      core_->on_delete_key();
      break;
    case Qt::Key_Up:
      // The argument is the direction: 0 up, 1 down, 2 left, 3 right.
      core_->nudge_active_element(0);
      break;
    case Qt::Key_Down:
      core_->nudge_active_element(1);
      break;
    case Qt::Key_Left:
      core_->nudge_active_element(2);
      break;
    case Qt::Key_Right:
      core_->nudge_active_element(3);
      break;
    default:
      break;
  }
}

// Refusing the focus change makes Qt deliver Tab and Backtab to keyPressEvent, which steps through
// the elements with them; otherwise they would move the focus to another widget.
bool EditorWidget::focusNextPrevChild(bool) { return false; }
