/*
 * Draws the editor canvas through OpenGL with three small shader programs, for plain colours,
 * images and masks. renderFrame locks the document's render mutex, prepares the main view port,
 * runs tasks queued by other threads, lets the document draw itself, then draws it again for each
 * magnifier that has a place, clipped by the stencil buffer. The primitives share the active
 * program, matrix mode and current view port, so a program is activated before its vertices are
 * drawn. Other threads hand over buffer names and tasks under mutexes; the GL calls wait for the
 * drawing thread. initializeGL must have run in a current context before the first frame.
 */
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"

#include <sys/time.h>

#include <cmath>
#include <cstdio>

#include <QOpenGLContext>

#include "editcore/graphics/ClipperDrawData_OpenGLES2.h"
#include "editcore/graphics/DrawnDocument.h"
#include "editcore/graphics/VNError_OpenGL.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/MagnifierTarget.h"
#include "editcore/graphics/SharedShaderPrograms.h"

namespace {

// The same text compiles on desktop GL and on GL ES.
#define VN_SHADER_PREAMBLE "#define highp\n#define mediump\n#define lowp\n"

// The matrix has the last row 0 0 1, so z comes out as 1 with w 1: on the far clip plane, still
// inside the clip volume.
const char* const kColorVertexShader = VN_SHADER_PREAMBLE
    "attribute vec2 aPosition;\n"
    "attribute lowp vec4 aColor;\n"
    "uniform mat3 uMatrix;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  vColor = aColor;\n"
    "  gl_Position = vec4(uMatrix * vec3(aPosition, 1.0), 1.0);\n"
    "}\n";

// Premultiplied output.
const char* const kColorFragmentShader = VN_SHADER_PREAMBLE
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  float a = vColor.a;\n"
    "  gl_FragColor = vec4(a * vColor.r, a * vColor.g, a * vColor.b, a);\n"
    "}\n";

const char* const kTextureVertexShader = VN_SHADER_PREAMBLE
    "attribute vec2 aPosition;\n"
    "attribute vec2 aTexCoord;\n"
    "uniform mat3 uMatrix;\n"
    "varying vec2 vTexCoord;\n"
    "void main() {\n"
    "  vTexCoord = aTexCoord;\n"
    "  gl_Position = vec4(uMatrix * vec3(aPosition, 1.0), 1.0);\n"
    "}\n";

// Saturation towards grey, then contrast and brightness; opacity scales alpha
// only (straight alpha).
const char* const kImageFragmentShader = VN_SHADER_PREAMBLE
    "varying mediump vec2 vTexCoord;\n"
    "uniform sampler2D uTexture;\n"
    "uniform float brightness;\n"
    "uniform float contrast;\n"
    "uniform float opacity;\n"
    "uniform float saturation;\n"
    "void main() {\n"
    "  vec4 p = texture2D(uTexture, vTexCoord);\n"
    "  float grey = 0.2989 * p.r + 0.5870 * p.g + 0.1140 * p.b;\n"
    "  vec4 greyvec = vec4(grey, grey, grey, p.a);\n"
    "  p = saturation * p + (1.0 - saturation) * greyvec;\n"
    "  p = vec4(p.r * contrast + brightness, p.g * contrast + brightness, p.b * contrast + brightness,\n"
    "           p.a * opacity);\n"
    "  gl_FragColor = p;\n"
    "}\n";

const char* const kMaskFragmentShader = VN_SHADER_PREAMBLE
    "varying mediump vec2 vTexCoord;\n"
    "uniform sampler2D uTexture;\n"
    "uniform vec4 uColor;\n"
    "void main() {\n"
    "  float mask = texture2D(uTexture, vTexCoord).a;\n"
    "  gl_FragColor = mask * uColor;\n"
    "}\n";

#undef VN_SHADER_PREAMBLE

// One step is 4.5 degrees. Loops run from 0 to 80 inclusive, 81 points, so that the last point
// closes the outline on the first.
constexpr int kOutlineSteps = 80;
constexpr uint32_t kFrameShadow = 0xff202020u;
constexpr uint32_t kFrameHighlight = 0xffffffffu;
constexpr uint32_t kFrameRing = 0xffa0a0a0u;

// Splits the colour into red, green, blue, alpha order without premultiplying: 0xff666666 gives
// 0.4, 0.4, 0.4, 1.
void argb_to_floats(uint32_t argb, float out[4]) {
  out[0] = float((argb >> 16) & 0xff) / 255.0f;
  out[1] = float((argb >> 8) & 0xff) / 255.0f;
  out[2] = float(argb & 0xff) / 255.0f;
  out[3] = float((argb >> 24) & 0xff) / 255.0f;
}

const char* gl_error_name(GLenum code) {
  switch (code) {
    case GL_INVALID_ENUM: return "Invalid Enum";
    case GL_INVALID_VALUE: return "Invalid Value";
    case GL_INVALID_OPERATION: return "Invalid Operation";
    case GL_OUT_OF_MEMORY: return "Out of Memory";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "Invalid framebuffer operation";
    default: return "Unknown";
  }
}

// (q - p) of unit length; a zero vector stays zero.
GVector unit_direction(const GPoint& p, const GPoint& q) {
  const GVector v = q - p;
  const double l = std::hypot(v.x, v.y);
  return l == 0.0 ? v : v * (1.0 / l);
}

// A point of the magnifier outline, a square with rounded corners: arcs of
// radius r - 0.75 about (±0.75, ±0.75), reaching ±r on the axes.
GPoint magnifier_outline_point(double t, double r) {
  // A full turn wraps to 0. Left in the last quadrant it would take sy = -1 and the outline would
  // end at the wrong corner instead of its start.
  if (t >= 2 * M_PI) t -= 2 * M_PI;
  const double q = r - 0.75;
  double sx = 1, sy = 1;
  // The quadrant picks the corner whose arc t runs along. No points lie on the straight sides:
  // they are the jump from one arc's last point to the next arc's first. With r = 0.965, q is
  // 0.215, t = 0 gives (0.965, 0.75) and t = π/2 gives (-0.75, 0.965).
  if (t < M_PI / 2) {
    sx = 1, sy = 1;
  } else if (t < M_PI) {
    sx = -1, sy = 1;
  } else if (t < 3 * M_PI / 2) {
    sx = -1, sy = -1;
  } else {
    sx = 1, sy = -1;
  }
  return GPoint(std::cos(t) * q + 0.75 * sx, std::sin(t) * q + 0.75 * sy);
}

bool is_nan_point(const GPoint& p) { return std::isnan(p.x) || std::isnan(p.y); }

}  // namespace

EditCoreGraphics_OpenGLES2::EditCoreGraphics_OpenGLES2() = default;

EditCoreGraphics_OpenGLES2::~EditCoreGraphics_OpenGLES2() = default;

// A clock set in clock_ takes precedence. Otherwise this is the system's wall clock, which can
// jump either way when the system time is changed, so differences between two calls may be
// negative.
uint64_t EditCoreGraphics_OpenGLES2::getTimeMs() const {
  if (clock_) return clock_();
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return uint64_t(tv.tv_sec) * 1000u + uint64_t(tv.tv_usec) / 1000u;
}

// ------------------------------------------------------------ GL life

void EditCoreGraphics_OpenGLES2::initializeGL(bool force) {
  // A forced call fetches the function table and the programs again for the context that is
  // current now.
  if (glInitialized_ && !force) return;
  // Without a context the function table would stay unresolved.
  if (!QOpenGLContext::currentContext()) return;
  // Has to precede every other GL call here, including those link_program makes in the callback
  // below.
  initializeOpenGLFunctions();
  // Compiling costs each editor window tens of milliseconds under a software
  // renderer: contexts that share objects share the programs.
  const SharedShaderPrograms::Programs programs = SharedShaderPrograms::for_current_context([this] {
    SharedShaderPrograms::Programs made;
    // The order of the names sets the attribute locations: position is 0, colour or texture
    // coordinate is 1. The rest of the code uses these numbers directly.
    made.color = link_program(kColorVertexShader, kColorFragmentShader, {"aPosition", "aColor"});
    made.image = link_program(kTextureVertexShader, kImageFragmentShader, {"aPosition", "aTexCoord"});
    made.mask = link_program(kTextureVertexShader, kMaskFragmentShader, {"aPosition", "aTexCoord"});
    return made;
  });
  colorProgram_ = programs.color;
  // Looked up once: every layer of every draw data activates this program.
  colorMatrixLocation_ = colorProgram_ ? glGetUniformLocation(colorProgram_, "uMatrix") : -1;
  imageProgram_ = programs.image;
  maskProgram_ = programs.mask;
  activeProgram_ = kNoProgram;
  // Set even if a program failed to build and is 0. Frames then still run, and the users of the
  // programs guard against 0 with a matrix location of -1.
  glInitialized_ = true;
}

void EditCoreGraphics_OpenGLES2::release_gl_resources() {
  // Held for the whole walk: a render worker may be filling one of them.
  std::lock_guard<std::recursive_mutex> lock(resourceMutex_);
  // The registry must not lose entries while this loop walks it, so release_buffers may not
  // unregister its draw data. The mutex is recursive, so a call to delete_buffers_later from
  // inside the loop would not deadlock.
  for (ClipperDrawData_OpenGLES2* data : drawDataRegistry_) data->release_buffers();
}

// ------------------------------------------------------------ programs

GLuint EditCoreGraphics_OpenGLES2::compile_shader(const char* source, GLenum type) {
  // Returns 0 both when no shader could be created and when compiling fails, so link_program has a
  // single value to test.
  const GLuint shader = glCreateShader(type);
  if (shader == 0) return 0;
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    // Read and dropped: a broken shader only means nothing is drawn.
    char log[1000];
    GLsizei length = 0;
    glGetShaderInfoLog(shader, sizeof log, &length, log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint EditCoreGraphics_OpenGLES2::link_program(const char* vertexSource, const char* fragmentSource,
                                                std::initializer_list<const char*> attributes) {
  const GLuint vs = compile_shader(vertexSource, GL_VERTEX_SHADER);
  const GLuint fs = compile_shader(fragmentSource, GL_FRAGMENT_SHADER);
  const GLuint program = (vs && fs) ? glCreateProgram() : 0;
  // One of the shaders may have compiled although the other failed, so each is deleted on its own.
  if (program == 0) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  GLuint location = 0;
  for (const char* name : attributes) {
    if (location >= 4) break;
    // Bindings take effect at link time only, so they must come before glLinkProgram.
    glBindAttribLocation(program, location++, name);
  }
  glLinkProgram(program);
  // Attached shaders live as long as the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Activates the program on every call, without looking at activeProgram_, so it also restores the
// matrix and the attribute arrays after other drawing code changed them.
void EditCoreGraphics_OpenGLES2::use_color_program() {
  activeProgram_ = kColorProgram;
  glUseProgram(colorProgram_);
  // Uniforms go to the program in use, and set_matrix_mode writes to matrixLocation_. Both must
  // therefore be switched before the matrix is uploaded.
  matrixLocation_ = colorMatrixLocation_;
  set_matrix_mode(matrixMode_);
  glEnableVertexAttribArray(0);
  // With its array off, attribute 1 reads the one constant value that set_color stores, so a whole
  // primitive has one colour.
  glDisableVertexAttribArray(1);
  report_gl_error();
}

// The matrix and the four processing values are uploaded on each call, even when the program is
// already active. Saturation 1, brightness 0, contrast 1 and opacity 1 leave a texel unchanged.
void EditCoreGraphics_OpenGLES2::use_image_program(const AffineTransform* extra, float saturation,
                                                   float brightness, float contrast, float opacity) {
  if (activeProgram_ != kImageProgram) glUseProgram(imageProgram_);
  // Asking program 0 for a uniform raises a GL error. The location -1 makes set_matrix_mode
  // remember the mode but upload nothing.
  const bool linked = imageProgram_ != 0;
  matrixLocation_ = linked ? glGetUniformLocation(imageProgram_, "uMatrix") : -1;
  set_matrix_mode(matrixMode_, extra);
  if (linked) {
    // The sampler reads texture unit 0, so the caller's texture must be bound there.
    glUniform1i(glGetUniformLocation(imageProgram_, "uTexture"), 0);
    glUniform1f(glGetUniformLocation(imageProgram_, "brightness"), brightness);
    glUniform1f(glGetUniformLocation(imageProgram_, "contrast"), contrast);
    glUniform1f(glGetUniformLocation(imageProgram_, "opacity"), opacity);
    glUniform1f(glGetUniformLocation(imageProgram_, "saturation"), saturation);
  }
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  // With an extra transform the uploaded matrix is not the plain one of the current mode, so the
  // program is not recorded as active.
  activeProgram_ = extra ? kNoProgram : kImageProgram;
  report_gl_error();
}

void EditCoreGraphics_OpenGLES2::use_mask_program() {
  // Returns without touching any GL state when the mask program is recorded as active. Code that
  // binds another program or switches attribute arrays must therefore change activeProgram_, or
  // mask drawing would run with the wrong state.
  if (activeProgram_ == kMaskProgram) return;
  activeProgram_ = kMaskProgram;
  glUseProgram(maskProgram_);
  matrixLocation_ = maskProgram_ ? glGetUniformLocation(maskProgram_, "uMatrix") : -1;
  set_matrix_mode(matrixMode_);
  if (maskProgram_) glUniform1i(glGetUniformLocation(maskProgram_, "uTexture"), 0);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  report_gl_error();
}

// The mode is kept even when the active program has no matrix location; the next program activated
// uploads it. The extra transform counts in view mode only and is not remembered.
void EditCoreGraphics_OpenGLES2::set_matrix_mode(int32_t mode, const AffineTransform* extra) {
  matrixMode_ = mode;
  if (matrixLocation_ == -1) return;
  if (mode == kViewMatrix)
    upload_view_matrix(extra);
  else if (mode == kUnitMatrix)
    upload_unit_matrix();
}

// Maps image coordinates to pixels from the view centre, then to clip space. In an 800 x 600 view
// x runs from -400 to 400 and y from -300 to 300. Without a current view port the main one is
// used.
AffineTransform EditCoreGraphics_OpenGLES2::view_matrix() const {
  const ViewPort& vp = currentViewPort_ ? *currentViewPort_ : viewPort_;
  const double w = vp.width, h = vp.height;
  return AffineTransform::ortho(-w / 2, w / 2, h / 2, -h / 2) * vp.viewTransform;
}

// The matrix of the current mode, without any extra transform passed to set_matrix_mode.
AffineTransform EditCoreGraphics_OpenGLES2::image_matrix() const {
  return matrixMode_ == kUnitMatrix ? AffineTransform::ortho(-1, 1, 1, -1) : view_matrix();
}

void EditCoreGraphics_OpenGLES2::upload_view_matrix(const AffineTransform* extra) {
  AffineTransform m = view_matrix();
  // The right-hand factor acts first: extra is applied to the points before the view transform.
  if (extra) m = m * *extra;
  upload_matrix(m);
}

void EditCoreGraphics_OpenGLES2::upload_unit_matrix() { upload_matrix(AffineTransform::ortho(-1, 1, 1, -1)); }

void EditCoreGraphics_OpenGLES2::upload_matrix(const AffineTransform& m) {
  // GL takes the matrix column by column, and GL ES 2 does not accept the transpose flag. The
  // columns (a, c, 0), (b, d, 0), (tx, ty, 1) give x' = a x + b y + tx and y' = c x + d y + ty.
  const GLfloat columns[9] = {GLfloat(m.a), GLfloat(m.c), 0.0f, GLfloat(m.b), GLfloat(m.d), 0.0f,
                              GLfloat(m.tx), GLfloat(m.ty), 1.0f};
  glUniformMatrix3fv(matrixLocation_, 1, GL_FALSE, columns);
  report_gl_error();
}

// Stores a constant value for attribute 1, which applies to the draw calls that follow while that
// attribute's array is off. The colour stays straight here; the colour shader premultiplies it.
void EditCoreGraphics_OpenGLES2::set_color(uint32_t argb) {
  GLfloat rgba[4];
  argb_to_floats(argb, rgba);
  glVertexAttrib4fv(1, rgba);
}

// Returns null when there is no error, else an error named after the first code. Further codes are
// dropped, so that the next check does not report old errors.
VNErrorPtr EditCoreGraphics_OpenGLES2::check_gl_error() {
  const GLenum code = glGetError();
  if (code == GL_NO_ERROR) return {};
  auto error = std::make_shared<VNError_OpenGL>(gl_error_name(code));
  // Drain the queue; bounded, as a lost context may report without end.
  for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
  }
  return error;
}

// GL keeps an error until it is asked for, so a line printed here may stem from any GL call since
// the previous check, not just the last one.
void EditCoreGraphics_OpenGLES2::report_gl_error() {
  if (VNErrorPtr error = check_gl_error()) {
    const std::string line = error->get_message() + "\n";
    std::fputs(line.c_str(), stderr);
  }
}

// ------------------------------------------------------------ other threads

void EditCoreGraphics_OpenGLES2::delete_buffers_later(const std::vector<GLuint>& buffers) {
  // Makes no GL call, so threads without a context can use it. The names are deleted at the start
  // of the next frame.
  std::lock_guard<std::recursive_mutex> lock(resourceMutex_);
  buffersToDelete_.insert(buffersToDelete_.end(), buffers.begin(), buffers.end());
}

// Needs the context current. The lock is held through the deletion, so a name added meanwhile by
// another thread is not cleared from the list undeleted.
void EditCoreGraphics_OpenGLES2::flush_deleted_buffers() {
  std::lock_guard<std::recursive_mutex> lock(resourceMutex_);
  if (buffersToDelete_.empty()) return;
  glDeleteBuffers(GLsizei(buffersToDelete_.size()), buffersToDelete_.data());
  report_gl_error();
  buffersToDelete_.clear();
}

// May be called from any thread. The task runs in the next frame that beginFrame lets through, so
// it waits while the view has no size, and whatever it captured must live until then.
void EditCoreGraphics_OpenGLES2::post_gl_task(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(glTaskMutex_);
  glTasks_.push_back(std::move(task));
}

void EditCoreGraphics_OpenGLES2::run_gl_tasks() {
  // Taken out under the lock and run without it, so that a task can post
  // another one (it runs at the next frame).
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(glTaskMutex_);
    tasks.swap(glTasks_);
  }
  // Tasks run in the order they were posted. An empty std::function is skipped, as calling it
  // would throw.
  for (auto& task : tasks)
    if (task) task();
}

// The registry holds bare pointers and keeps nothing alive. Draw data must be unregistered before
// it is destroyed, or release_gl_resources would use a dangling pointer.
void EditCoreGraphics_OpenGLES2::register_draw_data(ClipperDrawData_OpenGLES2* data) {
  std::lock_guard<std::recursive_mutex> lock(resourceMutex_);
  drawDataRegistry_.insert(data);
}

void EditCoreGraphics_OpenGLES2::unregister_draw_data(ClipperDrawData_OpenGLES2* data) {
  std::lock_guard<std::recursive_mutex> lock(resourceMutex_);
  drawDataRegistry_.erase(data);
}

size_t EditCoreGraphics_OpenGLES2::pending_buffer_deletions() {
  std::lock_guard<std::recursive_mutex> lock(resourceMutex_);
  return buffersToDelete_.size();
}

size_t EditCoreGraphics_OpenGLES2::registered_draw_data() {
  std::lock_guard<std::recursive_mutex> lock(resourceMutex_);
  return drawDataRegistry_.size();
}

std::shared_ptr<ClipperDrawData> EditCoreGraphics_OpenGLES2::createPolygonDrawData() {
  // std::bad_weak_ptr when this renderer is not owned by a shared pointer.
  auto self = std::static_pointer_cast<EditCoreGraphics_OpenGLES2>(shared_from_this());
  // The flag comes from interactive_ as it stands now, so set_interactive has to be called before
  // draw data is created.
  auto data = std::make_shared<ClipperDrawData_OpenGLES2>(std::move(self), !interactive_);
  register_draw_data(data.get());
  return data;
}

// Leaves the buffer bound, which is why set_positions unbinds before it passes client memory. An
// empty result means success. Errors still pending from earlier GL calls are collected too, and a
// bufferFillError_ that is set comes first in the list.
std::vector<GLenum> EditCoreGraphics_OpenGLES2::fill_array_buffer(GLuint buffer, const std::vector<float>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  std::vector<GLenum> errors;
  if (bufferFillError_ != GL_NO_ERROR) errors.push_back(bufferFillError_);
  // Bounded, as a lost context may report without end.
  for (int i = 0; i < 64; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    errors.push_back(error);
  }
  return errors;
}

// ------------------------------------------------------------ frames

bool EditCoreGraphics_OpenGLES2::beginFrame() {
  if (!glInitialized_) return false;
  // Done before the size check, so buffers are freed even while the view is too small to draw.
  flush_deleted_buffers();
  currentViewPort_ = &viewPort_;
  // Other code may have bound a different program since the last frame, so the record is dropped
  // and the next activation binds anew.
  activeProgram_ = kNoProgram;
  // Unknown (-1), empty or half-negative views draw nothing.
  if (!viewPort_.has_drawable_size()) return false;
  // The negative origin lets a framebuffer show a part of a larger view: with an origin of (256,
  // 0) the view's column 256 lands on framebuffer column 0.
  glViewport(-framebufferOriginX_, -framebufferOriginY_, GLsizei(viewPort_.width), GLsizei(viewPort_.height));
  report_gl_error();
  return true;
}

uint32_t EditCoreGraphics_OpenGLES2::frame_clear_color() const {
  // The background's colour wins over the default and is made opaque: 0x00336699 becomes
  // 0xff336699.
  if (background_ && background_->has_clear_color()) return 0xff000000u | background_->get_clear_color();
  return defaultBackgroundColor_;
}

void EditCoreGraphics_OpenGLES2::drawBackground() {
  if (background_) background_->draw(this);
}

int32_t EditCoreGraphics_OpenGLES2::renderFrame() {
  DrawnDocument* document = editCore_;
  if (!document) return 0;
  // Held for the whole frame, magnifiers included.
  std::lock_guard<std::mutex> render_lock(document->get_render_mutex());
  if (!beginFrame()) return 0;
  // Tasks run with the render mutex held. It is a plain std::mutex, so a task must not lock it
  // again.
  run_gl_tasks();
  clear(frame_clear_color());
  set_matrix_mode(kViewMatrix);
  const uint64_t pass = (uint64_t(passMagnifierId_) << 32) | drawFlags_;
  const int32_t result = document->draw_frame(*this, pass);

  // Places are copied each frame, so a magnifier follows when it is given another corner. Sizes
  // are cut to whole pixels, 213.3 to 213. A magnifier without a place is neither updated nor
  // drawn.
  for (Magnifier& m : magnifiers_) {
    if (!m.placement) continue;
    m.viewPort.originX = m.placement->x;
    m.viewPort.originY = m.placement->y;
    m.viewPort.width = std::trunc(m.placement->width);
    m.viewPort.height = std::trunc(m.placement->height);
  }
  {
    // The magnifiers ask elements and interactions for their points, so the main mutex is held as
    // well. It is taken after the render mutex; code that needs both must keep this order to avoid
    // a deadlock.
    std::lock_guard<std::recursive_mutex> main_lock(document->get_main_mutex());
    glEnable(GL_STENCIL_TEST);
    for (Magnifier& m : magnifiers_)
      if (m.is_open() && m.placement && m.viewPort.has_drawable_size()) draw_magnifier(m);
  }
  glDisable(GL_STENCIL_TEST);
  // The result returned is that of the main pass; what the magnifier passes return is ignored.
  currentViewPort_ = &viewPort_;
  return result;
}

void EditCoreGraphics_OpenGLES2::draw_magnifier(Magnifier& m) {
  // From here view_matrix works with the magnifier's size and transform instead of the main
  // view's.
  currentViewPort_ = &m.viewPort;
  // The zoom is relative to the main view as displayed: at display scale 1.5 and zoom 2 one image
  // unit covers 3 pixels.
  const double scale = float(viewPort_.getDisplayScale() * m.zoom);
  const double angle = float(viewPort_.viewTransform.rotation_angle());

  GPoint target;
  // An element takes precedence over an interaction when both are set.
  if (m.ownerElement)
    target = m.ownerElement->get_magnifier_center(m.pointIndex);
  else if (m.ownerInteraction)
    target = m.ownerInteraction->get_magnifier_center(m.pointIndex);
  // When the point is not known the magnifier stays on the last one it showed, instead of putting
  // NaN into the transform.
  if (is_nan_point(target))
    target = m.lastPoint;
  else
    m.lastPoint = target;

  // The target moves to the origin, which is the centre of the magnifier, and is turned and scaled
  // about it. With target (10, 20), scale 3 and no rotation, image point (11, 20) lands 3 pixels
  // from the centre.
  const AffineTransform to_centre = AffineTransform::translation(-target.x, -target.y);
  const AffineTransform t = angle == 0.0
                                ? AffineTransform::scaling(scale) * to_centre
                                : AffineTransform::scaling(scale) * AffineTransform::rotation(angle) * to_centre;
  m.viewPort.setInteractionTransform(t);
  glViewport(GLint(m.viewPort.originX), GLint(m.viewPort.originY), GLsizei(m.viewPort.width),
             GLsizei(m.viewPort.height));
  report_gl_error();

  // The order matters: the background writes the stencil shape that clips the document and leaves
  // the unit matrix set, so the view matrix must be restored before the document draws. The frame
  // comes last, on top.
  draw_magnifier_background();
  set_matrix_mode(kViewMatrix);
  // The id fills the upper 32 bits and the flags the lower: id 3 with no draw flags gives
  // 0x0000000300000002.
  const uint64_t pass = (uint64_t(uint32_t(m.id)) << 32) | drawFlags_ | kPassMagnifier;
  editCore_->draw_frame(*this, pass);
  draw_magnifier_frame();
}

void EditCoreGraphics_OpenGLES2::draw_magnifier_background() {
  // In unit coordinates -1 to 1 spans the magnifier's view port, so the shape scales with its
  // size.
  set_matrix_mode(kUnitMatrix);
  use_color_program();
  // The frame's own clear colour, opaque: the disc hides what lies below it.
  set_color(frame_clear_color());
  // The centre followed by 81 outline points, 82 vertices in all.
  std::vector<GLfloat> fan;
  fan.reserve(2 * (kOutlineSteps + 2));
  fan.push_back(0.0f);
  fan.push_back(0.0f);
  for (int k = 0; k <= kOutlineSteps; ++k) {
    const GPoint p = magnifier_outline_point(k * 2 * M_PI / kOutlineSteps, 0.965);
    fan.push_back(GLfloat(p.x));
    fan.push_back(GLfloat(p.y));
  }
  // glClear obeys the stencil mask, which the previous magnifier left at 0, so it must be opened
  // first. The clear is not limited to the view port and removes the previous magnifier's shape
  // too.
  glStencilMask(255);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glStencilFunc(GL_ALWAYS, 1, 255);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  set_positions(fan.data(), 2);
  glDrawArrays(GL_TRIANGLE_FAN, 0, GLsizei(fan.size() / 2));
  // Everything drawn until the frame ring is clipped to the shape.
  glStencilFunc(GL_EQUAL, 1, 255);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  // Nothing drawn after this can change the shape, even under another stencil operation.
  glStencilMask(0);
}

void EditCoreGraphics_OpenGLES2::draw_magnifier_frame() {
  set_matrix_mode(kUnitMatrix);
  use_color_program();
  // The ring spans 0.95 to 0.98 while the stencilled shape ends at 0.965. With the test still on,
  // the outer half of the ring would be cut off.
  glStencilFunc(GL_ALWAYS, 1, 255);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  struct Ring {
    double offset;
    uint32_t colour;
  };
  // Shadow to the lower right, highlight to the upper left, then the ring.
  for (const Ring ring : {Ring{0.01, kFrameShadow}, Ring{-0.01, kFrameHighlight}, Ring{0.0, kFrameRing}}) {
    // Outer and inner points alternate, 81 pairs, which a triangle strip joins into a closed band.
    // The last ring covers the first two except for slivers along the edges.
    std::vector<GLfloat> strip;
    strip.reserve(4 * (kOutlineSteps + 1));
    for (int k = 0; k <= kOutlineSteps; ++k) {
      const double t = k * 2 * M_PI / kOutlineSteps;
      for (double r : {0.98, 0.95}) {
        const GPoint p = magnifier_outline_point(t, r);
        strip.push_back(GLfloat(p.x + ring.offset));
        strip.push_back(GLfloat(p.y + ring.offset));
      }
    }
    set_color(ring.colour);
    set_positions(strip.data(), 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(strip.size() / 2));
  }
  glDisable(GL_BLEND);
}

// ------------------------------------------------------------ primitives

void EditCoreGraphics_OpenGLES2::set_positions(const float* data, int components) {
  // Client-side arrays: no buffer may be bound.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // GL reads this memory at the draw call, not here, so the data must stay alive and in place
  // until then.
  glVertexAttribPointer(0, components, GL_FLOAT, GL_FALSE, 0, data);
}

void EditCoreGraphics_OpenGLES2::clear(uint32_t argb) {
  GLfloat rgba[4];
  argb_to_floats(argb, rgba);
  // Clears the colour only, over the whole framebuffer whatever the view port is. The stencil is
  // left to the magnifiers.
  glClearColor(rgba[0], rgba[1], rgba[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

bool EditCoreGraphics_OpenGLES2::copy_into_framebuffer(const uint8_t* pixels, int32_t width, int32_t height) {
  // The pixels must hold width * height * 4 bytes, in RGBA order without row padding.
  if (!glInitialized_ || !imageProgram_ || !pixels || width <= 0 || height <= 0) return false;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Nearest texels: each pixel centre lies well inside its own texel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // GL ES 2 needs clamping, and a filter without mipmaps, for textures whose sides are not powers
  // of two; otherwise they sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The image program with neutral processing passes a texel on unchanged;
  // its matrix here maps the corners straight to clip space.
  use_image_program(nullptr, 1.0f, 0.0f, 1.0f, 1.0f);
  // Must come after use_image_program, which uploads the matrix of the current mode.
  upload_matrix(AffineTransform());
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glViewport(0, 0, width, height);
  // With blending off the pixels replace what is there, alpha included.
  glDisable(GL_BLEND);
  // Texture row 0 (the first row given) on framebuffer row 0.
  static const GLfloat kCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  static const GLfloat kTexels[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexels);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
  // The next use of the image program uploads its matrix again.
  activeProgram_ = kNoProgram;
  return check_gl_error() == nullptr;
}

void EditCoreGraphics_OpenGLES2::drawLineSegments(const std::vector<GPoint>& points, uint32_t argb) {
  use_color_program();
  set_color(argb);
  glLineWidth(1.0f);
  // Pairs share no points: five points give the segments 0-1 and 2-3, and the fifth is left out.
  const size_t pairs = points.size() / 2;
  if (pairs == 0) return;
  std::vector<GLfloat> xy;
  xy.reserve(4 * pairs);
  for (size_t i = 0; i < 2 * pairs; ++i) {
    xy.push_back(GLfloat(points[i].x));
    xy.push_back(GLfloat(points[i].y));
  }
  glEnable(GL_BLEND);
  // Matches the premultiplied output of the colour shader.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  set_positions(xy.data(), 2);
  for (size_t i = 0; i < pairs; ++i) glDrawArrays(GL_LINE_STRIP, GLint(2 * i), 2);
  glDisable(GL_BLEND);
}

void EditCoreGraphics_OpenGLES2::drawPolyline(const std::vector<GPoint>& points, bool closed, uint32_t argb) {
  use_color_program();
  set_color(argb);
  glLineWidth(1.0f);
  if (points.empty()) return;
  std::vector<GLfloat> xyz;
  xyz.reserve(3 * (points.size() + 1));
  auto add = [&xyz](const GPoint& p) {
    xyz.push_back(GLfloat(p.x));
    xyz.push_back(GLfloat(p.y));
    xyz.push_back(0.0f);
  };
  for (const GPoint& p : points) add(p);
  // Repeating the first point closes the strip, so the vertex count is one more than the point
  // count.
  if (closed) add(points.front());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  set_positions(xyz.data(), 3);
  glDrawArrays(GL_LINE_STRIP, 0, GLsizei(xyz.size() / 3));
  glDisable(GL_BLEND);
}

void EditCoreGraphics_OpenGLES2::drawDashedLine(uint32_t argbA, uint32_t argbB, const GPoint& p,
                                                const GPoint& q) {
  use_color_program();
  glLineWidth(1.0f);
  const GVector u = unit_direction(p, q);
  constexpr int kVertices = 200;
  std::vector<GLfloat> xyz;
  xyz.reserve(3 * kVertices);
  // Vertices lie every 10 units from -1000 to 990 along the direction, with p at index 100. When p
  // equals q the direction is zero, all vertices coincide and no line appears.
  for (int i = -kVertices / 2; i < kVertices / 2; ++i) {
    const GPoint v = p + u * (10.0 * i);
    xyz.push_back(GLfloat(v.x));
    xyz.push_back(GLfloat(v.y));
    xyz.push_back(0.0f);
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  set_positions(xyz.data(), 3);
  set_color(argbA);
  glDrawArrays(GL_LINES, 0, kVertices);
  set_color(argbB);
  // Starting one vertex later fills the gaps: a covers -1000 to -990 and b covers -990 to -980.
  // The 199 vertices give 99 dashes, as GL ignores the odd one. The dash from p towards q has
  // colour a.
  glDrawArrays(GL_LINES, 1, kVertices - 1);
  glDisable(GL_BLEND);
}

void EditCoreGraphics_OpenGLES2::drawThickLine(uint32_t argb, int32_t cap, const GPoint& p, const GPoint& q,
                                               double width) {
  use_color_program();
  set_color(argb);
  const GVector u = unit_direction(p, q);
  const GVector n = GVector(u.y, -u.x) * (width / 2);
  const GVector e = cap == 1 ? u * (width / 2) : GVector(0, 0);
  // The corners go round the quad, as the fan needs. From (0, 0) to (10, 0) with width 4 and cap 1
  // they are (-2, -2), (12, -2), (12, 2), (-2, 2). When p equals q all four fall on p and nothing
  // is filled, even with a cap.
  const GPoint corners[4] = {p + n - e, q + n + e, q - n + e, p - n - e};
  GLfloat xy[8];
  for (int i = 0; i < 4; ++i) {
    xy[2 * i] = GLfloat(corners[i].x);
    xy[2 * i + 1] = GLfloat(corners[i].y);
  }
  set_positions(xy, 2);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}
