// EditCore: the document JSON of annotation files and undo snapshots.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/editor/VNError_DataBundle_CannotReadVNMFile.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"

namespace {

// An entry kept unread holds its id where it stands, and cannot give it up.
constexpr size_t kUnread = SIZE_MAX - 1;

// The ids in the file's order with the index of their element (kUnread for
// an unreadable entry): the unreadable entries before each element, then the
// element; those behind every element last.
void visit_ids_in_file_order(const std::vector<std::shared_ptr<GElement>>& elements,
                             const std::vector<UnreadableElement>& unreadable,
                             const std::function<void(int32_t id, size_t element)>& visit) {
  const size_t n = elements.size();
  size_t next = 0;
  for (size_t i = 0; i <= n; ++i) {
    for (; next < unreadable.size() && (i == n || unreadable[next].position <= static_cast<int64_t>(i)); ++next)
      if (unreadable[next].id) visit(*unreadable[next].id, kUnread);
    if (i < n) visit(elements[i]->get_id(), i);
  }
}

VNErrorPtr cannot_read(const VNErrorPtr& cause) {
  return VNError_DataBundle_CannotReadVNMFile::with_cause(std::make_shared<VNError_DataBundle_CannotReadVNMFile>(),
                                                          cause);
}

}  // namespace

void EditCore::write_json(const std::shared_ptr<VNMFile>& file) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  file->version_info() = FileVersionInfo();
  nlohmann::json& document = file->document();
  if (!document.is_object()) document = nlohmann::json::object();
  document["elements"] = gelements_to_json(elements_, unreadable_elements_, file->version_info());
  // The background raises the file's own block: a newer background setting
  // must not be stored under an older format that readers would misread.
  if (background_) document["background"] = background_->writeJson(file->version_info());
  file->set_image_settings(image_settings_);
  // The entries written back unread are in the loaded file's format: a
  // reader must take them in that one, not in an older one.
  if (!unreadable_elements_.empty() && unreadable_version_.is_version_set()) {
    FileVersionInfo& written = file->version_info();
    const CoreVersion loaded = unreadable_version_.get_version("EditCore::write_json");
    if (!written.is_version_set() || written.get_version("EditCore::write_json") < loaded) written = unreadable_version_;
  }
}

nlohmann::json EditCore::get_undo_state() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  FileVersionInfo version;
  version.set_required_version(current_file_format_version());
  nlohmann::json snapshot = nlohmann::json::object();
  // What an element's last layout computed arrives from a render worker
  // after the step that changed the element has closed, and a restored
  // element lays itself out again: a snapshot holds only what it is.
  snapshot["elements"] = gelements_to_json(elements_, version, ~GElement::kJsonLayoutResults);
  if (background_) snapshot["background"] = background_->writeJson(version);
  snapshot["image-settings"] = image_settings_.to_json(version);
  return snapshot;
}

void EditCore::make_ids_unique(std::vector<std::shared_ptr<GElement>>& elements,
                               const std::vector<UnreadableElement>& unreadable) {
  const size_t n = elements.size();
  constexpr size_t kNone = SIZE_MAX;
  const auto in_file_order = [&](const std::function<void(int32_t id, size_t element)>& visit) {
    visit_ids_in_file_order(elements, unreadable, visit);
  };
  // The element an id names is the first one holding it, as get_element_by_id
  // finds it; an unreadable entry is no element, and a reference the reader
  // took as met by an element read must go on naming that one once saved.
  std::unordered_map<int32_t, size_t> first_holder;
  for (size_t i = 0; i < n; ++i) first_holder.emplace(elements[i]->get_id(), i);
  std::vector<size_t> target(n, kNone);
  for (size_t i = 0; i < n; ++i) {
    const int32_t reference = elements[i]->get_reference_id();
    if (reference == 0) continue;
    const auto it = first_holder.find(reference);
    if (it != first_holder.end()) target[i] = it->second;
  }

  // Each element names at most one other: a walk along the references
  // from every element finds each loop once, at the reference closing it.
  enum : uint8_t { kUnseen, kOnWalk, kDone };
  std::vector<uint8_t> state(n, kUnseen);
  std::vector<bool> dropped(n, false);
  std::vector<size_t> walk;
  for (size_t start = 0; start < n; ++start) {
    walk.clear();
    for (size_t i = start; i != kNone && state[i] == kUnseen; i = target[i]) {
      state[i] = kOnWalk;
      walk.push_back(i);
      if (target[i] != kNone && state[target[i]] == kOnWalk) {
        dropped[i] = true;
        break;
      }
    }
    for (size_t i : walk) state[i] = kDone;
  }

  std::unordered_set<int32_t> used;
  in_file_order([&](int32_t id, size_t) { used.insert(id); });
  std::unordered_set<int32_t> seen;
  std::vector<int32_t> new_id(n);
  int32_t next_free = 1;
  in_file_order([&](int32_t id, size_t i) {
    if (i == kUnread) {
      seen.insert(id);
      return;
    }
    if (id >= 1 && seen.insert(id).second) {
      new_id[i] = id;
      return;
    }
    while (used.count(next_free)) ++next_free;
    crash_log_message("warn EditCore::load_from_vnm",
                      "element id " + std::to_string(id) + " taken again; renumbered as " + std::to_string(next_free));
    new_id[i] = next_free;
    used.insert(next_free);
    seen.insert(next_free);
  });
  for (size_t i = 0; i < n; ++i) {
    GElement& e = *elements[i];
    if (new_id[i] != e.get_id()) e.set_id(new_id[i]);
    if (dropped[i]) {
      crash_log_message("warn EditCore::load_from_vnm", "element " + std::to_string(new_id[i]) +
                                                            " refers to itself through " +
                                                            std::to_string(e.get_reference_id()) + "; reference dropped");
      e.set_reference_id(0);
    } else if (target[i] != kNone && new_id[target[i]] != e.get_reference_id()) {
      e.set_reference_id(new_id[target[i]]);
    }
  }
}

void EditCore::replace_elements(std::vector<std::shared_ptr<GElement>> elements) {
  for (const auto& e : elements_)
    if (std::find(elements.begin(), elements.end(), e) == elements.end()) end_interactions_of(e);
  std::vector<std::shared_ptr<GElement>> old;
  old.swap(elements_);
  elements_ = std::move(elements);
  for (const auto& e : old) {
    // A replaced element kept elsewhere no longer belongs to this document.
    if (std::find(elements_.begin(), elements_.end(), e) != elements_.end()) continue;
    note_released_files(*e);
    e->setEditCore(nullptr);
  }
  if (active_element && std::find(elements_.begin(), elements_.end(), active_element) == elements_.end())
    active_element.reset();
}

void EditCore::set_background(std::shared_ptr<GLBackgroundImage> background) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (background_ == background) return;
  background_subscription_.unsubscribe();
  if (background_) background_->set_owner(nullptr);
  background_ = std::move(background);
  if (!background_) return;
  background_->set_owner(this);
  background_->changed.subscribe(background_subscription_, [this] {
    if (ui_control_) ui_control_->background_changed();
  });
}

VNResult<int32_t> EditCore::load_from_vnm(const std::shared_ptr<VNMFile>& file, const Path& bundle_folder,
                                          LoadMode /*mode*/) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  UndoOp quiet = undo_history_.suppress();

  const CoreVersion version = file->version_info().get_version("EditCore::load_from_vnm");
  ElementListResult read = gelements_from_json(*file, version);
  if (read.error) return VNResult<int32_t>(cannot_read(read.error));
  for (const UnreadableElement& entry : read.unreadable)
    crash_log_message("warn EditCore::load_from_vnm", "element " + std::to_string(entry.index) + " (" +
                                                          entry.class_name + ") could not be read; kept unchanged");
  make_ids_unique(read.elements, read.unreadable);
  replace_elements(std::move(read.elements));
  unreadable_elements_ = std::move(read.unreadable);
  unreadable_version_ = file->version_info();

  JsonParser parser(file->document(), "[root]");
  VNResult<std::shared_ptr<GLBackgroundImage>> background =
      GLBackgroundImage::create_from_json(parser, bundle_folder, BkgImageLoadMode::FullImage);
  VNErrorPtr background_error = background.get_error();
  if (!background_error) background_error = parser.get_error();
  if (background_error) return VNResult<int32_t>(cannot_read(background_error));
  set_background(background.value());

  VNResult<ImageSettings> settings = file->get_image_settings();
  if (!settings.has_value()) return VNResult<int32_t>(cannot_read(settings.get_error()));
  image_settings_ = settings.value();
  refresh_after_load();

  return file->version_info().is_supported() ? kLoadedSupported : kLoadedNewerFormat;
}

void EditCore::refresh_after_load() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& e : elements_) e->setEditCore(this);
  const std::vector<std::shared_ptr<GElement>> list = elements_;
  for (const auto& e : list)
    if (e->is_reference()) notify_reference_changed(e->get_id());
  image_settings_.derive_missing_base_sizes(elements_);
  prototypes_.set_line_width_of_all(image_settings_.line_base_width);
  prototypes_.set_font_size_of_all(image_settings_.font_base_size);
  for (const auto& e : elements_) e->update_label_layout();
  issueRendering();
}

void EditCore::restore_state(const nlohmann::json& snapshot) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  cancel_running_interactions();
  ElementListResult read = gelements_from_json(snapshot, current_file_format_version());
  // A snapshot holds what this document read and made: an entry of it that
  // does not read again leaves the list as it is. The entries kept unread
  // are no part of any snapshot and stay.
  if (!read.error && read.unreadable.empty()) {
    make_ids_unique(read.elements, unreadable_elements_);
    replace_elements(std::move(read.elements));
  }

  JsonParser parser(snapshot, "[root]");
  parser.set_exact_coordinates(true);
  // A snapshot taken before the document had a background leaves it alone.
  if (background_ && snapshot.contains("background")) {
    const Path folder = data_bundle_ ? data_bundle_->get_path() : Path();
    VNResult<void> reread = background_->readJson(parser, folder, BkgImageLoadMode::NoImage);
    (void)reread.get_error();
  }
  // Read over the defaults: members a snapshot leaves out (a switched-off
  // second value) must not keep the values of the state being left.
  ImageSettings settings;
  settings.content_margin_percent = image_settings_.content_margin_percent;
  settings.content_margin = image_settings_.content_margin;
  settings.extend_content_to_elements = image_settings_.extend_content_to_elements;
  if (parser.has_member("image-settings")) {
    settings.read_member(parser);
    image_settings_ = settings;
  }
  refresh_after_load();
  VNResult<void> textures = request_auxiliary_textures();
  (void)textures.get_error();

  active_element.reset();
  for (const auto& e : elements_)
    if (e->is_active()) active_element = e;
  tell_active_element_changed("EditCore::restore_state");

  // The restored elements are all new, so the refresh queued every one of
  // them; renders of the replaced ones would only be thrown away.
  drop_renderings_of_departed_elements();
  issueRendering();
  needsRedraw(1);
  if (ui_control_) ui_control_->undo_state_changed();
}
