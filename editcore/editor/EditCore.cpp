/*
 * Keeps the ordered element list of one document and ties it to its undo history, interactions,
 * bundle files and user interface. Additions pass through add_element, which assigns an id, queues
 * rendering and then tells the listeners; removals end in remove_element_at, which also undoes
 * every tie the element had to the document. User commands such as delete, duplicate and reorder
 * wrap those changes in an undo step. Files named by departing elements are remembered, so that
 * the purge can later tell them from files the document never knew. List and interaction changes
 * mostly run under the recursive main mutex, while calls for a redraw use a separate one.
 */
#include "editcore/editor/EditCore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNMFile.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/editor/VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles.h"
#include "editcore/element/GElement.h"
#include "editcore/element/GElementRenderData.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/textures/AutoTextureManager.h"
#include "editcore/interaction/Interaction.h"

namespace {

// Category bits of the interactions offered in attach modes 1 and 2.
constexpr uint32_t kAttachModeCategories = 1 | 16;
// Offset of a duplicate, in display millimetres.
constexpr double kDuplicateOffsetMM = 10.0;

// Name prefixes of the files elements create in the bundle folder; only
// these are ever purged.
bool is_element_file_name(const std::string& name) {
  // With a start position of 0, rfind can match only at the very beginning: "audio-1.x" passes,
  // "my-audio-1.x" does not.
  return name.rfind("audio-", 0) == 0 || name.rfind("detail-", 0) == 0;
}

// The size test must come first, because the unsigned subtraction would wrap for a name shorter
// than the tail. For "a.jpg-bkp" and "-bkp" the comparison starts at 9 - 4 = 5.
bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

EditCore::EditCore() : texture_manager_(std::make_unique<AutoTextureManager>()) {
  prototypes_.create_defaults();
  undo_history_.set_maximum(kMaxUndoSnapshots);
  // The four hooks are: take a snapshot, restore one, undo availability changed, saved state
  // changed. The last two look at ui_control_ when they run, so a control installed or removed
  // later is respected without another init.
  undo_history_.init([this] { return get_undo_state(); }, [this](const nlohmann::json& s) { restore_state(s); },
                     [this](bool, bool) {
                       if (ui_control_) ui_control_->undo_state_changed();
                     },
                     [this](bool saved) {
                       if (ui_control_) ui_control_->saved_state_changed(saved);
                     });
  texture_listener_ = std::make_shared<std::function<void(std::shared_ptr<AutoTexture>)>>(
      [this](std::shared_ptr<AutoTexture> texture) {
        // Drops this call's reference to the texture before the redraw is requested; the redraw
        // needs only the signal, not the texture.
        texture.reset();
        needsRedraw(1);
      });
  texture_manager_->texture_loaded().add_listener(texture_listener_);
}

EditCore::~EditCore() {
  // A loader thread may be inside the texture listener, which reaches this
  // document: it ends before anything here goes, and no later one starts.
  texture_manager_->stop_notifying();
  texture_listener_.reset();
  // The workers take elements from the render queue, so they must be joined before the elements
  // are detached and released below.
  stop_render_threads();
  // Elements and interactions kept elsewhere (the user interface, a render
  // snapshot) must never reach this document's history or mutex again.
  active_element.reset();
  for (const auto& element : elements_) element->setEditCore(nullptr);
  elements_.clear();
  for (const auto& interaction : global_interactions) interaction->setEditCore(nullptr);
  if (tool_interaction) tool_interaction->setEditCore(nullptr);
  // These are plain pointers that own nothing. They are forgotten without a call, since their
  // targets may be owned by elements released just above.
  registered_interactions.clear();
  background_subscription_.unsubscribe();
  // The background is shared and can outlive this document, so its way back to the owner is cut
  // here.
  if (background_) background_->set_owner(nullptr);
}

void EditCore::set_data_bundle(std::shared_ptr<AnnotationBundle> bundle) { data_bundle_ = std::move(bundle); }

void EditCore::set_graphics(std::shared_ptr<EditCoreGraphics> graphics) {
  // The render workers read it when they take an entry.
  std::lock_guard<std::mutex> lock(queue_mutex_);
  graphics_ = std::move(graphics);
}

// ---------------------------------------------------------------- element list

int32_t EditCore::add_element(const std::shared_ptr<GElement>& element) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  element->setEditCore(this);
  // The id is chosen before the element joins the list, so an id it brought along does not count
  // as taken. With 1, 2 and 4 in use, the new element gets 3.
  const int32_t id = get_unused_element_id();
  element->set_id(id);
  elements_.push_back(element);
  element->update_label_layout();
  issueRendering();
  // Listeners run with the main mutex held and find the element already in the list with its final
  // id.
  element_added_.dispatch(element);
  return id;
}

// Must run while the element still names its files. Names are kept in a set, so several elements
// sharing a file add it once; purge_unused_auxiliary_files reads the set as part of what the
// document knew.
void EditCore::note_released_files(const GElement& element) {
  for (const AuxiliaryFile& f : element.get_auxiliary_files()) released_files_.insert(f.filename);
}

// The caller holds the main mutex and passes a valid index. The local pointer keeps the element
// alive after the list drops it, and the index is not used again because the calls below can shift
// positions.
std::shared_ptr<GElement> EditCore::remove_element_at(size_t index) {
  std::shared_ptr<GElement> element = elements_[index];
  note_released_files(*element);
  // Its drags must not run on after it is gone.
  end_interactions_of(element);
  element->on_removing();
  // Elements attached to a departing reference would otherwise keep an id that names nothing, or
  // that get_unused_element_id later gives to an unrelated element.
  if (element->is_reference()) {
    const int32_t id = element->get_id();
    for (const auto& other : elements_) {
      if (other != element && other->get_reference_id() == id) other->set_reference_id(0);
    }
  }
  // The element may have changed the list while it was told; find it again.
  const auto it = std::find(elements_.begin(), elements_.end(), element);
  if (it != elements_.end()) elements_.erase(it);
  // The user interface is not told here; a caller that needs it told does so itself, as
  // delete_active_element does.
  if (element == active_element) {
    element->set_active(false);
    active_element.reset();
  }
  needsRedraw(1);
  // Listeners are told before the element loses its document, so they can still reach the document
  // through it.
  element_removed_.dispatch(element);
  element->setEditCore(nullptr);
  return element;
}

std::shared_ptr<GElement> EditCore::remove_element_by_id(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (size_t i = 0; i < elements_.size(); ++i) {
    // Returning at once matters: the removal has changed the list this loop walks.
    if (elements_[i]->get_id() == id) return remove_element_at(i);
  }
  return nullptr;
}

void EditCore::remove_element(const std::shared_ptr<GElement>& element) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const auto it = std::find(elements_.begin(), elements_.end(), element);
  if (it == elements_.end() || !element) return;
  // The argument can be the member active_element itself, which remove_element_at resets, so it
  // must not be read after this call.
  remove_element_at(static_cast<size_t>(it - elements_.begin()));
}

void EditCore::delete_active_element() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!active_element) return;
  // The running interactions are plain pointers, so they are called only when found among the
  // entries collected now, whose get_interaction yields nothing for one that has gone. The
  // collected list is a separate copy, so deactivate may change the registered list meanwhile.
  for (InteractionEntry& entry : collect_interactions()) {
    Interaction* interaction = entry.get_interaction();
    if (!interaction) continue;
    if (std::find(registered_interactions.begin(), registered_interactions.end(), interaction) !=
        registered_interactions.end())
      interaction->deactivate();
  }
  if (ui_control_) ui_control_->set_tool_checked(false);
  // Both are tested again because deactivating can change them: an interaction that keeps running
  // stops the deletion, and so does an active element that has vanished.
  if (!registered_interactions.empty() || !active_element) return;
  UndoOp step = undo_history_.begin_step(false, "delete-element", nullptr);
  remove_element(active_element);
  // The removal has already reset active_element, so the user interface learns here that nothing
  // is active.
  tell_active_element_changed("EditCore::delete_active_element");
  step.close();
}

void EditCore::duplicate_active_element() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!active_element) return;
  // Held separately, because activating the copy in add_offset_copy replaces active_element.
  const std::shared_ptr<GElement> source = active_element;
  UndoOp step = undo_history_.begin_step(false, "editcore:copy-active-element", nullptr);
  std::shared_ptr<GElement> copy = source->new_instance();
  if (!copy) {
    step.set_changed(false);
    return;
  }
  // A new element changes the document, whatever the ops inside report.
  step.set_changed(true);
  copy->copy_settings_from(source, 32767, {});
  // add_element sets the document again later, but the copy needs it already here for
  // on_reference_changed, which runs while the copy is still outside the list.
  copy->setEditCore(this);
  if (copy->get_reference_id() != 0) copy->on_reference_changed(copy->get_reference_id());
  add_offset_copy(copy);
  step.close();
}

void EditCore::add_offset_copy(const std::shared_ptr<GElement>& element) {
  // Without graphics (no view) the offset is taken in image units.
  const double d = graphics_ ? graphics_->convertLength_DisplayMMToNorm(kDuplicateOffsetMM) : kDuplicateOffsetMM;
  // Image y grows downwards, so the negative y moves the copy up. Without graphics a point at
  // (100, 100) goes to (110, 90).
  element->move_by_image_offset(GVector(d, -d));
  const int32_t id = add_element(element);
  activateGElement(id);
  // add_element issued rendering before the activation; this second call picks up elements that
  // have changed since.
  issueRendering();
}

// Builds the new order beside the old one so the two can be compared. From [A, B, C], A gives [B,
// C, A] and counts as a change, while C gives the same list and does not. Runs without taking the
// main mutex, so it belongs on the owning thread.
void EditCore::to_front(const std::shared_ptr<GElement>& element) {
  if (!element || std::find(elements_.begin(), elements_.end(), element) == elements_.end()) return;
  UndoOp step = undo_history_.begin_step(true, "editcore:to-front", element.get());
  std::vector<std::shared_ptr<GElement>> list;
  list.reserve(elements_.size());
  for (const auto& e : elements_)
    if (e != element) list.push_back(e);
  list.push_back(element);
  // Must precede the move below, after which the old order is gone.
  step.set_changed(list != elements_);
  elements_ = std::move(list);
  needsRedraw(1);
  step.close();
}

// The mirror of to_front: from [A, B, C], C gives [C, A, B], while A leaves the order as it is and
// the step is marked unchanged.
void EditCore::to_back(const std::shared_ptr<GElement>& element) {
  if (!element || std::find(elements_.begin(), elements_.end(), element) == elements_.end()) return;
  UndoOp step = undo_history_.begin_step(true, "editcore:to-back", element.get());
  std::vector<std::shared_ptr<GElement>> list;
  list.reserve(elements_.size());
  list.push_back(element);
  for (const auto& e : elements_)
    if (e != element) list.push_back(e);
  step.set_changed(list != elements_);
  elements_ = std::move(list);
  needsRedraw(1);
  step.close();
}

void EditCore::active_element_to_front() {
  if (active_element) to_front(active_element);
}

void EditCore::active_element_to_back() {
  if (active_element) to_back(active_element);
}

std::set<std::shared_ptr<GElement>> EditCore::get_references() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::set<std::shared_ptr<GElement>> result;
  for (const auto& e : elements_)
    if (e->is_reference()) result.insert(e);
  return result;
}

std::set<std::shared_ptr<GElement>> EditCore::get_attachable_references() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::set<std::shared_ptr<GElement>> result;
  if (!active_element) return result;
  // can_attach_to_reference asks the active element alone and takes no reference, so the test does
  // not tell one reference from another.
  for (const auto& e : elements_)
    if (e->is_reference() && active_element->can_attach_to_reference()) result.insert(e);
  return result;
}

std::vector<AuxiliaryFile> EditCore::get_auxiliary_files() const {
  std::vector<AuxiliaryFile> files;
  for (const auto& e : elements_) {
    std::vector<AuxiliaryFile> own = e->get_auxiliary_files();
    files.insert(files.end(), own.begin(), own.end());
  }
  return files;
}

// A file is deleted only when it has an element prefix, is neither backup nor temporary, is in the
// known set and is missing from the keep set. Every source of names is read before the first
// deletion, so a failure there deletes nothing. A failed deletion ends the run, and files deleted
// before it stay deleted.
VNResult<void> EditCore::purge_unused_auxiliary_files() {
  if (!data_bundle_) return {};
  const auto fail = [this](const VNErrorPtr& cause) -> VNResult<void> {
    return VNResult<void>(VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles::with_cause(
        std::make_shared<VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles>(data_bundle_->get_title()), cause));
  };

  // The files to keep must be known in full: an annotation that cannot be
  // read would name none of them, and the purge would take the photo.
  std::shared_ptr<VNMFile> annotation = data_bundle_->get_vnm_file();
  // The annotation is read on demand. The second test covers a read that reports no error and
  // still leaves no annotation, which must not pass for an empty list of files.
  if (!annotation) {
    if (VNErrorPtr error = data_bundle_->read_vnm_file()) return fail(error);
    annotation = data_bundle_->get_vnm_file();
    if (!annotation) return fail(std::make_shared<VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles>(""));
  }
  VNErrorPtr elements_error;
  const std::vector<AuxiliaryFile> referenced =
      annotation->list_referenced_files(true, "EditCore::purge_unused_auxiliary_files", &elements_error);
  if (elements_error) return fail(elements_error);
  std::set<std::string> keep;
  for (const AuxiliaryFile& f : referenced) keep.insert(f.filename);
  for (const std::string& name : data_bundle_->list_files(1)) keep.insert(name);
  // Files of elements in this document that the saved annotation may not know yet.
  for (const AuxiliaryFile& f : get_auxiliary_files()) keep.insert(f.filename);
  // Another program may have replaced the annotation since it was loaded (a
  // restore from a backup, a folder shared with another computer): what the
  // file names now stays too, and nothing goes while it cannot be read.
  VNResult<std::vector<std::string>> on_disk = data_bundle_->list_files_on_disk();
  if (!on_disk.ok()) return fail(on_disk.get_error());
  keep.insert(on_disk.value().begin(), on_disk.value().end());
  // Only files this document knew may go: those in the folder when the
  // annotation was loaded and those of elements that left the document. A
  // file that came in since belongs to whoever brought it.
  std::set<std::string> known(released_files_);
  for (const std::string& name : data_bundle_->list_files_at_load()) known.insert(name);

  VNResult<std::vector<std::string>> listing = list_files(data_bundle_->get_path());
  if (!listing.has_value()) return fail(listing.get_error());
  for (const std::string& full_path : listing.value()) {
    const Path path(full_path);
    const std::string name = path.get_last_part();
    if (!is_element_file_name(name)) continue;
    // Backups are what readers fall back to; temporaries belong to a running save.
    if (ends_with(name, "-bkp") || is_save_temporary_name(name)) continue;
    // A known "audio-1.x" that nothing names is deleted; if any source above names it, it stays. A
    // "detail-2.x" that is in neither set stays too, as it arrived from elsewhere.
    if (keep.count(name) || !known.count(name)) continue;
    VNResult<void> deleted = delete_file(path);
    if (VNErrorPtr error = deleted.get_error()) return fail(error);
  }
  return {};
}

// ---------------------------------------------------------------- interactions

std::vector<InteractionEntry> EditCore::collect_interactions() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<InteractionEntry> entries;
  // Built for every event, so grown once to the size the last one had.
  entries.reserve(collected_size_hint_ + 4);
  // Hidden elements offer no interactions. Order carries meaning: arbitrate_interactions takes the
  // later of equals, so an element higher in the drawing order wins over one beneath it.
  for (const auto& e : elements_)
    if (!e->is_hidden()) e->collect_interactions(entries);
  // Held by the entry: a tool that wins ends itself inside its activation,
  // and the list must not outlive it.
  if (tool_interaction) entries.emplace_back(tool_interaction);
  // The built-in interactions are members of this document, so their entries hold plain pointers
  // that are valid only as long as it lives.
  entries.emplace_back(static_cast<Interaction*>(&pinch_and_move_));
  entries.emplace_back(static_cast<Interaction*>(&global_activation_));
  entries.emplace_back(static_cast<Interaction*>(&deactivate_all_));
  // A weak entry does not keep a global interaction alive once it has been removed and released;
  // get_interaction must therefore be tested for null.
  for (const auto& g : global_interactions) entries.emplace_back(std::weak_ptr<Interaction>(g));
  // Taken before the attach-mode filter, so that the hint reflects the full list built next time.
  collected_size_hint_ = entries.size();
  for (InteractionEntry& entry : entries)
    if (Interaction* interaction = entry.get_interaction()) interaction->setEditCore(this);
  if (attach_mode == AttachMode_AttachActive || attach_mode == AttachMode_AttachToActive) {
    std::vector<InteractionEntry> kept;
    kept.reserve(entries.size());
    for (InteractionEntry& entry : entries) {
      Interaction* interaction = entry.get_interaction();
      // The mask is 17: category 16 gives 16 & 17 = 16 and is kept, category 2 gives 0 and is
      // dropped. Expired entries are dropped as well.
      if (interaction && (interaction->get_category() & kAttachModeCategories)) kept.push_back(entry);
    }
    entries = std::move(kept);
  }
  return entries;
}

// Stores a pointer without owning it, so the interaction must be unregistered before it is
// destroyed. Keeping it at most once lets a single removal end its running state.
void EditCore::register_interaction(Interaction* interaction) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (std::find(registered_interactions.begin(), registered_interactions.end(), interaction) ==
      registered_interactions.end())
    registered_interactions.push_back(interaction);
}

void EditCore::add_global_interaction(const std::shared_ptr<Interaction>& interaction) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  interaction->setEditCore(this);
  // Duplicates are not filtered: an interaction added twice is offered twice and needs two calls
  // of remove_global_interaction.
  global_interactions.push_back(interaction);
  needsRedraw(1);
}

void EditCore::remove_global_interaction(const std::shared_ptr<Interaction>& interaction) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const auto it = std::find(global_interactions.begin(), global_interactions.end(), interaction);
  if (it != global_interactions.end()) global_interactions.erase(it);
  needsRedraw(1);
}

void EditCore::set_tool_interaction(std::shared_ptr<Interaction> interaction) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  tool_interaction = std::move(interaction);
  if (tool_interaction) tool_interaction->setEditCore(this);
}

// ---------------------------------------------------------------- rendering

VNResult<void> EditCore::request_auxiliary_textures() {
  VNErrorPtr last;
  for (const auto& e : elements_) {
    VNResult<void> r = e->request_auxiliary_textures(*texture_manager_);
    // One element's failure does not keep the others from requesting their textures. A later error
    // replaces an earlier one, and an empty pointer at the end means success.
    if (VNErrorPtr error = r.get_error()) last = error;
  }
  return VNResult<void>(last);
}

// ---------------------------------------------------------------- ElementHost, DrawnDocument, BackgroundOwner

void EditCore::needsRedraw(int32_t flags) {
  // Uses its own mutex rather than the main one, so a render worker can ask for a redraw while
  // another thread holds the document. Being recursive, it lets the control call back into
  // needsRedraw on the same thread.
  std::lock_guard<std::recursive_mutex> lock(ui_control_mutex_);
  if (ui_control_) ui_control_->needsRedraw(flags);
}

void EditCore::set_ui_control(EditCoreUIControl* control) {
  std::lock_guard<std::recursive_mutex> lock(ui_control_mutex_);
  ui_control_ = control;
}

std::shared_ptr<GElement> EditCore::get_element_by_id(int32_t id) {
  for (const auto& e : elements_)
    if (e->get_id() == id) return e;
  return nullptr;
}

std::shared_ptr<EntityTemplate> EditCore::first_template() const {
  if (!data_bundle_) return nullptr;
  const std::vector<std::shared_ptr<EntityTemplate>> templates = data_bundle_->get_templates();
  return templates.empty() ? nullptr : templates.front();
}

// The element plays no part: the answer is the same for every element of the document.
bool EditCore::templates_apply_to(const GElement& /*element*/) { return first_template() != nullptr; }

std::shared_ptr<MetaPropertySpec> EditCore::get_tag_property_spec(const std::weak_ptr<GElement>& element) {
  const std::shared_ptr<EntityTemplate> first = first_template();
  // Locking keeps the element alive for the whole lookup; an expired one gives an empty pointer
  // and ends in null below.
  const std::shared_ptr<GElement> e = element.lock();
  if (!first || !e) return nullptr;
  const std::string key = first->get_tag_label_type();
  if (key.empty()) return nullptr;
  std::shared_ptr<MetaPropertySpec> spec = first->get_property_spec(key, e);
  // Only an enumeration names the tag values.
  if (!std::dynamic_pointer_cast<MetaPropertySpec_Enum>(spec)) return nullptr;
  return spec;
}

std::string EditCore::get_tag_label_type() {
  const std::shared_ptr<EntityTemplate> first = first_template();
  return first ? first->get_tag_label_type() : std::string();
}

bool EditCore::shows_primary_unit_label(uint64_t draw_flags, bool active) {
  // While bit 2 of the flags is clear, the display levels are ignored and both kinds of label
  // show. With flags 3 and level 1 the primary label shows and the alternative one does not; level
  // 2 shows both, and any other level shows neither.
  if (!(draw_flags & 2)) return true;
  const int32_t level = active ? label_display_level_active_ : label_display_level_other_;
  return level == 1 || level == 2;
}

bool EditCore::shows_alternative_unit_label(uint64_t draw_flags, bool active) {
  if (!(draw_flags & 2)) return true;
  return (active ? label_display_level_active_ : label_display_level_other_) == 2;
}

UndoOp EditCore::begin_undo_step(const char* label, bool merge, const void* key) {
  // The history takes merge before label, the reverse of this method's own parameter order.
  return undo_history_.begin_step(merge, label, key);
}

