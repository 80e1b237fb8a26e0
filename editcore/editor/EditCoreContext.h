#pragma once
// Everything needed to show, edit or render one annotated image: the
// document (EditCore) with its OpenGL ES 2 graphics and font manager, the
// opened bundle with its annotation file, and the transform that fits the
// image into the view. Used by one thread (the GUI thread for the editor,
// the rendering thread for tasks); the GL operations need the caller's GL
// context to be current.

#include <cstdint>
#include <memory>
#include <string>

#include "base/core/EventDispatcher.h"
#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/text/FontSink.h"

class AnnotationBundle;
class EditCore;
class EditCoreGraphics_OpenGLES2;
class EditCoreUIControl;
class GLBackgroundImage;
class GLFontManager;
class VNMFile;

class EditCoreContext : public FontSink {
 public:
  // Who uses the context; fixed at construction.
  enum Mode : int32_t {
    Mode_DxfExport = 0,  // no render workers, no GL
    Mode_Rendering = 1,  // off-screen thumbnails and exports: render workers after loading
    Mode_Editor = 2,     // the interactive editor: render workers, interactive graphics
  };
  // Annotation states.
  enum AnnotationState : int32_t {
    State_NotLoaded = 0,
    State_LoadFailed = 1,
    State_NewerFormat = 2,  // loaded from a file that needs a newer program
    State_Loaded = 3,       // loaded from a supported file, or saved
  };
  // Fit modes (the image fit mode names "fit", "fill", "geometricMean").
  enum FitMode : int32_t { Fit_Fit = 0, Fit_Fill = 1, Fit_GeometricMean = 2 };
  // The integer setting of the font manager that every context sets.
  static constexpr int32_t kFontManagerParameter = 10;
  // The source tag of the notice sent after a save.
  static constexpr const char* kSaveNoticeTag = "EditCoreContext:save_annotation";

  // Creates the document, its graphics (interactive in the editor mode) and
  // the font manager, and links the three. Nothing is loaded, no thread runs.
  explicit EditCoreContext(int32_t mode);
  // Detaches graphics and document from each other first (the document's
  // render workers stop with it).
  ~EditCoreContext() override;
  EditCoreContext(const EditCoreContext&) = delete;
  EditCoreContext& operator=(const EditCoreContext&) = delete;

  int32_t get_mode() const { return mode_; }
  // Hands the user interface's call-backs to the document (not owned).
  void set_ui_control(EditCoreUIControl* control);
  // FontSink: registers face face_index of the font bytes with the font
  // manager; the new font's id.
  int32_t add_font(const SharedFontBytes& bytes, int face_index) override;
  // Registers a font file with the font manager; the new font's id.
  int32_t add_font_file(const std::string& path);

  // Keeps bundle and loads its annotation. The load error as
  // VNError_DataBundle_CannotOpen; when the annotation did not read, the
  // bundle's reading error is its cause.
  VNResult<void> open_data_bundle(const std::shared_ptr<AnnotationBundle>& bundle);
  // Opens the bundle of folder through the library's opener, then as
  // open_data_bundle. A failed open gives VNError_DataBundle_CannotOpen for
  // the folder with the failure as its only cause, and state 1.
  VNResult<void> open_data_bundle_path(const Path& folder);
  // Loads the annotation file into the document (folder: where its files
  // lie). On failure VNError_DataBundle_CannotOpen with the load error as its
  // only cause (none without a file), state 1 and nothing else; on success state 2 or 3, every
  // element inactive, the background handed to the graphics and, except in
  // the DXF mode, the render workers started.
  VNResult<void> load_annotation(const std::string& folder, const std::shared_ptr<VNMFile>& file);
  // Writes the document into the bundle's annotation file (save_annotation);
  // on success the state becomes 3. Refused (VNError_DataBundle_CannotOpen)
  // while the annotation failed to load: the file is never written over.
  VNResult<void> save_annotation();
  // Queues the auxiliary textures of every element; the flag is set anyway.
  VNResult<void> load_auxiliary_textures();

  // A new view size in device pixels at dpi dots per inch: the graphics'
  // scale and size are set; a fitted view is fitted again, keeping the
  // user's zoom and pan relative to the fit (a size that is not positive
  // keeps fit and zoom as they are); labels are laid out, rendering is
  // issued and the call blocks until the render workers are done.
  void resize(int width, int height, float dpi);
  // Stores mode and flip, computes the fit and makes it the display transform.
  void fit_image_to_view(int32_t fit_mode, bool flip);
  // "geometricMean" on a picture, "fit" on a canvas, never flipped.
  void fit_image_to_background();
  // The transform that centres the bundle's content area in the view at the
  // scale of fit_mode, mirrored vertically with flip. A content area that
  // cannot be read, or whose width or height is not positive and finite,
  // counts as (-500, -500, 1000, 1000). Changes nothing.
  AffineTransform compute_fit_transform(int32_t fit_mode, bool flip) const;
  // Makes t the display transform and marks the view as fitted.
  void apply_view_transform(const AffineTransform& t);

  // With the GL context current and an annotation loaded: sets up the
  // graphics (once) and the background's GL resources; on success every
  // element resets its GL resources and the context is GL-ready. The
  // background's error; without a loaded annotation
  // VNError_DataBundle_CannotOpen and nothing is set up.
  VNResult<void> initializeGL();
  // With the GL context current: releases background, glyph textures and
  // the graphics' resources, so that the next initializeGL sets them up
  // again. Nothing unless GL-ready.
  void release_gl_resources();
  // Draws one frame; false while not GL-ready, else the graphics' result.
  bool render_frame();
  // Blocks until the document's render queue is empty.
  void wait_until_rendered();
  // Stops the render workers and takes the UI control away; the document.
  std::shared_ptr<EditCore> detach_editcore();

  // The annotation's pixels per unit; the background's when it stores 0.
  double get_original_pixels_per_unit() const;
  double get_suggested_pixels_per_unit() const;

  std::shared_ptr<VNMFile> get_vnm_file() const { return vnm_file_; }
  std::shared_ptr<AnnotationBundle> get_data_bundle() const { return data_bundle_; }
  const std::shared_ptr<EditCore>& get_editcore() const { return editcore_; }
  const std::shared_ptr<EditCoreGraphics_OpenGLES2>& get_graphics() const { return graphics_; }
  const std::shared_ptr<GLFontManager>& get_font_manager() const { return font_manager_; }
  std::shared_ptr<GLBackgroundImage> get_background() const { return background_; }
  int32_t get_annotation_state() const { return annotation_state_; }
  bool are_auxiliary_textures_requested() const { return auxiliary_textures_requested_; }
  bool is_view_size_known() const { return view_size_known_; }
  bool is_gl_ready() const { return gl_ready_; }
  bool is_view_fitted() const { return view_fitted_; }
  const AffineTransform& get_fit_transform() const { return fit_transform_; }
  int32_t get_fit_mode() const { return fit_mode_; }
  bool get_fit_flip() const { return fit_flip_; }
  // Emitted when a resize fitted the view again; no arguments.
  EventDispatcher<void()>& view_fitted_listeners() { return view_fitted_event_; }

 private:
  // VNError_DataBundle_CannotOpen for folder, with cause as its only cause when there is one.
  static VNErrorPtr cannot_open(const std::string& folder, const VNErrorPtr& cause);

  int32_t mode_;
  std::shared_ptr<AnnotationBundle> data_bundle_;
  std::shared_ptr<VNMFile> vnm_file_;
  std::shared_ptr<EditCore> editcore_;
  std::shared_ptr<GLBackgroundImage> background_;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> graphics_;
  std::shared_ptr<GLFontManager> font_manager_;
  int32_t annotation_state_ = State_NotLoaded;
  bool auxiliary_textures_requested_ = false;
  bool view_size_known_ = false;
  bool gl_ready_ = false;
  bool view_fitted_ = false;
  EventDispatcher<void()> view_fitted_event_;
  AffineTransform fit_transform_;
  int32_t fit_mode_ = Fit_Fit;
  bool fit_flip_ = false;
};

// Writes editcore's document into bundle's annotation file with its content
// area and pixels per unit, drops the bundle's cached renders and writes the
// file; only on success the library hears of it (a content_changed notice
// for the bundle's folder). The write error.
VNResult<void> save_annotation(EditCore* editcore, const std::shared_ptr<AnnotationBundle>& bundle);
