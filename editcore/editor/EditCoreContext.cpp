/*
 * Builds a document together with its graphics and font manager, loads an annotation into it, fits
 * the image into the view, draws frames and saves. A successful load is what provides the
 * background, and GL set-up depends on it; drawing in turn depends on the ready flag that GL
 * set-up leaves. The stored fit transform links the fitting calls with resize, which measures the
 * user's zoom and pan against it. Saving is done by a free function that needs just a document and
 * a bundle; the member of the same name adds the state check around it.
 */
#include "editcore/editor/EditCoreContext.h"

#include <cmath>

#include "base/core/SinglePrecision.h"
#include "base/locks/ChangeBroadcaster.h"
#include "base/locks/ChangeOperation.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/VNError_DataBundle_CannotOpen.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/ViewScaling.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/FontDescription.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/text/GLFontManager.h"

namespace {

// Starts at -500 and spans 1000 on both axes, so its centre is -500 + 1000 / 2 = 0 and fitting it
// moves nothing sideways.
const BoundingBox kUnknownContentArea(-500, -500, 1000, 1000);

// The finiteness tests are needed beside the sign tests: an infinite width is also greater than
// zero, and a NaN in x or y would otherwise reach the fit's translation.
bool is_usable_area(const BoundingBox& area) {
  return std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) &&
         std::isfinite(area.height) && area.width > 0.0 && area.height > 0.0;
}

// A zero determinant means the transform flattens the plane and has no inverse; a scale of 2 on
// both axes gives 4, a scale of 0 gives 0. The isfinite test on it also catches NaN or infinity
// among the four factors.
bool is_invertible(const AffineTransform& t) {
  const double det = t.a * t.d - t.b * t.c;
  return std::isfinite(det) && det != 0.0 && std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Works on a copy, so the caller's box keeps its size.
BoundingBox grown(BoundingBox box, double margin) {
  box.grow(static_cast<float>(margin));
  return box;
}

// The area stored with a saved annotation: a picture's rectangle (covering
// the elements too when the image settings ask so), else the elements with
// the content margin.
BoundingBox saved_content_area(const EditCore& editcore, const GLBackgroundImage* background) {
  // The getter is called on a non-const document, hence the cast; the settings are just read here.
  const ImageSettings& settings = const_cast<EditCore&>(editcore).get_image_settings();
  BoundingBox elements = editcore.get_elements_bounding_box();
  const BoundingBox picture = background ? background->get_image_area() : BoundingBox();
  // A bounded picture is extended by the fixed content_margin; the percentage margin further down
  // applies to the other case.
  if (background && background->is_bounded()) {
    BoundingBox area = picture;
    if (settings.extend_content_to_elements && !elements.is_empty())
      area.add_box(grown(elements, settings.content_margin));
    return area;
  }
  // With neither elements nor background this is a default-constructed box, which is why the
  // caller tests is_empty before storing it.
  if (elements.is_empty()) return picture;
  // A perfectly vertical or horizontal drawing has one extent of exactly zero; 1 stands in so that
  // the stored area has both a width and a height.
  if (elements.width == 0.0) elements.width = 1.0;
  if (elements.height == 0.0) elements.height = 1.0;
  // The longer side sets the margin for both axes: 5 percent of a 200 by 80 area is 5 * 200 / 100
  // = 10.
  const double margin = static_cast<double>(settings.content_margin_percent) *
                        std::max(elements.width, elements.height) / 100.0;
  return grown(elements, margin);
}

}  // namespace

EditCoreContext::EditCoreContext(int32_t mode) : mode_(mode) {
  editcore_ = std::make_shared<EditCore>();
  graphics_ = std::make_shared<EditCoreGraphics_OpenGLES2>();
  graphics_->set_interactive(mode == Mode_Editor);
  // The graphics get a raw pointer to the document, so the destructor has to clear it.
  graphics_->set_edit_core(editcore_.get());
  editcore_->set_graphics(graphics_);
  font_manager_ = std::make_shared<GLFontManager>(graphics_);
  font_manager_->setReservedA(kFontManagerParameter);
  graphics_->set_font_manager(font_manager_);
  editcore_->set_font_manager(font_manager_);
}

EditCoreContext::~EditCoreContext() {
  // The render workers read the graphics: they stop before it goes.
  editcore_->stop_render_threads();
  // The links are cut while both sides still exist. A document handed out by detach_editcore can
  // outlive this context and must not keep using its graphics.
  graphics_->set_edit_core(nullptr);
  graphics_->set_background(nullptr);
  editcore_->set_graphics(nullptr);
  font_manager_.reset();
  graphics_.reset();
  background_.reset();
  editcore_.reset();
  vnm_file_.reset();
  data_bundle_.reset();
}

void EditCoreContext::set_ui_control(EditCoreUIControl* control) { editcore_->set_ui_control(control); }

int32_t EditCoreContext::add_font(const SharedFontBytes& bytes, int face_index) {
  return font_manager_->add_shared_font(bytes, FontDescription(), face_index);
}

int32_t EditCoreContext::add_font_file(const std::string& path) {
  return font_manager_->add_font_file(path, FontDescription(), 0);
}

VNErrorPtr EditCoreContext::cannot_open(const std::string& folder, const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_DataBundle_CannotOpen>(folder);
  // A null cause is accepted, so callers can pass on whatever error they have without testing it.
  if (!cause) return error;
  return VNError_DataBundle_CannotOpen::with_cause(error, cause);
}

VNResult<void> EditCoreContext::open_data_bundle(const std::shared_ptr<AnnotationBundle>& bundle) {
  // Stored before loading, because load_annotation hands data_bundle_ to the document.
  data_bundle_ = bundle;
  if (!bundle) {
    annotation_state_ = State_LoadFailed;
    return cannot_open("", nullptr);
  }
  const std::string folder = bundle->get_path().to_string();
  const std::shared_ptr<VNMFile> file = bundle->get_vnm_file();
  VNResult<void> loaded = load_annotation(folder, file);
  // Without a file the load knows only that there is none; the bundle knows why.
  if (!file && loaded.get_error()) return cannot_open(folder, bundle->get_read_error());
  return loaded;
}

VNResult<void> EditCoreContext::open_data_bundle_path(const Path& folder) {
  auto opened = AnnotationBundle::open_folder(folder);
  if (!opened.ok()) {
    // The previous bundle and document stay in place after a failed open; this state is what makes
    // save_annotation refuse to write them.
    annotation_state_ = State_LoadFailed;
    return cannot_open(folder.to_string(), opened.get_error());
  }
  return open_data_bundle(opened.value());
}

VNResult<void> EditCoreContext::load_annotation(const std::string& folder, const std::shared_ptr<VNMFile>& file) {
  vnm_file_ = file;
  editcore_->set_data_bundle(data_bundle_);
  if (!file) {
    annotation_state_ = State_LoadFailed;
    return cannot_open(folder, nullptr);
  }
  auto loaded = editcore_->load_from_vnm(file, Path(folder), EditCore::LoadMode::Editor);
  if (!loaded.ok()) {
    annotation_state_ = State_LoadFailed;
    return cannot_open(folder, loaded.get_error());
  }
  const int32_t status = loaded.value();
  annotation_state_ = status == EditCore::kLoadedNewerFormat ? State_NewerFormat : State_Loaded;
  // With false the user interface is not told about the change of active element.
  editcore_->deactivateAllGElements(false);
  // Set nowhere else, so a null background_ tells initializeGL that no load has succeeded yet.
  background_ = editcore_->get_background();
  graphics_->set_background(background_);
  // Comes last, when the graphics already have their background.
  if (mode_ != Mode_DxfExport) editcore_->start_render_threads();
  return {};
}

VNResult<void> EditCoreContext::save_annotation() {
  // What was not read would be lost for good by writing what was.
  if (annotation_state_ == State_LoadFailed)
    return VNErrorPtr(std::make_shared<VNError_DataBundle_CannotOpen>(data_bundle_ ? data_bundle_->get_path().to_string() : ""));
  // The leading :: is required: inside the class the plain name finds the member function. A
  // failed save leaves the state as it was.
  VNResult<void> saved = ::save_annotation(editcore_.get(), data_bundle_);
  if (!saved.get_error()) annotation_state_ = State_Loaded;
  return saved;
}

VNResult<void> save_annotation(EditCore* editcore, const std::shared_ptr<AnnotationBundle>& bundle) {
  if (!editcore || !bundle || !bundle->get_vnm_file())
    return VNErrorPtr(std::make_shared<VNError_DataBundle_CannotOpen>(bundle ? bundle->get_path().to_string() : ""));
  const std::shared_ptr<VNMFile> file = bundle->get_vnm_file();
  const std::shared_ptr<GLBackgroundImage> background = editcore->get_background();
  editcore->write_json(file);
  // A value of 0 means "not stored": the two getters of the context then fall back to the
  // background's own value.
  const double ppu = background ? background->get_pixels_per_unit() : 0.0;
  file->set_original_pixels_per_unit(ppu);
  file->set_suggested_pixels_per_unit(ppu);
  const BoundingBox area = saved_content_area(*editcore, background.get());
  // An empty area leaves the content area already in the file untouched.
  if (!area.is_empty()) file->set_content_area(area);
  bundle->discard_cached_renders();
  // Everything put into file has to be set before this call. On an error the notice below is
  // skipped, although the cached renders are already gone.
  if (VNErrorPtr error = bundle->write_vnm_file()) return error;
  if (std::shared_ptr<ChangeBroadcaster> library = ChangeBroadcaster::get_instance()) {
    library->broadcast(ChangeOperation(bundle->get_path().to_string(), ChangeOperation::data_bundle,
                                       ChangeOperation::content_changed, EditCoreContext::kSaveNoticeTag));
  }
  return {};
}

VNResult<void> EditCoreContext::load_auxiliary_textures() {
  auxiliary_textures_requested_ = true;
  return editcore_->request_auxiliary_textures();
}

void EditCoreContext::resize(int width, int height, float dpi) {
  // Lives until the function returns, so neither the new transform nor the label layouts are
  // recorded as undo steps.
  UndoOp passive = editcore_->get_undo_history().suppress();
  // An inch has 25.4 mm: 254 dpi gives 10 dots per mm.
  graphics_->set_dots_per_mm(static_cast<double>(dpi / 25.4f));
  // Must precede the fit below, which reads the view size back from the graphics' view port.
  graphics_->set_view_size(static_cast<double>(width), static_cast<double>(height), 0.0, 0.0);
  view_size_known_ = true;
  // A minimised window has no size to fit into; the next real size re-fits.
  if (view_fitted_ && width > 0 && height > 0) {
    const AffineTransform display = graphics_->get_view_port().displayTransform;
    // The display is fit * user. With an old fit of scale 2 and a display of scale 6 the user's
    // part is 3; a new fit of scale 4 then gives a display of 12.
    const AffineTransform fit = compute_fit_transform(fit_mode_, fit_flip_);
    // The user's zoom and pan relative to the old fit; a fit made while the
    // view had no size carries none.
    const AffineTransform user =
        is_invertible(fit_transform_) ? fit_transform_.inverse() * display : AffineTransform();
    // Replaced after the user's part was taken from the old fit, and before the event, so
    // listeners see the new one.
    fit_transform_ = fit;
    apply_view_transform(fit * user);
    view_fitted_event_.dispatch();
  }
  editcore_->update_all_label_layouts();
  editcore_->issueRendering();
  editcore_->wait_until_render_queue_empty();
}

// The display becomes exactly the fit, which discards the user's zoom and pan. Mode and flip are
// kept for the next resize.
void EditCoreContext::fit_image_to_view(int32_t fit_mode, bool flip) {
  fit_mode_ = fit_mode;
  fit_flip_ = flip;
  fit_transform_ = compute_fit_transform(fit_mode, flip);
  apply_view_transform(fit_transform_);
}

void EditCoreContext::fit_image_to_background() {
  const bool picture = background_ && background_->is_image_based();
  fit_image_to_view(picture ? Fit_GeometricMean : Fit_Fit, false);
}

AffineTransform EditCoreContext::compute_fit_transform(int32_t fit_mode, bool flip) const {
  BoundingBox area = data_bundle_ ? data_bundle_->get_content_area() : kUnknownContentArea;
  if (!is_usable_area(area)) area = kUnknownContentArea;
  const ViewPort& view = graphics_->get_view_port();
  const double s = compute_scale_for_mode(static_cast<int32_t>(view.width), static_cast<int32_t>(view.height),
                                          fit_mode, area.width, area.height);
  // The area's centre is moved to the origin and then scaled: an area at (100, 50) of size 200 by
  // 100 is shifted by (-200, -100).
  AffineTransform t = AffineTransform::scaling(round_to_single(s)) *
                      AffineTransform::translation(-(area.x + area.width / 2), -(area.y + area.height / 2));
  // Applied to the already centred image, so mirroring leaves the centre in place.
  if (flip) t = AffineTransform::flip_vertical() * t;
  return t;
}

// When t differs from the stored fit, the next resize treats the difference as the user's zoom and
// pan.
void EditCoreContext::apply_view_transform(const AffineTransform& t) {
  graphics_->setDisplayTransform_NoInteraction(t);
  view_fitted_ = true;
}

VNResult<void> EditCoreContext::initializeGL() {
  // Nothing to draw without a loaded annotation: no GL is set up for it.
  if (!background_)
    return VNErrorPtr(
        std::make_shared<VNError_DataBundle_CannotOpen>(data_bundle_ ? data_bundle_->get_path().to_string() : ""));
  UndoOp passive = editcore_->get_undo_history().suppress();
  graphics_->initializeGL(false);
  VNResult<void> setup = background_->initGL();
  if (setup.get_error()) return setup;
  editcore_->reset_element_gl_resources();
  // Set after every step has succeeded; until then render_frame draws nothing.
  gl_ready_ = true;
  return {};
}

void EditCoreContext::release_gl_resources() {
  if (!gl_ready_) return;
  // Cleared first, so a second call returns at once. The graphics go after the background and
  // glyphs.
  gl_ready_ = false;
  if (background_) background_->releaseGL();
  font_manager_->release_gl_resources();
  graphics_->release_gl_resources();
  graphics_->reset_gl_state();
}

bool EditCoreContext::render_frame() {
  if (!gl_ready_) return false;
  return graphics_->renderFrame() != 0;
}

void EditCoreContext::wait_until_rendered() { editcore_->wait_until_render_queue_empty(); }

// The context keeps its own pointer too, so the document is shared rather than given up.
std::shared_ptr<EditCore> EditCoreContext::detach_editcore() {
  editcore_->stop_render_threads();
  editcore_->set_ui_control(nullptr);
  return editcore_;
}

// Stored 0 with a background value of 2.5 yields 2.5; with neither a file nor a background the
// result is 0.
double EditCoreContext::get_original_pixels_per_unit() const {
  const double stored = vnm_file_ ? vnm_file_->get_original_pixels_per_unit() : 0.0;
  if (stored != 0.0) return stored;
  return background_ ? background_->get_pixels_per_unit() : 0.0;
}

double EditCoreContext::get_suggested_pixels_per_unit() const {
  const double stored = vnm_file_ ? vnm_file_->get_suggested_pixels_per_unit() : 0.0;
  if (stored != 0.0) return stored;
  return background_ ? background_->get_pixels_per_unit() : 0.0;
}
