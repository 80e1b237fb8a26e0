// GText: the detail image and the audio note, both files of the data bundle.

#include <cstdint>
#include <limits>

#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/VNError_EditCore_CannotLoadAuxiliary_Data.h"
#include "editcore/editor/VNError_GText_CannotAddDetailImage.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/ElementHost.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/textures/AutoTextureManager.h"
#include "media/exif/ExifValues.h"
#include "media/image/ImageReader.h"
#include "media/image/VNError_ImageReader_CannotReadImage.h"

namespace {

// What set_image asks of the reader: an image, not coding tables alone.
constexpr int kDetailImageReadFlags = 22;

// The reader reports sizes unsigned while the members are signed. 3000000000 is held at
// 2147483647; a plain cast would make it negative, and image_ratio would then treat the image as
// having no size.
int32_t clamped_size(uint32_t v) {
  return v > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                        : static_cast<int32_t>(v);
}

}  // namespace

// This getter and those below return copies made under the element mutex. The mutex is recursive,
// so code that already holds it can call them too.
std::string GText::get_recording_filename() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return recording_filename_;
}
int32_t GText::get_recording_duration_msecs() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return recording_duration_msecs_;
}
std::string GText::get_image_filename() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return image_filename_;
}
int32_t GText::get_image_rotation() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return image_rotation_;
}
int32_t GText::get_image_exif_rotation() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return image_exif_rotation_;
}
int32_t GText::get_image_width() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return image_width_;
}
int32_t GText::get_image_height() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return image_height_;
}
int32_t GText::get_playback_state() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return playback_state_;
}

// Reads, checks and copies the file before it touches the element, so a failure up to and
// including the write leaves the old image in place. An error from the texture request at the end
// comes later: the new image is already set by then.
VNResult<void> GText::set_image(const std::string& path) {
  const auto fail = [&](const VNErrorPtr& cause) -> VNResult<void> {
    return VNErrorPtr(VNError_GText_CannotAddDetailImage::with_cause(
        std::make_shared<VNError_GText_CannotAddDetailImage>(path), cause));
  };
  // The same bytes are examined here and written to the bundle below, so the stored file is an
  // exact copy and is not encoded again.
  VNResult<std::vector<uint8_t>> bytes = read_file(Path(path));
  if (!bytes.ok()) return fail(bytes.get_error());
  VNResult<std::shared_ptr<ImageReader>> made = ImageReader::create_for_memory(bytes->data(), bytes->size());
  if (!made.ok()) return fail(made.get_error());
  const std::shared_ptr<ImageReader> reader = *made;
  reader->set_read_flags(kDetailImageReadFlags);
  if (VNResult<void> header = reader->read_header(); !header.ok()) return fail(header.get_error());
  VNResult<ImageSize> size = reader->get_size();
  if (!size.ok()) return fail(size.get_error());
  // A stream cut before its frame reads as coding tables without a size.
  if (size->width == 0 || size->height == 0) return fail(cannot_read_image_error());
  const std::string mime_type = reader->get_mime_type();
  // The EXIF orientation becomes a turn in degrees. It fills both rotation members below, which is
  // how writeJson recognises an image the user has not turned.
  const int32_t rotation = exif_orientation_to_rotation(reader->get_orientation());

  // A box without a host gives a null core here and ends in the missing bundle error below.
  const EditCore* core = dynamic_cast<const EditCore*>(get_edit_core());
  const std::shared_ptr<AnnotationBundle> bundle = core ? core->get_data_bundle() : nullptr;
  if (!bundle) return fail(std::make_shared<VNError_InternalError>("the text box belongs to no data bundle"));
  const std::string target = bundle->make_detail_image_filename(mime_type);
  if (target.empty()) return fail(std::make_shared<VNError_InternalError>("no new detail image name"));
  // The file is written before the member names it, so a redraw or a save after the change finds
  // the file there.
  if (VNResult<void> written = LocalFile::overwrite(Path(target), *bytes); !written.ok())
    return fail(written.get_error());

  // The previous image's file stays in the bundle, so that an undo finds it.
  set_undoable("gtext:set-image", mutex_, kFollowRedraw, [&] {
    // Only the last path part is kept; request_auxiliary_textures joins it to the bundle's current
    // path, so the bundle can move.
    image_filename_ = Path(target).get_last_part();
    image_width_ = clamped_size(size->width);
    image_height_ = clamped_size(size->height);
    image_rotation_ = rotation;
    image_exif_rotation_ = rotation;
    // The old texture has to go, because request_auxiliary_textures returns early while one is
    // present.
    detail_image_texture_.reset();
    return true;
  });
  // Without a document there is no loader to ask.
  auto* editor = dynamic_cast<EditCore*>(get_edit_core());
  if (!editor) return {};
  VNResult<void> texture = request_auxiliary_textures(editor->get_texture_manager());
  if (!texture.ok()) return fail(texture.get_error());
  needs_redraw();
  return {};
}

// Turns the image by any number of degrees, negative ones included, and stores the result as 0 to
// 359. From 0, a turn by -90 gives -90, then 270; from 90, a turn by -450 is first reduced to -90
// and gives 0.
void GText::rotate_image(int32_t degrees) {
  set_undoable("gtext:rotate-image", mutex_, kFollowRedraw, [&] {
    const int32_t r = ((image_rotation_ + degrees % 360) % 360 + 360) % 360;
    // A full turn ends where it began; returning false reports that nothing changed.
    if (r == image_rotation_) return false;
    image_rotation_ = r;
    return true;
  });
}

// Forgets the name and leaves the file on disk. Width, height and EXIF rotation keep their values,
// which the layout, the drawing and writeJson use only while there is a filename.
void GText::delete_image() {
  set_undoable("gtext:delete-image", mutex_, kFollowRedraw, [&] {
    if (image_filename_.empty()) return false;
    image_filename_.clear();
    image_rotation_ = 0;
    detail_image_texture_.reset();
    return true;
  });
}

// The name is stored as given and checked where it is used, in toggle_audio_playback and
// get_auxiliary_files. Setting the same name and duration again counts as no change.
VNResult<void> GText::set_audio(const std::string& filename, int32_t duration_msecs) {
  set_undoable("gtext:set-audio", mutex_, kFollowRedraw, [&] {
    if (filename == recording_filename_ && duration_msecs == recording_duration_msecs_) return false;
    recording_filename_ = filename;
    recording_duration_msecs_ = duration_msecs;
    return true;
  });
  return VNResult<void>();
}

void GText::delete_audio() {
  set_undoable("gtext:delete-audio", mutex_, kFollowRedraw, [&] {
    // A duration left without a name still counts as something to delete.
    if (recording_filename_.empty() && recording_duration_msecs_ == 0) return false;
    recording_filename_.clear();
    recording_duration_msecs_ = 0;
    return true;
  });
}

// Starts or stops the note according to playback_state_, where 1 means playing. Without a host or
// its UI control nothing happens.
void GText::toggle_audio_playback() {
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  std::string name;
  bool playing = false;
  {
    // Name and state are copied and the mutex released before the player is called.
    // set_playback_state takes the document lock first, so calling it with this mutex held would
    // reverse the lock order.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    name = usable_attachment_name(recording_filename_, "audio note");
    playing = playback_state_ == 1;
  }
  if (playing) {
    ui->stop_audio(name);
    set_playback_state(0);
  } else {
    // A name that could leave the bundle folder is never handed to the player.
    if (name.empty() || !ui->play_audio(name)) return;
    // Reached only after the player accepted the file, so a failed start leaves the play symbol
    // showing.
    set_playback_state(1);
  }
  needs_redraw();
}

void GText::set_playback_state(int32_t state) {
  // A frame draws the button under the document's mutex.
  auto document = lock_document();
  // The element mutex comes second, after the document lock, as in readJson.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  playback_state_ = state;
  play_button_.set_state(state == 1 ? Interaction_Button::kStop : Interaction_Button::kPlay);
}

// Ignores a notice about another recording, and one that arrives when the state is already 0, such
// as after the user pressed stop.
void GText::on_audio_playback_stopped(const std::string& filename) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (filename != recording_filename_ || playback_state_ == 0) return;
  }
  set_playback_state(0);
  needs_redraw();
}

std::vector<AuxiliaryFile> GText::get_auxiliary_files() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Exports and uploads copy these files out of the bundle folder: a name
  // read from someone else's annotation file must not point outside it.
  std::vector<AuxiliaryFile> files;
  const std::string audio = usable_attachment_name(recording_filename_, "audio note");
  // An unusable or absent name comes back empty and is left out, so a box without attachments
  // gives an empty list.
  if (!audio.empty()) files.push_back(AuxiliaryFile{audio, "audio/m4a", 2});
  const std::string image = usable_attachment_name(image_filename_, "detail image");
  if (!image.empty()) files.push_back(AuxiliaryFile{image, "image/jpeg", 1});
  return files;
}

// The returned pointer shares ownership, so the caller's texture outlives a delete_image that
// happens meanwhile.
std::shared_ptr<AutoTexture> GText::get_detail_image_texture() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return detail_image_texture_;
}

// Having no image, or having a texture already, is success. An unusable name, no bundle or no file
// on disk gives the same auxiliary data error.
VNResult<void> GText::request_auxiliary_textures(AutoTextureManager& textures) {
  std::string name;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (image_filename_.empty() || detail_image_texture_) return {};
    // A name that could leave the bundle folder counts as missing.
    name = usable_attachment_name(image_filename_, "detail image");
  }
  const EditCore* core = dynamic_cast<const EditCore*>(get_edit_core());
  const auto bundle = core ? core->get_data_bundle() : nullptr;
  if (name.empty() || !bundle) return VNErrorPtr(std::make_shared<VNError_EditCore_CannotLoadAuxiliary_Data>());
  const Path path = bundle->get_path() / name;
  if (!file_exists(path)) return VNErrorPtr(std::make_shared<VNError_EditCore_CannotLoadAuxiliary_Data>());
  // Decoded in the background; a failure there stays with the texture.
  std::shared_ptr<AutoTexture> texture = textures.request_texture(path.to_string(), {});
  {
    // The mutex was free during the file check and the request; it is taken again just to store
    // the result.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    detail_image_texture_ = std::move(texture);
  }
  notify_changed();
  return {};
}

void GText::reset_auxiliary_textures() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The texture object is kept and only invalidated, so request_auxiliary_textures still finds one
  // and makes no second request.
  if (detail_image_texture_) detail_image_texture_->invalidate();
}
