/*
 * Gives library entities their shared behaviour: fallbacks for operations a subclass does not
 * support, the move between folders, edits of the access list, and opening by path, content or
 * stored reference. The move and the access edits work purely through the virtual getters and
 * setters, so the subclass decides what is stored and written. The ways of opening converge on
 * open_entity, which hands over to ProjectFolder::open or DataBundle::open. Moving also re-keys
 * the entity cache, which has to happen after the folder on disk and the entity's own path have
 * changed.
 */
#include "library/storage/DataEntity.h"

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "base/json/JsonParser.h"
#include "editcore/document/EntityTemplate.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/VNError_Entity_CannotMove.h"

namespace {

// Atomic, because entities may be constructed on several threads at once and each must still draw
// a different number.
std::atomic<int32_t> next_serial_number{1};

// Wraps a lower-level error so that the caller learns which entity stayed put as well as why.
VNErrorPtr cannot_move(const std::string& title, const VNErrorPtr& cause) {
  return VNError_Entity_CannotMove::with_cause(std::make_shared<VNError_Entity_CannotMove>(title), cause);
}

}  // namespace

DataEntity::DataEntity() : serial_number_(next_serial_number.fetch_add(1)) {}

DataEntity::~DataEntity() = default;

void DataEntity::clear_cache() {}

VNErrorPtr DataEntity::reload() { return VNErrorPtr(); }

// The time is ignored here, so even 0 deletes the folder; a subclass that records deletion times
// has to override this, as DataBundle does.
VNErrorPtr DataEntity::set_deletion_timestamp(int64_t) { return delete_from_disk(); }

int64_t DataEntity::get_deletion_timestamp() { return 0; }

VNErrorPtr DataEntity::move_to(const Path& target, int32_t clash_mode) {
  const Path old_path = get_path();
  std::string new_name;  // empty: the folder keeps its name
  bool title_changed = false;
  std::string old_title;

  if (clash_mode != 0) {
    const Path destination = target / old_path.get_last_part();
    // Modes other than 1 and 2 skip the numbering just as 0 does, and a free name leaves both
    // folder name and title alone even in mode 2.
    if (file_exists(destination) && (clash_mode == 1 || clash_mode == 2)) {
      const SplitPath parts = split_path(destination.to_string());
      UniqueFilenameGenerator_AppendNumber generator;
      std::string stem = parts.stem;
      generator.set_base_name(stem, false);
      generator.set_extension(parts.suffix);
      VNResult<void> unique = generate_unique_filename(target, generator);
      if (unique.get_error()) return cannot_move(get_title(), unique.get_error());
      new_name = generator.get_name();

      if (clash_mode == 2) {
        old_title = get_title();
        std::string title = old_title;
        // Must follow generate_unique_filename, since the title takes the number the generator
        // settled on for the folder.
        const std::string new_title = generator.apply_numbering(title);
        // The title is written while the folder is still at its old path; if that fails, nothing
        // has been moved yet.
        if (VNErrorPtr err = set_title(new_title)) return cannot_move(get_title(), err);
        title_changed = true;
      }
    }
  }

  Path moved = old_path;
  VNResult<void> move = move_into_directory(moved, target, new_name);
  if (move.get_error()) {
    // The folder stayed where it was, so its title must not claim the new number.
    if (title_changed) {
      // A failed restore is only logged, so that the caller still gets the move's error, the
      // actual cause.
      if (VNErrorPtr restore = set_title(old_title)) {
        crash_log_message("DataEntity::move_to", "title not restored:" + restore->get_message());
      }
    }
    return cannot_move(get_title(), move.get_error());
  }

  // Comes before the cache call: rename_path re-keys this entity's entry without telling the
  // entity, and calls rebase_path only on those below it. The new key is also read back through
  // get_path.
  set_path(moved);
  DataCache::get_instance().rename_path(old_path, get_path());
  return VNErrorPtr();
}

std::vector<std::string> DataEntity::list_files(int32_t) { return {}; }

bool DataEntity::has_template() { return false; }

std::vector<std::shared_ptr<EntityTemplate>> DataEntity::get_templates() { return {}; }

std::vector<std::shared_ptr<EntityTemplate>> DataEntity::get_enabled_templates() { return {}; }

bool DataEntity::set_template(const std::shared_ptr<const EntityTemplate>&) { return false; }

void DataEntity::remove_all_templates() {}

void DataEntity::remove_template(const std::string&) {}

bool DataEntity::has_template_enabled(const EntityTemplate& tmpl) {
  for (const std::shared_ptr<EntityTemplate>& t : get_enabled_templates()) {
    if (!t) {
      soft_warn(false, "DataEntity::has_template_enabled", "t==null");
      return false;
    }
    if (t->equals(tmpl)) return true;
  }
  return false;
}

// Returns false without calling the setter when the lists match, which spares a subclass a
// needless store.
bool DataEntity::set_access_rights_if_changed(const AccessRights& rights) {
  if (get_access_rights().same_entries_as(rights)) return false;
  set_access_rights(rights);
  return true;
}

// Flags are combined with "or": a user who may only read, merged with an entry that may only
// write, ends up with both. The work is done on a copy and handed over in one set_access_rights
// call.
void DataEntity::merge_access_rights(const AccessRights& rights) {
  AccessRights work = get_access_rights();
  for (const AccessRights::Entry& add : rights.entries) {
    bool found = false;
    for (AccessRights::Entry& have : work.entries) {
      if (have.user == add.user) {
        have.may_read = have.may_read || add.may_read;
        have.may_write = have.may_write || add.may_write;
        found = true;
        break;
      }
    }
    if (!found) work.entries.push_back(add);
  }
  set_access_rights(work);
}

// Compares the user name alone; the flags in entry play no part.
void DataEntity::remove_user_access(const AccessRights::Entry& entry) {
  AccessRights kept;
  for (const AccessRights::Entry& have : get_access_rights().entries) {
    if (have.user != entry.user) kept.entries.push_back(have);
  }
  set_access_rights(kept);
}

// Unlike merge_access_rights this replaces the flags, so it can also withdraw a right: read and
// write set to read only loses write.
void DataEntity::set_user_access(const AccessRights::Entry& entry) {
  if (!entry.may_read && !entry.may_write) {
    remove_user_access(entry);
    return;
  }
  AccessRights work = get_access_rights();
  bool found = false;
  for (AccessRights::Entry& have : work.entries) {
    if (have.user == entry.user) {
      have.may_read = entry.may_read;
      have.may_write = entry.may_write;
      found = true;
      break;
    }
  }
  // Reached with at least one flag set, so no entry without rights is appended here.
  if (!found) work.entries.push_back(entry);
  set_access_rights(work);
}

// Success does not imply an entity: an unknown kind yields an empty pointer without an error, so
// callers check both.
VNResult<std::shared_ptr<DataEntity>> DataEntity::open_entity(const std::string& path, int32_t kind) {
  if (kind == 0) {
    VNResult<std::shared_ptr<ProjectFolder>> folder = ProjectFolder::open(Path(path), false);
    if (VNErrorPtr error = folder.get_error()) return error;
    return std::shared_ptr<DataEntity>(folder.value());
  }
  if (kind == 1) {
    VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(path);
    if (VNErrorPtr error = bundle.get_error()) return error;
    return std::shared_ptr<DataEntity>(bundle.value());
  }
  return std::shared_ptr<DataEntity>();
}

VNResult<std::shared_ptr<DataEntity>> DataEntity::open_entity_by_content(const std::string& directory) {
  VNResult<DirectoryKind> kind = classify_directory(Path(directory));
  if (VNErrorPtr error = kind.get_error()) return error;
  if (kind.value() == DirectoryKind::Bundle) return open_entity(directory, 1);
  if (kind.value() == DirectoryKind::Folder) return open_entity(directory, 0);
  return std::shared_ptr<DataEntity>();
}

std::string DataEntity::reference_to_json(DataEntity& entity) {
  // Written by hand: the JSON value type would sort "type" before "path".
  const nlohmann::json path = entity.get_path().to_string();
  const nlohmann::json type = entity.is_data_bundle() ? "dataBundle" : "projectFolder";
  // The replace handler puts a substitute character for invalid UTF-8, where the library's default
  // would throw; a path is not guaranteed to be valid UTF-8.
  const auto dump = [](const nlohmann::json& v) { return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  return "{\"path\":" + dump(path) + ",\"type\":" + dump(type) + "}";
}

VNResult<std::shared_ptr<DataEntity>> DataEntity::open_reference_json(const std::string& json_text) {
  JsonParser parser(json_text);
  if (parser.depth() == 0) return std::shared_ptr<DataEntity>();
  // The type is examined first, so the path is read only for a kind that can be opened.
  const std::string type = parser.read_required_string("type");
  if (type == "dataBundle") return open_entity(parser.read_required_string("path"), 1);
  if (type == "projectFolder") return open_entity(parser.read_required_string("path"), 0);
  return std::shared_ptr<DataEntity>();
}
