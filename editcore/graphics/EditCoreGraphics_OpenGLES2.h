#pragma once
// The OpenGL ES 2 renderer of the drawing interface. Draws with the ES 2
// subset of Qt's QOpenGLFunctions on whatever context is current: the
// editor widget's on the GUI thread or an off-screen one on a rendering
// thread. Other threads never call GL here: they queue buffer deletions
// and post tasks, both run at the start of the next frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <QOpenGLFunctions>

#include "base/core/VNError.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/text/GlyphTextureHost.h"
#include "editcore/graphics/textures/TextureRenderer.h"

class ClipperDrawData_OpenGLES2;
class GLBackgroundImage;
struct GLTextureTile;

class EditCoreGraphics_OpenGLES2 : public EditCoreGraphics,
                                   public QOpenGLFunctions,
                                   public TextureRenderer,
                                   public GlyphTextureHost {
 public:
  // Values of activeProgram.
  enum ActiveProgram : int32_t { kNoProgram = 0, kColorProgram = 1, kImageProgram = 2, kMaskProgram = 3 };
  // Values of matrixMode.
  enum MatrixMode : int32_t { kUnitMatrix = 1, kViewMatrix = 2 };

  EditCoreGraphics_OpenGLES2();
  ~EditCoreGraphics_OpenGLES2() override;

  // ------------------------------------------------------------ the interface
  bool isInitialized() const override { return glInitialized_; }
  std::shared_ptr<FontManager> getFontManager() override { return fontManager_; }
  uint64_t getTimeMs() const override;
  void setViewRect(const BoundingBox& rect) override { viewRect_ = rect; }
  BoundingBox getViewRect() const override { return viewRect_; }
  int32_t renderFrame() override;
  bool beginFrame() override;
  void drawBackground() override;
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override;
  void clear(uint32_t argb) override;
  void drawLineSegments(const std::vector<GPoint>& points, uint32_t argb) override;
  void drawPolyline(const std::vector<GPoint>& points, bool closed, uint32_t argb) override;
  void drawDashedLine(uint32_t argbA, uint32_t argbB, const GPoint& p, const GPoint& q) override;
  void drawThickLine(uint32_t argb, int32_t cap, const GPoint& p, const GPoint& q, double width) override;
  void reserved_1() override {}
  void reserved_2() override {}
  std::pair<double, double> reserved_3() override { return {0.0, 0.0}; }
  void drawGrabHandle(int32_t flag, double x, double y, double radiusMM) override;
  void drawMarker(double x, double y, double sizeMM, double dx, double dy) override;
  void drawRotateHandle(double x, double y, double angle, double openAngle, double radius, double lineWidth,
                        double tipWidth, double tipLength) override;
  void drawMotionHandle(double x, double y, double armLength, double lineWidth, double tipWidth,
                        double tipLength) override;
  void drawDirectionHandle(double x, double y, double dx, double dy, double arrowLength, double lineWidth,
                           double tipWidth, double tipLength) override;
  // Red, outlined, centred on x = 0 and ending 50 units above the bottom of
  // the background's content area; nothing without a background or fonts.
  void drawCenteredText(const char* text) override;
  // Light yellow, outlined, right-aligned 20 units inside the lower right
  // corner of the document's content area; nothing without fonts.
  void drawCaption(const char* text) override;
  // Laid out with the shaping text layout (any mix of directions), in
  // opaque black without outline, in view coordinates over whatever the
  // frame left; nothing before initializeGL or without fonts.
  void draw_text_overlay(const std::string& text) override;

  // ------------------------------------------------------------ GL life
  // With a current context: resolves the GL functions and builds the three
  // programs, unless that was done already and force is false. Without a
  // current context nothing happens and frames stay skipped.
  void initializeGL(bool force);
  // Forgets the GL state (the context went away); the next initializeGL builds it again.
  void reset_gl_state() { glInitialized_ = false; }
  // Queues the GL buffers of every registered polygon draw data for
  // deletion and marks their layers for a new upload; they keep their
  // triangles. Any thread: it only takes the resource mutex.
  void release_gl_resources();

  // ------------------------------------------------------------ programs
  // Compiles one shader; 0 when it does not compile.
  GLuint compile_shader(const char* source, GLenum type);
  // Links a program with the attribute names bound to locations 0, 1, ...
  // in order (at most four); 0 when a shader or the link fails.
  GLuint link_program(const char* vertexSource, const char* fragmentSource,
                      std::initializer_list<const char*> attributes);
  // Activates the colour program (constant colour in attribute 1).
  void use_color_program();
  // Activates the image program with the colour processing of the picture;
  // extra, when given, is applied before the view transform.
  void use_image_program(const AffineTransform* extra, float saturation, float brightness, float contrast,
                         float opacity);
  // Activates the mask program (alpha texture times uColor).
  void use_mask_program();
  // Chooses unit or view coordinates and uploads the matrix to the active program.
  void set_matrix_mode(int32_t mode, const AffineTransform* extra = nullptr);
  // Sets the constant colour of attribute 1 from an ARGB word.
  void set_color(uint32_t argb);
  // The pending GL error as a VNError_OpenGL (the queue is drained), or empty.
  VNErrorPtr check_gl_error();
  // Prints a pending GL error's message and a line feed to standard error.
  void report_gl_error();

  // ------------------------------------------------------------ other threads
  // Queues GL buffer names for deletion at the next frame; any thread.
  void delete_buffers_later(const std::vector<GLuint>& buffers);
  // Runs the function at the start of the next frame with the context
  // current; any thread. A task may post further tasks: they run a frame later.
  void post_gl_task(std::function<void()> task);
  // Keeps track of a live polygon draw data object of this renderer; any thread.
  void register_draw_data(ClipperDrawData_OpenGLES2* data);
  void unregister_draw_data(ClipperDrawData_OpenGLES2* data);
  // Guards the draw data registry, the buffer deletion queue and the layers
  // of the draw data against the release of all buffers.
  std::recursive_mutex& get_resource_mutex() { return resourceMutex_; }
  // Buffer names waiting for the next frame to be deleted.
  size_t pending_buffer_deletions();
  // The number of live polygon draw data objects.
  size_t registered_draw_data();

  // ------------------------------------------------------------ polygon draw data
  // Binds buffer to GL_ARRAY_BUFFER and fills it with data (GL_STATIC_DRAW);
  // the GL errors raised, drained. GL thread.
  std::vector<GLenum> fill_array_buffer(GLuint buffer, const std::vector<float>& data);
  // Tests: an error that every buffer fill reports as well (GL_NO_ERROR: none).
  void set_buffer_fill_error(GLenum error) { bufferFillError_ = error; }
  // Points attribute 0 at client-side floats with that many components per
  // vertex; no buffer stays bound.
  void set_positions(const float* data, int components);
  // Draws the closed polygon (image points) with a pulsing translucent
  // white inside and dashes alternating black and white that move along it,
  // dashes periods a round.
  void draw_animated_outline(const std::vector<GPoint>& polygon, int dashes);

  // ------------------------------------------------------------ time
  // Replaces the wall clock of getTimeMs (tests); an empty function restores it.
  void set_clock(std::function<uint64_t()> clock) { clock_ = std::move(clock); }

  // ------------------------------------------------------------ textures
  // A new handle without tiles bound to this renderer; no GL work yet. The
  // renderer must be owned by a shared pointer (std::bad_weak_ptr otherwise).
  std::shared_ptr<GLTextureHandle> create_texture_handle(std::shared_ptr<TextureGenerator> generator) override;
  // Draws the handle's tiles centred on (x, y), width x height in drawing
  // coordinates, turned by angle radians, optionally mirrored left to right,
  // through the image program. Makes and uploads the tiles at the first draw
  // with an image, again when the generator's size changed, and uploads when
  // it has a new image; draws nothing while there are no tiles.
  void draw_texture(GLTextureHandle& handle, bool mirror, double x, double y, float width, float height, float angle,
                    float saturation, float brightness, float contrast, float opacity) override;
  // Lays out the handle's grid for the generator's size in tiles of
  // GL_MAX_TEXTURE_SIZE (or the cap) and makes their textures. Always empty.
  VNErrorPtr create_texture_tiles(GLTextureHandle& handle);
  // Uploads every tile from the generator, each with its mipmaps (built from
  // the uploaded pixels, or by GL when the generator uploads otherwise). Always empty.
  VNErrorPtr upload_texture_tiles(GLTextureHandle& handle);
  // Lays out the handle's grid over the tiles its generator's pixels were
  // uploaded into before the first draw (the early texture uploader's),
  // and ends the upload; false when there are none for this renderer.
  bool adopt_uploaded_tiles(GLTextureHandle& handle);
  // The upload of a generator whose rows arrive while it decodes: each band
  // goes into the tiles it crosses and on into their mipmap levels.
  void upload_streamed_tiles(GLTextureHandle& handle);
  // Rows y.. of level 0 of the bound texture, width pixels each, from first
  // with rows stride bytes apart.
  void upload_texture_rows(const uint8_t* first, int64_t stride, uint32_t format, int32_t y, int32_t width,
                           int32_t rows);
  void delete_texture_tiles(GLTextureHandle& handle) override;
  // Tight rectangles in one call; strided ones through GL_UNPACK_ROW_LENGTH
  // where the context has it (desktop GL, GL ES 3), else row by row.
  void upload_texture_image(const uint8_t* data, int32_t stride, uint32_t format, int32_t x, int32_t y, int32_t width,
                            int32_t height) override;
  // During a tile upload, the smaller levels of the level just uploaded
  // (rows stride bytes apart from first) built from its pixels; else nothing.
  void upload_mipmap_levels(const uint8_t* first, int32_t stride, uint32_t format, int32_t width, int32_t height);
  // Gives a tile that keeps its far levels apart its half-size level and the
  // rest through GL, and lets the quarter texture go; nothing without one.
  void make_half_level(GLTextureTile& tile);
  // Deletes a tile's quarter texture before its own texture takes every level again.
  void drop_quarter(GLTextureTile& tile);
  // The map from drawing coordinates to clip space that the image program uses now.
  AffineTransform image_matrix() const;
  // Texels per device pixel from which a tile draws from its quarter texture.
  static constexpr double kQuarterFrom = 4.0;
  // Rows y.. of a smaller level of the bound texture, allocating the level at its first rows.
  void upload_level_rows(uint32_t format, int level, int32_t width, int32_t height, int32_t y, int32_t rows,
                         const uint8_t* pixels);
  // Draws a single-channel mask (the texture's alpha) as a quad in a colour
  // (r, g, b, a in 0..1): from the point (x, y) along the unit direction
  // (dx, dy), left and width along it, top and height against its upward
  // normal (dy, -dx), texture row 0 at the top.
  void draw_mask_quad(uint32_t texture, float left, float top, float width, float height, double x, double y,
                      double dx, double dy, float r, float g, float b, float a);
  // ------------------------------------------------------------ glyphs
  // The view's device pixels per drawing unit.
  double glyph_display_scale() override { return getDisplayScale(); }
  // A GL_ALPHA texture of the bitmap, linear and edge-clamped, without
  // mipmaps (the glyph pyramid is the mipmap); 0 before initializeGL.
  uint32_t upload_glyph_texture(int width, int height, const unsigned char* alpha) override;
  // Deletes at once with a current context, else at the next frame.
  void delete_glyph_texture(uint32_t name) override;
  // draw_mask_quad of the glyph texture.
  void draw_glyph_quad(uint32_t texture, float left, float top, float width, float height, double x, double y,
                       double dx, double dy, float r, float g, float b, float a) override;
  // A closed polyline through the colour program.
  void draw_frame(const std::vector<GPoint>& points, uint32_t argb) override;
  // Caps the tile side below GL_MAX_TEXTURE_SIZE (tests); 0: no cap.
  void set_max_tile_size(int32_t pixels) { maxTileSize_ = pixels; }
  // The tile side of uploads: GL_MAX_TEXTURE_SIZE, or the cap when smaller. GL thread.
  int32_t texture_tile_size();
  // Lets strided uploads use GL_UNPACK_ROW_LENGTH where the context has it
  // (the default); off, they go row by row (tests).
  void set_unpack_row_length_enabled(bool enabled) { useUnpackRowLength_ = enabled; }

  // ------------------------------------------------------------ settings
  // The font manager handed out by getFontManager.
  void set_font_manager(std::shared_ptr<FontManager> manager) { fontManager_ = std::move(manager); }
  // The background drawn by drawBackground and asked for the clear colour.
  void set_background(std::shared_ptr<GLBackgroundImage> background) { background_ = std::move(background); }
  const std::shared_ptr<GLBackgroundImage>& get_background() const { return background_; }
  // The view pixel at the framebuffer's pixel (0, 0), counted from the
  // view's first row: an export that draws only a window of its view into a
  // framebuffer of the window's size. (0, 0), the default: the whole view.
  void set_framebuffer_origin(int32_t x, int32_t y) {
    framebufferOriginX_ = x;
    framebufferOriginY_ = y;
  }
  // Copies width x height RGBA pixels (tight rows, the first row first) into
  // the bound framebuffer from its pixel (0, 0), each into every sample of
  // its pixel, unfiltered: what a one-to-one draw of an opaque picture
  // gives, without the rounding of filtered sampling. Drawn through the
  // image program; the viewport is restored. False before initializeGL or
  // when GL reports an error. With the context current.
  bool copy_into_framebuffer(const uint8_t* pixels, int32_t width, int32_t height);
  // Low half of the main pass word (the editor widget sets 8).
  void set_draw_flags(uint32_t flags) { drawFlags_ = flags; }
  uint32_t get_draw_flags() const { return drawFlags_; }
  // The active program (ActiveProgram).
  int32_t get_active_program() const { return activeProgram_; }
  // Program names; 0 before initializeGL or when a build failed.
  GLuint get_color_program() const { return colorProgram_; }
  GLuint get_image_program() const { return imageProgram_; }
  GLuint get_mask_program() const { return maskProgram_; }

 private:
  void flush_deleted_buffers();
  void run_gl_tasks();
  uint32_t frame_clear_color() const;
  void draw_magnifier(Magnifier& magnifier);
  void draw_magnifier_background();
  void draw_magnifier_frame();
  AffineTransform view_matrix() const;
  void upload_view_matrix(const AffineTransform* extra);
  void upload_unit_matrix();
  void upload_matrix(const AffineTransform& m);

  bool glInitialized_ = false;
  GLuint colorProgram_ = 0;
  GLuint imageProgram_ = 0;
  GLuint maskProgram_ = 0;
  uint32_t drawFlags_ = 0;
  uint32_t passMagnifierId_ = 0;
  int32_t activeProgram_ = kNoProgram;
  GLint matrixLocation_ = -1;
  GLint colorMatrixLocation_ = -1;
  int32_t matrixMode_ = 0;
  BoundingBox viewRect_;
  std::recursive_mutex resourceMutex_;
  std::vector<GLuint> buffersToDelete_;
  std::set<ClipperDrawData_OpenGLES2*> drawDataRegistry_;
  GLenum bufferFillError_ = GL_NO_ERROR;
  std::function<uint64_t()> clock_;
  std::shared_ptr<FontManager> fontManager_;
  std::shared_ptr<GLBackgroundImage> background_;
  std::mutex glTaskMutex_;
  std::vector<std::function<void()>> glTasks_;
  int32_t maxTileSize_ = 0;
  int32_t framebufferOriginX_ = 0;
  int32_t framebufferOriginY_ = 0;
  bool useUnpackRowLength_ = true;
  bool buildMipmaps_ = false;  // within upload_texture_tiles' upload of one tile
  bool mipmapsBuilt_ = false;  // the tile's upload built its levels
};
