/*
 * Manages the clipboard's private bundle copy and turns it into new elements on paste. The path,
 * bundle id and element id fields are its whole state; load_fields and store_fields move them
 * through get_value and set_value, which a subclass supplies. Each copy operation begins with
 * clear, which drops the previous folder, and ends by storing the fields. A paste works on the
 * fields as they stand in memory, adds the elements in a first pass and connects their references
 * in a second, once all new ids are known.
 */
#include "editcore/clipboard/Clipboard.h"
#include "editcore/clipboard/VNError_Clipboard_CannotReadContent.h"


#include <atomic>
#include <cctype>
#include <limits>
#include <map>
#include <optional>
#include <vector>


#include "base/core/CrashLog.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/json/JsonParser.h"
#include "base/platform/AppDirectories.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"

namespace {

std::atomic<Clipboard*> g_instance{nullptr};

constexpr const char* kCopyFilesTag = "Clipboard::copy_auxiliary_files";
// The stored class name of an image's implicit reference.
constexpr const char* kImplicitReferenceClass = "implicit-ref";
// copy_settings_from masks: everything, or everything but the measured value.
constexpr uint32_t kCopyAll = 0x7FFF;
// Differs from kCopyAll in the single bit 0x100.
constexpr uint32_t kCopyWithoutMeasurement = 0x7EFF;

// Part of the test clear makes before it deletes a folder. The exact length and the restriction to
// letters and digits exclude separators and dots, so names such as ".." fail.
bool is_copy_name(const std::string& name) {
  if (name.size() != Clipboard::kCopyNameLength) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c)) return false;
  return true;
}

// A decimal 32-bit number and nothing else.
bool parse_element_id(const std::string& text, int32_t& id) {
  // The longest 32-bit number, -2147483648, has 11 characters. The bound also keeps the 64-bit sum
  // below from overflowing.
  if (text.empty() || text.size() > 11) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (text[0] == '-') value = -value;
  // 2147483648 is parsed in full but refused here, being one above the maximum; id is written only
  // on success.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
  id = static_cast<int32_t>(value);
  return true;
}

bool is_implicit_reference(const GElement& element) { return element.get_class_name() == kImplicitReferenceClass; }

std::shared_ptr<GElement> find_implicit_reference(const EditCore& editcore) {
  for (const auto& e : editcore.get_elements())
    if (e && is_implicit_reference(*e)) return e;
  return nullptr;
}

// Compares the complete contents of both files. A file that cannot be read counts as different.
bool same_content(const Path& a, const Path& b) {
  auto x = read_file(a);
  auto y = read_file(b);
  return x.ok() && y.ok() && x.value() == y.value();
}

}  // namespace

Clipboard::~Clipboard() = default;

Clipboard* Clipboard::instance() { return g_instance.load(); }

void Clipboard::set_instance(Clipboard* clipboard) { g_instance.store(clipboard); }

int32_t Clipboard::content_state() const {
  // The bundle id decides, not the path: make_bundle_copy sets the path first, so a copy that
  // failed halfway has a path but still counts as empty.
  if (bundle_id_.empty()) return Content_Empty;
  return has_element_id_ ? Content_Element : Content_Image;
}

void Clipboard::load_fields() {
  bundle_path_ = Path(get_value(kKeyBundlePath));
  bundle_id_ = get_value(kKeyBundleId);
  int32_t id = 0;
  has_element_id_ = parse_element_id(get_value(kKeyElementId), id);
  element_id_ = has_element_id_ ? id : 0;
}

VNResult<int32_t> Clipboard::get_content() {
  // The fields are refreshed first, so the answer follows the stored values and not what an
  // earlier call left in memory.
  load_fields();
  if (content_state() == Content_Empty) return static_cast<int32_t>(Content_Empty);
  if (!file_exists(bundle_path_)) {
    // The temporary directory was emptied meanwhile: nothing is left to paste.
    clear();
    return static_cast<int32_t>(Content_Empty);
  }
  // The listing only tests whether the folder can be read; its entries are not used.
  VNResult<std::vector<std::string>> listed = list_directory(bundle_path_);
  if (!listed.ok()) {
    auto error = std::make_shared<VNError_Clipboard_CannotReadContent>(bundle_path_.to_string());
    error->set_cause(listed.get_error());
    return VNErrorPtr(error);
  }
  return content_state();
}

void Clipboard::store_fields() {
  set_value(kKeyBundlePath, bundle_path_.to_string());
  set_value(kKeyBundleId, bundle_id_);
  set_value(kKeyElementId, has_element_id_ ? std::to_string(element_id_) : std::string());
}

void Clipboard::clear() {
  if (!bundle_path_.to_string().empty()) {
    // Only a folder this clipboard can have made: the stored path is not
    // trusted to name anything else.
    AppDirectories* directories = AppDirectories::get_instance();
    // Without an AppDirectories instance temp stays empty and nothing is deleted, but the fields
    // are emptied all the same.
    const std::string temp = directories ? directories->get_temporary_directory() : std::string();
    if (!temp.empty() && bundle_path_.get_parent() == Path(temp) && is_copy_name(bundle_path_.get_last_part())) {
      (void)delete_directory_recursive(bundle_path_, true).get_error();
    }
  }
  // The fields are reset only after the deletion, which needs the path, and then stored so that a
  // later load_fields does not bring the old copy back.
  bundle_path_ = Path();
  bundle_id_.clear();
  has_element_id_ = false;
  element_id_ = 0;
  store_fields();
}

std::shared_ptr<AnnotationBundle> Clipboard::make_bundle_copy(const std::shared_ptr<AnnotationBundle>& source) {
  AppDirectories* directories = AppDirectories::get_instance();
  if (!directories || !source) return nullptr;
  auto folder = directories->create_unique_temporary_directory();
  if (!folder.ok()) return nullptr;
  // Set before the copy is tried, so that after a failure the next clear still finds the folder
  // and can remove it.
  bundle_path_ = Path(folder.value());
  auto copy = AnnotationBundle::copy_to_new_folder(source, bundle_path_);
  if (!copy.ok() || !copy.value() || !copy.value()->get_vnm_file()) return nullptr;
  // The id is read from the copy's own annotation, not from the source's.
  bundle_id_ = copy.value()->get_vnm_file()->id;
  return copy.value();
}

std::shared_ptr<AnnotationBundle> Clipboard::open_bundle_copy() {
  // The library caches opened bundles: a folder deleted behind its back
  // would still open.
  if (bundle_path_.to_string().empty() || !is_directory(bundle_path_)) return nullptr;
  auto opened = AnnotationBundle::open_folder(bundle_path_);
  return opened.ok() ? opened.value() : nullptr;
}

void Clipboard::copy_entity(const std::shared_ptr<AnnotationBundle>& bundle) {
  // Has to precede make_bundle_copy, which overwrites the path; the previous folder could no
  // longer be found for deletion. With a null bundle the clipboard simply ends up empty.
  clear();
  make_bundle_copy(bundle);
  has_element_id_ = false;
  store_fields();
}

void Clipboard::copy_from_editcore(const std::shared_ptr<EditCore>& editcore, int32_t element_id) {
  clear();
  if (!editcore) return;
  std::shared_ptr<AnnotationBundle> copy = make_bundle_copy(editcore->get_data_bundle());
  if (!copy) {
    store_fields();
    return;
  }
  // The folder copy holds the document as last saved. Writing the current document into the copy's
  // annotation adds the unsaved changes and leaves the source bundle's own file alone.
  editcore->write_json(copy->get_vnm_file());
  if (VNErrorPtr error = copy->write_vnm_file()) {
    store_fields();
    return;
  }
  has_element_id_ = true;
  element_id_ = element_id;
  store_fields();
}

void Clipboard::copy_auxiliary_files(const GElement& source, const AnnotationBundle& copy,
                                     const AnnotationBundle* target) {
  // A target document without a bundle has no folder to receive files, so none are copied.
  if (!target) return;
  const Path from_folder = const_cast<AnnotationBundle&>(copy).get_path();
  const Path to_folder = const_cast<AnnotationBundle*>(target)->get_path();
  for (const AuxiliaryFile& file : source.get_auxiliary_files()) {
    // Names come from the annotation's JSON: one plain part, or nothing.
    if (!is_safe_path_part(file.filename)) {
      soft_warn(false, kCopyFilesTag, "unsafe file name skipped: " + file.filename);
      continue;
    }
    const Path from = from_folder / file.filename;
    const Path to = to_folder / file.filename;
    if (!is_plain_file(from)) {
      soft_warn(false, kCopyFilesTag, "not a regular file: " + file.filename);
      continue;
    }
    if (file_exists(to) || is_directory(to)) {
      // Pasted twice, the same file is there already; anything else is the
      // target's own and stays.
      if (!(is_plain_file(to) && same_content(from, to)))
        soft_warn(false, kCopyFilesTag, "target has a different file of that name: " + file.filename);
      continue;
    }
    // A failed copy is only logged: the element stays pasted and the remaining files are still
    // tried.
    if (VNErrorPtr error = copy_file(from, to).get_error())
      soft_warn(false, kCopyFilesTag, "cannot copy " + file.filename + ": " + error->get_message());
  }
}

// Uses the fields without calling load_fields, so the caller has to have them current, for example
// through get_content. Zero can mean an absent target, a copy that could not be used or simply no
// matching element.
int32_t Clipboard::paste_elements_into_editcore(const std::shared_ptr<EditCore>& target,
                                                const ClipboardPasteOptions& options) {
  if (!target) return 0;
  const int32_t state = content_state();
  std::shared_ptr<AnnotationBundle> copy = open_bundle_copy();
  if (!copy) {
    clear();
    return 0;
  }
  if (VNErrorPtr error = copy->read_vnm_file()) return 0;

  // A temporary document that only supplies the templates; its elements are never moved into the
  // target, which gets new instances.
  auto source = std::make_shared<EditCore>();
  source->set_data_bundle(copy);
  auto loaded = source->load_from_vnm(copy->get_vnm_file(), copy->get_path(), EditCore::LoadMode::Editor);
  if (!loaded.ok()) {
    clear();
    return 0;
  }

  std::vector<std::shared_ptr<GElement>> sources;
  // With an element id only that element is taken; if the copy does not contain it, the list stays
  // empty and the paste returns 0. Without an id all elements are taken.
  for (const auto& e : source->get_elements())
    if (e && (!has_element_id_ || e->get_id() == element_id_)) sources.push_back(e);

  // One move for all, so that the pasted elements keep their arrangement.
  std::optional<AffineTransform> centring;
  if (options.center_in_image) {
    BoundingBox box;
    // Elements without a box, or with an empty one, do not affect the common centre.
    for (const auto& e : sources) {
      const OptionalBoundingBox b = e->get_bounding_box();
      if (b.present && !b.box.is_empty()) box.add_box(b.box);
    }
    const std::shared_ptr<GLBackgroundImage> background = target->get_background();
    if (!box.is_empty() && background && background->is_bounded()) {
      const BoundingBox r = background->get_image_area();
      // The shift is the picture's centre minus the centre of the common box. For a 200 x 100
      // picture at the origin and a 20 x 20 box at (10, 10) it is (100 - 20, 50 - 20) = (80, 30).
      centring = AffineTransform::translation(r.x + r.width / 2 - (box.x + box.width / 2),
                                              r.y + r.height / 2 - (box.y + box.height / 2));
    }
  }

  UndoOp step = target->get_undo_history().begin_step(false, "clipboard-paste", nullptr);
  // The step starts as unchanged and is marked changed with the first element added, so a paste
  // that adds nothing does not count as an edit.
  step.set_changed(false);
  const std::shared_ptr<AnnotationBundle> target_bundle = target->get_data_bundle();
  // Null when the target draws with another graphics class or has none; the texture task below is
  // then left out.
  auto* gl = dynamic_cast<EditCoreGraphics_OpenGLES2*>(target->get_graphics().get());
  std::map<int32_t, int32_t> new_ids;
  std::map<int32_t, bool> implicit_ids;  // source ids of implicit references
  std::vector<std::pair<std::shared_ptr<GElement>, int32_t>> pasted;  // element, source reference id
  for (const auto& e : sources) {
    // Implicit references are not pasted themselves. Their ids are noted so that elements
    // measuring through them can be attached to the target's own one.
    if (is_implicit_reference(*e)) {
      implicit_ids[e->get_id()] = true;
      continue;
    }
    std::shared_ptr<GElement> element = e->new_instance();
    if (!element) continue;
    element->copy_settings_from(e, options.copy_measurements ? kCopyAll : kCopyWithoutMeasurement, {});
    const int32_t id = target->add_element(element);
    // Maps the source id to the id the target assigned. References cannot be translated yet,
    // because an element may refer to one that comes later in the list.
    new_ids[e->get_id()] = id;
    element->on_pasted();
    step.set_changed(true);
    copy_auxiliary_files(*e, *copy, target_bundle.get());
    (void)element->request_auxiliary_textures(target->get_texture_manager()).get_error();
    if (gl) {
      // The task may run after the element is gone, for instance after an undo. The weak pointer
      // then turns it into a no-op and does not prolong the element's life.
      std::weak_ptr<GElement> weak = element;
      gl->post_gl_task([weak] {
        if (auto live = weak.lock()) live->reset_auxiliary_textures();
      });
    }
    if (centring) element->apply_transform(*centring);
    // The reference id comes from the source element and is still a source id; the second pass
    // translates it.
    pasted.emplace_back(element, e->get_reference_id());
  }
  // The source's implicit reference, when a whole image is pasted, is one
  // the element never left: the target's own implicit reference stands in.
  for (const auto& e : source->get_elements())
    if (e && is_implicit_reference(*e)) implicit_ids[e->get_id()] = true;
  // Null when the target has no implicit reference; elements that relied on the source's one then
  // end up with reference 0.
  const std::shared_ptr<GElement> target_implicit = find_implicit_reference(*target);

  // The copied settings carry the source's reference id: when the new id is
  // the same, set_reference_id alone would not tell the element, which then
  // never measures through its reference in the target.
  const auto attach = [](GElement& element, int32_t reference_id) {
    // Has to be read before set_reference_id, after which the two ids would compare equal and the
    // callback would be called in the wrong cases.
    const bool unchanged = element.get_reference_id() == reference_id;
    element.set_reference_id(reference_id);
    if (unchanged) element.on_reference_changed(reference_id);
  };
  // If source element 5 refers to 9 and 9 was pasted as 31, the new element is attached to 31. If
  // 9 was the implicit reference, it gets the id of the target's implicit one. In all other cases
  // it gets 0, meaning no reference.
  for (auto& [element, old_reference] : pasted) {
    if (state == Content_Image && old_reference != 0) {
      auto mapped = new_ids.find(old_reference);
      if (mapped != new_ids.end()) {
        attach(*element, mapped->second);
        continue;
      }
      if (implicit_ids.count(old_reference) && target_implicit) {
        attach(*element, target_implicit->get_id());
        continue;
      }
    }
    // A single element, or one whose reference has no counterpart here.
    attach(*element, 0);
  }
  // Skipped implicit references are not counted, so an image holding nothing else gives 0.
  return static_cast<int32_t>(pasted.size());
}

VNResult<void> Clipboard::paste_elements_into_data_bundle(const std::shared_ptr<AnnotationBundle>& bundle,
                                                          const ClipboardPasteOptions& options) {
  // No bundle is treated as nothing to do, not as an error.
  if (!bundle) return {};
  // An annotation that is already loaded is used as it is; reading it again could discard changes
  // held in memory.
  if (!bundle->get_vnm_file()) {
    if (VNErrorPtr error = bundle->read_vnm_file()) return error;
  }
  // A temporary editor document lets the bundle go through the same paste path as an open
  // document. It shares the bundle, so element files are copied straight into the bundle's folder.
  auto target = std::make_shared<EditCore>();
  target->set_data_bundle(bundle);
  auto loaded = target->load_from_vnm(bundle->get_vnm_file(), bundle->get_path(), EditCore::LoadMode::Editor);
  if (!loaded.ok()) return loaded.get_error();
  if (paste_elements_into_editcore(target, options) == 0) return {};
  return save_annotation(target.get(), bundle);
}

bool editcore_has_picture_background(const std::shared_ptr<EditCore>& editcore) {
  if (!editcore) return false;
  const std::shared_ptr<GLBackgroundImage> background = editcore->get_background();
  return background && background->is_bounded();
}

// Answers from the annotation's JSON without building an EditCore. It does not read the annotation
// itself: until the caller has loaded it, the result is false, as it is when the background cannot
// be created.
bool bundle_has_picture_background(AnnotationBundle& bundle) {
  const std::shared_ptr<VNMFile> file = bundle.get_vnm_file();
  if (!file) return false;
  JsonParser parser(file->document(), "[root]");
  auto background = GLBackgroundImage::create_from_json(parser, bundle.get_path(), BkgImageLoadMode::Header);
  return background.ok() && background.value() && background.value()->is_bounded();
}
