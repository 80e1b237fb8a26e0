/*
 * Loads a photo file as far as the load mode asks, gives it a size in image units and draws it as
 * a rotated, colour-processed texture. create_from_file and readJson both set image_path_ and then
 * go through load_image, which fills the pixel size, the pixels per unit and the EXIF state;
 * update_extent derives the extent from these and must run again whenever size or rotation
 * changes. Setters that take part in undo open their step first, compare, store, and tell the step
 * whether anything changed. Two thread-local values, set by scope objects, steer how full loads on
 * that thread decode. writeJson leaves out values equal to the defaults that readJson fills in, so
 * the two have to change together.
 */
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/Path.h"
#include "base/core/VNError_InternalError.h"
#include "base/enums/EnumNames_Drawing.h"
#include "base/files/FilenameUtils.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/geometry/ViewScaling.h"
#include "editcore/graphics/backgrounds/BackgroundDpi.h"
#include "editcore/graphics/backgrounds/BackgroundJsonNulls.h"
#include "editcore/graphics/backgrounds/BackgroundOwner.h"
#include "editcore/graphics/backgrounds/ColorAdjustment.h"
#include "editcore/graphics/backgrounds/QuarterTurns.h"
#include "editcore/graphics/backgrounds/VNError_EditCore_CannotReadBackgroundImage.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/textures/GLTexture_Reader.h"
#include "editcore/graphics/textures/TextureGenerator_ImageReader.h"
#include "editcore/graphics/textures/TexturePixelCap.h"
#include "editcore/graphics/textures/TextureRenderer.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifValues.h"
#include "media/image/ImageReader.h"
#include "media/image/MimeTypes.h"

namespace {

constexpr const char* kNativeWhere = "GLBackgroundImage_Native::readJson";


// Differs, or either side is NaN.
bool native_float_changed(float a, float b) { return !(a == b); }

void read_dpi(JsonParser& parser, const char* name, double& value, bool& flag) {
  read_background_dpi(parser, name, value, flag, kNativeWhere);
}

// The budget of this thread's ScopedDecodeBudget; 0 without one.
thread_local uint32_t t_decode_budget = 0;
// Whether a ScopedStreamedDecode lives on this thread.
thread_local bool t_streamed_decode = false;

}  // namespace

// A nested scope replaces the outer budget instead of combining with it: inside a scope of 50000
// pixels, an inner scope of 0 lifts the limit until it ends.
GLBackgroundImage_Native::ScopedDecodeBudget::ScopedDecodeBudget(uint32_t pixels) : previous_(t_decode_budget) {
  t_decode_budget = pixels;
}

// Puts back what the constructor found, so scopes have to end in reverse order and on the thread
// that made them.
GLBackgroundImage_Native::ScopedDecodeBudget::~ScopedDecodeBudget() { t_decode_budget = previous_; }

GLBackgroundImage_Native::ScopedStreamedDecode::ScopedStreamedDecode() : previous_(t_streamed_decode) {
  t_streamed_decode = true;
}

// Restores the former flag rather than false, so that the end of an inner scope leaves an outer
// one streaming.
GLBackgroundImage_Native::ScopedStreamedDecode::~ScopedStreamedDecode() { t_streamed_decode = previous_; }

// The Exif object exists from the start because the load paths use it without a null check.
// get_exif() therefore gives an object even for a photo without EXIF data; has_exif_ tells the
// difference.
GLBackgroundImage_Native::GLBackgroundImage_Native() : exif_(std::make_unique<Exif>()) {}

// Defined here because the header only forward-declares Exif, and unique_ptr needs the complete
// type to delete it.
GLBackgroundImage_Native::~GLBackgroundImage_Native() = default;

// The leading :: selects the free function; without it the member would call itself without end.
bool GLBackgroundImage_Native::is_quarter_turn(float rotation) { return ::is_quarter_turn(rotation); }

// Needs the current pixels_per_unit_. A 4000 × 3000 photo has 3.90625 pixels per unit, so its
// extent is (−512, −384, 1024, 768); turned by 90 degrees it is (−384, −512, 768, 1024). Other
// angles keep the unturned box.
void GLBackgroundImage_Native::update_extent() {
  double w = width_ / pixels_per_unit_;
  double h = height_ / pixels_per_unit_;
  if (is_quarter_turn(get_rotation())) std::swap(w, h);
  extent_ = BoundingBox(-w / 2, -h / 2, w, h);
}

// Missing or unreadable EXIF data is no load error: it only leaves has_exif_ false. The reset
// comes first so that a second load does not mix in the data of an earlier file.
void GLBackgroundImage_Native::read_exif() {
  exif_->reset();
  VNResult<bool> found = exif_->readFromImage(image_path_, kExifTraceId);
  has_exif_ = !found.get_error() && found.has_value() && found.value();
}

// NoImage and MetadataOnly succeed without touching size or extent, and neither reports an
// unreadable file. Header fills the size from the file alone; FullImage also makes the texture.
VNResult<void> GLBackgroundImage_Native::load_image(BkgImageLoadMode mode) {
  switch (mode) {
    case BkgImageLoadMode::NoImage:
      return {};
    case BkgImageLoadMode::MetadataOnly:
      read_exif();
      return {};
    case BkgImageLoadMode::Header:
    case BkgImageLoadMode::FullImage:
      break;
  }
  VNResult<std::shared_ptr<ImageReader>> reader = ImageReader::create_for_file(Path(image_path_));
  if (reader.get_error()) return VNError_EditCore_CannotReadBackgroundImage::with_cause(reader.get_error());
  // The header is read once: size, orientation and EXIF block together.
  if (mode == BkgImageLoadMode::Header) reader.value()->set_read_flags(kReadFlagKeepExif);
  // A full load passes through here too, so a broken header ends it before any decoding starts and
  // before the present texture is replaced.
  if (VNResult<void> header = reader.value()->read_header(); header.get_error())
    return VNError_EditCore_CannotReadBackgroundImage::with_cause(header.get_error());
  if (mode == BkgImageLoadMode::Header) {
    VNResult<ImageSize> size = reader.value()->get_size();
    if (size.get_error()) return VNError_EditCore_CannotReadBackgroundImage::with_cause(size.get_error());
    // A size beyond 32-bit sides is damaged data, like an empty one.
    if (size->width == 0 || size->height == 0 || size->width > INT32_MAX || size->height > INT32_MAX)
      return VNError_EditCore_CannotReadBackgroundImage::with_cause(
          std::make_shared<VNError_InternalError>("the image header gives no usable size"));
    // A header load describes the file's own pixels, so one loaded pixel is one file pixel.
    image_scale_ = 1.0f;
    width_ = static_cast<int32_t>(size->width);
    height_ = static_cast<int32_t>(size->height);
    // Kept for create_from_file, which can then set the rotation without opening the file again.
    header_orientation_ = reader.value()->get_orientation();
    exif_->reset();
    VNResult<bool> found = exif_->parse(reader.value()->get_exif_data());
    has_exif_ = !found.get_error() && found.value();
    pixels_per_unit_ = screen_size_factor(width_, height_);
    update_extent();
    return {};
  } else {
    // Within the user's pixel budget; the scale keeps real lengths right.
    uint32_t budget = std::min(EditCorePreferences::max_texture_resolution().value_or(kMaxDecodePixels),
                               kMaxDecodePixels);
    // The scope can only lower the budget set by the preference and the fixed maximum, never raise
    // it.
    if (t_decode_budget > 0) budget = std::min(budget, t_decode_budget);
    auto texture = std::make_shared<GLTexture_Reader>();
    texture->set_max_pixels(budget);
    const bool streamed = t_streamed_decode;
    const Path path(image_path_);
    // Both ways give the size at once, but a streamed load has no pixels yet. That is why the
    // check below asks for an image only when not streaming; a later decoding error comes out of
    // wait_for_decode.
    VNErrorPtr failed = streamed ? texture->start_streamed_load(path) : texture->load_file(path);
    if (failed) return VNError_EditCore_CannotReadBackgroundImage::with_cause(failed);
    const TextureSize size = texture->get_image_generator()->get_size();
    if (size.width <= 0 || size.height <= 0 || (!streamed && !texture->get_image()))
      return VNError_EditCore_CannotReadBackgroundImage::with_cause(
          std::make_shared<VNError_InternalError>("the decoder returned no image"));
    // The old texture is let go only after the new one has passed its checks, so a failed load
    // keeps the former picture.
    if (texture_) texture_->release_gl_texture();
    texture_ = texture;
    // The callback holds a bare this and must not run once the photo is gone; the handle is kept
    // as a member beside the texture.
    texture_listener_ = texture_->add_listener([this] { on_texture_changed(); });
    width_ = size.width;
    height_ = size.height;
    // Once the texture holds the picture, the file holds it for anyone else.
    texture_->get_image_generator()->release_after_upload = true;
    // A 4000 × 3000 file decoded at 2000 × 1500 gives a scale of 2, which get_implicit_unit_length
    // multiplies back in.
    image_scale_ = static_cast<float>(texture_->get_scale());
  }
  // Computed from the decoded size, so a reduced decode covers the same area: 2000 × 1500 gives
  // 1.953125 pixels per unit and still 1024 × 768 units.
  pixels_per_unit_ = screen_size_factor(width_, height_);
  update_extent();
  read_exif();
  return {};
}

VNResult<std::shared_ptr<GLBackgroundImage_Native>> GLBackgroundImage_Native::create_from_file(const Path& path,
                                                                                              BkgImageLoadMode mode) {
  auto photo = std::make_shared<GLBackgroundImage_Native>();
  photo->image_path_ = path.to_string();
  if (VNResult<void> loaded = photo->load_image(mode); loaded.get_error()) return loaded.get_error();
  if (mode == BkgImageLoadMode::Header) {
    photo->set_rotation(static_cast<float>(exif_orientation_to_rotation(photo->header_orientation_)));
    return photo;
  }
  // The other modes have not kept the orientation, so the header is read once more for it. Even a
  // NoImage photo therefore needs a readable file here.
  VNResult<std::shared_ptr<ImageReader>> reader = ImageReader::create_for_file(path);
  if (reader.get_error()) return reader.get_error();
  reader.value()->set_read_flags(kReadFlagKeepExif);
  if (VNResult<void> header = reader.value()->read_header(); header.get_error()) return header.get_error();
  // Set after the load, so that set_rotation already knows the pixel size and swaps the extent's
  // sides for a quarter turn.
  photo->set_rotation(static_cast<float>(exif_orientation_to_rotation(reader.value()->get_orientation())));
  return photo;
}

// Pixels per unit times the image scale gives file pixels per unit; dividing by the dots per inch
// and multiplying by 25.4 gives millimetres. With 3.90625 pixels per unit, scale 1, 300 dpi and
// ratio 1, one unit is about 0.331 mm, so 1024 units make 338.7 mm, the same as 4000 pixels at 300
// dpi.
DimensionValue GLBackgroundImage_Native::get_implicit_unit_length() const {
  if (!has_implicit_dpi_ || !usable_dpi(implicit_dpi_)) return DimensionValue();
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.undefined = false;
  v.value = pixels_per_unit_ * 25.4 * image_scale_ / implicit_dpi_ * scale_ratio_.get_ratio();
  return v;
}

void GLBackgroundImage_Native::set_rotation(float degrees) {
  UndoOp op = begin_undo_step(*this, "bkg:rotation");
  // The step is already open at this point, so even a refused value has to report that nothing
  // changed.
  if (!std::isfinite(degrees) || !native_float_changed(degrees, rotation_)) {
    op.set_changed(false);
    return;
  }
  rotation_ = degrees;
  // Without a pixel size there is no extent to compute; a later header or full load does it with
  // the rotation stored here.
  if (pixel_size_known()) update_extent();
  op.set_changed(true);
}

// Shared by the four colour setters. A change raises needs_redraw_, which draw clears, and does
// not dispatch "changed".
void GLBackgroundImage_Native::set_processing(float& slot, float value, const char* label) {
  UndoOp op = begin_undo_step(*this, label);
  const bool changed = native_float_changed(value, slot);
  if (changed) {
    slot = value;
    needs_redraw_ = true;
  }
  op.set_changed(changed);
}

void GLBackgroundImage_Native::set_saturation(float value) { set_processing(saturation_, value, "bkg:image:saturation"); }
void GLBackgroundImage_Native::set_brightness(float value) { set_processing(brightness_, value, "bkg:image:brightness"); }
void GLBackgroundImage_Native::set_contrast(float value) { set_processing(contrast_, value, "bkg:image:contrast"); }
void GLBackgroundImage_Native::set_opacity(float value) { set_processing(opacity_, value, "bkg:image:opacity"); }

void GLBackgroundImage_Native::set_implicit_dpi(double dpi) {
  // Hands over before opening a step of its own, so that only the step of reset_implicit_dpi is
  // made.
  if (!usable_dpi(dpi)) {
    reset_implicit_dpi();
    return;
  }
  UndoOp op = begin_undo_step(*this, "bkg:implicit-dpi");
  // The flag counts as well as the value: setting 300 again after a reset is a change, because the
  // reset left 300 stored.
  const bool changed = !has_implicit_dpi_ || dpi != implicit_dpi_;
  if (changed) {
    implicit_dpi_ = dpi;
    has_implicit_dpi_ = true;
  }
  op.set_changed(changed);
  // The local bool hides the member of the same name, hence this->.
  if (changed) this->changed.dispatch();
}

void GLBackgroundImage_Native::reset_implicit_dpi() {
  UndoOp op = begin_undo_step(*this, "bkg:implicit-dpi");
  const bool changed = has_implicit_dpi_;
  has_implicit_dpi_ = false;
  op.set_changed(changed);
  if (changed) this->changed.dispatch();
}

void GLBackgroundImage_Native::set_confirmed_implicit_dpi(double dpi) {
  has_confirmed_dpi_ = usable_dpi(dpi);
  if (has_confirmed_dpi_) confirmed_dpi_ = dpi;
}

void GLBackgroundImage_Native::set_scale_ratio(const ScaleRatio& ratio) {
  UndoOp op = begin_undo_step(*this, "bkg:scale-ratio");
  const bool differs = !(ratio == scale_ratio_);
  if (differs) scale_ratio_ = ratio;
  op.set_changed(differs);
  changed.dispatch();
}

void GLBackgroundImage_Native::set_scale_numerator(double value) {
  UndoOp op = begin_undo_step(*this, "bkg:scale-numerator");
  // The bool picks the side, true for the numerator and false for the denominator; the result
  // tells the undo step whether the ratio changed.
  op.set_changed(scale_ratio_.set_unitless(true, value));
}

void GLBackgroundImage_Native::set_scale_denominator(double value) {
  UndoOp op = begin_undo_step(*this, "bkg:scale-denominator");
  op.set_changed(scale_ratio_.set_unitless(false, value));
}

// Settings are stored before the image is loaded, so a failed load leaves them in place. A file
// name in "background" replaces one from "image".
VNResult<void> GLBackgroundImage_Native::readJson(JsonParser& parser, const Path& base_dir, BkgImageLoadMode mode) {
  std::string filename;
  if (auto image = parser.enter_optional("image")) {
    if (!background_member_is_null(parser, "filename")) parser.read_string(filename, "filename");
    // The default is the present rotation, so an "image" object without the member changes
    // nothing.
    parser.read_float_field(rotation_, "rotation", false, std::optional<float>(rotation_));
  }
  if (auto background = parser.enter_optional("background")) {
    if (!background_member_is_null(parser, "filename")) parser.read_string(filename, "filename");
    // Here a missing member means the neutral value, as writeJson omits it then; this also
    // overrides a rotation read from "image".
    parser.read_float_field(rotation_, "rotation", false, 0.0f);
    parser.read_float_field(saturation_, "saturation", false, 1.0f);
    parser.read_float_field(brightness_, "brightness", false, 0.0f);
    parser.read_float_field(contrast_, "contrast", false, 1.0f);
    parser.read_float_field(opacity_, "opacity", false, 1.0f);
    parser.read_enum(drawing_mode_, "drawing-mode", false, std::optional(BkgDrawingMode::normal),
                     enum_names::bkg_drawing_mode());
    read_dpi(parser, "implicit-resolution-dpi", implicit_dpi_, has_implicit_dpi_);
    read_dpi(parser, "confirmed-implicit-resolution-dpi", confirmed_dpi_, has_confirmed_dpi_);
    // Declared outside the condition because the scope object has to live while scale_ratio_
    // reads; the parser stays inside "scale-ratio" only that long.
    std::unique_ptr<JsonParserScope> ratio;
    if (!background_member_is_null(parser, "scale-ratio")) ratio = parser.enter_optional("scale-ratio");
    if (ratio) {
      scale_ratio_.readJson(parser);
    } else {
      // The plain form, with 1 for a missing side: a lone "scale-denominator" of 100 reads as 1 :
      // 100. Both sides are set, so nothing of an earlier unitless ratio remains.
      double numerator = 1, denominator = 1;
      parser.read_double(numerator, "scale-numerator", false, 1.0);
      parser.read_double(denominator, "scale-denominator", false, 1.0);
      scale_ratio_.set_unitless(true, numerator);
      scale_ratio_.set_unitless(false, denominator);
    }
  }
  // A rotation that is not finite would reach the draw angle; set_rotation refuses such values
  // too, but reading bypasses it.
  if (!std::isfinite(rotation_)) {
    crash_log_message(kNativeWhere, "rotation is not finite; read as 0");
    rotation_ = 0.0f;
  }
  // The file name comes from peers and archives: one plain part of the
  // bundle folder or nothing, never a way out of it.
  if (!filename.empty() && !is_safe_path_part(filename))
    return VNError_EditCore_CannotReadBackgroundImage::create();
  image_path_ = filename.empty() ? std::string() : (base_dir / filename).to_string();
  VNResult<void> loaded = load_image(mode);
  if (loaded.get_error()) return loaded;
  // A restore may turn the picture by a quarter turn.
  if (pixel_size_known()) update_extent();
  return {};
}

nlohmann::json GLBackgroundImage_Native::writeJson(FileVersionInfo& version) const {
  nlohmann::json out = {{"class", "image"}};
  if (native_float_changed(saturation_, 1.0f)) out["saturation"] = saturation_;
  if (native_float_changed(brightness_, 0.0f)) out["brightness"] = brightness_;
  if (native_float_changed(contrast_, 1.0f)) out["contrast"] = contrast_;
  if (native_float_changed(opacity_, 1.0f)) out["opacity"] = opacity_;
  // The file version is asked for only when the member is written; the same goes for "scale-ratio"
  // below.
  if (drawing_mode_ != BkgDrawingMode::normal) {
    out["drawing-mode"] = enum_to_string(enum_names::bkg_drawing_mode(), drawing_mode_);
    version.set_required_version(4);
  }
  if (rotation_ != 0.0f) out["rotation"] = rotation_;
  // Only the last path part is stored, which is the form readJson accepts and joins to its base
  // folder.
  out["filename"] = Path(image_path_).get_last_part();
  if (has_implicit_dpi_) out["implicit-resolution-dpi"] = implicit_dpi_;
  if (has_confirmed_dpi_) out["confirmed-implicit-resolution-dpi"] = confirmed_dpi_;
  // A unitless ratio is written as two plain numbers, each left out when it is 1; other kinds need
  // the nested object.
  if (scale_ratio_.get_ratio_kind() == ScaleRatioKind::Unitless) {
    if (scale_ratio_.get_unitless(true) != 1.0) out["scale-numerator"] = scale_ratio_.get_unitless(true);
    if (scale_ratio_.get_unitless(false) != 1.0) out["scale-denominator"] = scale_ratio_.get_unitless(false);
  } else {
    out["scale-ratio"] = scale_ratio_.writeJson();
    version.set_required_version(11);
  }
  return out;
}

std::vector<AuxiliaryFile> GLBackgroundImage_Native::get_auxiliary_files() const {
  const std::string name = Path(image_path_).get_last_part();
  // A photo read without a file name owns no file.
  if (name.empty()) return {};
  return {AuxiliaryFile{name, mime_type_for_filename(name), 0}};
}

// With streaming, load_image succeeds before the pixels are decoded, so this is where a decoding
// failure shows. Without a texture there is nothing to wait for.
VNErrorPtr GLBackgroundImage_Native::wait_for_decode() {
  if (!texture_) return nullptr;
  if (VNErrorPtr error = texture_->get_image_generator()->wait_for_streamed_load())
    return VNError_EditCore_CannotReadBackgroundImage::with_cause(error);
  return nullptr;
}

std::shared_ptr<BitmapImage> GLBackgroundImage_Native::get_bitmap() {
  return texture_ ? texture_->get_image_generator()->get_or_decode_image() : nullptr;
}

VNResult<void> GLBackgroundImage_Native::initGL() {
  if (texture_) texture_->release_gl_texture();
  return {};
}

void GLBackgroundImage_Native::releaseGL() {
  if (texture_) texture_->release_gl_texture();
}

// Hiding overrides only the values handed to the texture; the stored saturation and opacity stay
// and apply again in normal mode. A 4000 × 3000 photo turned by 90 degrees gives width 1024,
// height 768 and angle 1.5708, as the sides are not swapped here.
GLBackgroundImage_Native::DrawParameters GLBackgroundImage_Native::get_draw_parameters() const {
  DrawParameters p;
  const ColorAdjustment adjustment = ColorAdjustment::from_brightness_contrast(get_brightness(), get_contrast());
  if (drawing_mode_ == BkgDrawingMode::normal) {
    p.saturation = get_saturation();
    p.opacity = get_opacity();
  } else {
    p.saturation = 1.0f;
    p.opacity = 0.0f;
  }
  p.brightness = adjustment.offset;
  p.contrast = adjustment.multiplier;
  p.angle = static_cast<float>(get_rotation() * M_PI / 180.0);
  p.width = static_cast<float>(width_ / pixels_per_unit_);
  p.height = static_cast<float>(height_ / pixels_per_unit_);
  return p;
}

void GLBackgroundImage_Native::draw(EditCoreGraphics* graphics) {
  // Cleared before drawing, so that a change made while drawing still asks for another redraw.
  needs_redraw_ = false;
  // Comes before the texture check, so an override also draws for a photo that has no texture.
  if (draw_override_) {
    draw_override_(graphics);
    return;
  }
  // Only the GL renderer draws textures; other graphics get nothing.
  auto* renderer = dynamic_cast<TextureRenderer*>(graphics);
  if (!texture_ || !renderer) return;
  const DrawParameters p = get_draw_parameters();
  texture_->draw(*renderer, 0.0, 0.0, p.width, p.height, p.angle, p.saturation, p.brightness, p.contrast,
                 p.opacity);
}

// Goes straight to the owner and leaves needs_redraw_ as it is.
void GLBackgroundImage_Native::on_texture_changed() {
  request_owner_redraw(1);
}
