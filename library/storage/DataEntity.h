#pragma once
// The common base of every library entry (a data bundle or a project folder).
// Entries are shared through std::shared_ptr and never copied; the virtual
// operations keep a fixed order, which the subclasses rely on.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/DateTime.h"
#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "library/storage/AccessControlled.h"

class EntityTemplate;
class ProjectFolder;

class DataEntity : public AccessControlled {
 public:
  DataEntity();
  ~DataEntity() override;
  DataEntity(const DataEntity&) = delete;
  DataEntity& operator=(const DataEntity&) = delete;

  // Moves every path kept at or below old_base to below new_base.
  virtual void rebase_path(const Path& old_base, const Path& new_base) = 0;
  // Deletes derived files; nothing by default.
  virtual void clear_cache();
  // Reads the entity's file again; success by default.
  virtual VNErrorPtr reload();
  // Stores the new folder path.
  virtual void set_path(const Path& path) = 0;
  // True for a data bundle, false for a project folder.
  virtual bool is_data_bundle() = 0;
  // The path of the entity's folder.
  virtual Path get_path() = 0;
  // The creation time as comparable seconds (every month counted as 31 days).
  virtual int64_t get_creation_time() = 0;
  // The creation time as a local date and time.
  virtual DateTime get_creation_timestamp() = 0;
  // The title shown to the user.
  virtual std::string get_title() = 0;
  // Stores the title and writes the entity's file.
  virtual VNErrorPtr set_title(const std::string& title) = 0;
  // The folder that holds the entity.
  virtual VNResult<std::shared_ptr<ProjectFolder>> get_parent_folder() = 0;
  // Stores the number, marks the entity numbered and writes its file.
  virtual VNErrorPtr set_number(int32_t number) = 0;
  // Marks the entity not numbered and writes its file.
  virtual VNErrorPtr remove_number() = 0;
  // The stored number.
  virtual int32_t get_number() = 0;
  // Whether the entity is numbered.
  virtual bool has_numbering_number() = 0;
  // Records the deletion time in seconds since the epoch (0: not deleted). By
  // default the entity is deleted for good instead.
  virtual VNErrorPtr set_deletion_timestamp(int64_t seconds);
  // The recorded deletion time in seconds since the epoch; 0 by default.
  virtual int64_t get_deletion_timestamp();
  // Removes the folder with its content and drops it and everything below it from the cache.
  virtual VNErrorPtr delete_from_disk() = 0;
  // Moves the folder into target. clash_mode: 0 no check; 1 a taken name gives
  // the folder a free numbered name; 2 as 1, and the title gets the same number.
  virtual VNErrorPtr move_to(const Path& target, int32_t clash_mode);
  // The names of the entity's own files (flag bit 0); none by default.
  virtual std::vector<std::string> list_files(int32_t flags);
  // Whether a template is attached; false by default.
  virtual bool has_template();
  // The attached templates; none by default.
  virtual std::vector<std::shared_ptr<EntityTemplate>> get_templates();
  // The attached templates in use; none by default.
  virtual std::vector<std::shared_ptr<EntityTemplate>> get_enabled_templates();
  // Attaches a copy of tmpl (an empty pointer detaches); whether anything changed. false by default.
  virtual bool set_template(const std::shared_ptr<const EntityTemplate>& tmpl);
  // Detaches all templates; nothing by default.
  virtual void remove_all_templates();
  // Detaches the template of that id; nothing by default.
  virtual void remove_template(const std::string& id);

  // Whether an enabled template equals tmpl (same class and id).
  bool has_template_enabled(const EntityTemplate& tmpl);

  // Stores rights when they differ from the current list as a multiset; whether it stored.
  bool set_access_rights_if_changed(const AccessRights& rights);
  // Adds the rights of each entry to the user's entry (appending new users); never removes a right.
  void merge_access_rights(const AccessRights& rights);
  // Removes every entry of entry's user name.
  void remove_user_access(const AccessRights::Entry& entry);
  // Sets the user's flags (appending the user when new); both flags false removes the user.
  void set_user_access(const AccessRights::Entry& entry);

  // The number taken at construction: 1 for the first entity of the process, then up by one.
  int32_t get_serial_number() const { return serial_number_; }

  // --- opening by path, content or stored reference (always through the entity cache)
  // kind 0 a project folder (no description written), 1 a data bundle; any
  // other kind gives neither an entity nor an error.
  static VNResult<std::shared_ptr<DataEntity>> open_entity(const std::string& path, int32_t kind);
  // The bundle or folder that the directory holds (classify_directory);
  // neither an entity nor an error for a directory that holds neither.
  static VNResult<std::shared_ptr<DataEntity>> open_entity_by_content(const std::string& directory);
  // {"path":..., "type":"dataBundle"|"projectFolder"}, compact UTF-8.
  static std::string reference_to_json(DataEntity& entity);
  // The entity of a reference; neither an entity nor an error for a type
  // that names no kind of entity or a text that is not JSON.
  static VNResult<std::shared_ptr<DataEntity>> open_reference_json(const std::string& json_text);

 private:
  int32_t serial_number_;
};
