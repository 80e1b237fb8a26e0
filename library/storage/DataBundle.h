#pragma once
// One annotated image of the library: a folder holding the annotation file
// (any regular file ending in ".vnm", "annotation.vnm" for new bundles), the
// photo, the files its elements name, and a "cache" folder of derived files
// (thumbnail, export renders with their ".spec" files, "info.kv").
//
// Bundles are opened and created through the entity cache, so one folder is
// one object in the whole program. The annotation, the cache records and the
// info values are shared by the GUI thread and the render worker: each bundle
// guards them with a lock of its own, which is only ever taken innermost
// (nothing is called under it that could take another entity's lock or the
// cache's). Opening, creating, renaming and deleting bundles are serialised
// by one process-wide lock.
//
// Opening a bundle keeps only the header of its annotation (what a folder
// view shows); the whole file is read again when the annotation itself is
// asked for or changed.
//
// A bundle whose annotation file could not be read is "not loaded": it keeps
// the annotation it had before the read (none after a reload), and every
// operation that would write the annotation refuses with
// VNError_DataBundle_CannotWriteVNM, so that a file that was only briefly
// unreadable (a sync download, a newer format) is never replaced.
//
// The rest of this folder: DataEntity with its move, the entity cache
// DataCache, access lists, sorting and export names of entities; the bundle
// errors; ProjectFolder with its description IFDFile (unknown members kept,
// writes refused while the file on disk does not parse), listed under one path
// lock at a time, with classification and next content numbers; ImageLibrary,
// the change hub the path locks follow, with its purge of deleted entries and
// the ThumbnailCache base; opening entities by path, content or stored
// reference; RemnantSweep, which removes what killed operations left; and the
// single-image document VNIDocument (a ZIP read with libzip, extraction
// checked).

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "base/files/FileIO.h"
#include "base/files/FileStamp.h"
#include "base/files/KeyValueFile.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/geometry/BoundingBox.h"
#include "library/storage/AccessRights.h"
#include "library/storage/CachedExportRender.h"
#include "library/storage/CachedThumbnail.h"
#include "library/storage/DataEntity.h"

class CachedRenderSpec;
class VNMFile;

class DataBundle : public DataEntity, public AnnotationBundle {
 public:
  // The name of the annotation file of new bundles.
  static constexpr const char* kAnnotationFileName = "annotation.vnm";
  // The name of the cache folder inside the bundle folder.
  static constexpr const char* kCacheFolderName = "cache";
  // The flag file in the cache folder while a thumbnail is being rendered.
  static constexpr const char* kRenderingFlagName = "thumbnail-rendering-in-progress";
  // The key=value file in the cache folder.
  static constexpr const char* kInfoFileName = "info.kv";

  // Empty: no path, no annotation, cache not scanned, info not loaded, the
  // default access entry. Made only by open and create_new.
  DataBundle();
  ~DataBundle() override;

  // The bundle of folder path: the cached one, else newly loaded and cached.
  // VNError_DataBundle_CannotLoadDataBundle when it cannot be loaded (then
  // nothing is cached).
  static VNResult<std::shared_ptr<DataBundle>> open(const std::string& path);
  // As open, with the whole annotation read as get_vnm_file reads it: one
  // read of the file for a walk that uses every bundle's elements. A bundle
  // whose whole annotation does not read opens as open leaves it. A cached
  // bundle whose annotation file another program changed or replaced since
  // (a file manager's copy put at its place) is read again first, unless
  // its annotation holds changes not yet written.
  static VNResult<std::shared_ptr<DataBundle>> open_complete(const std::string& path);
  // Makes folder path (unless use_existing and it exists) and writes a fresh
  // "annotation.vnm" titled after the folder, then caches the bundle.
  // VNError_DataBundle_CannotCreate, also when use_existing finds a ".vnm"
  // file in the folder already.
  static VNResult<std::shared_ptr<DataBundle>> create_new(const std::string& path, bool use_existing);

  // A bundle of folder path with a fresh annotation titled after the folder,
  // in memory only: nothing is written and nothing cached. For bundles built
  // out of sight (StagedDirectory) and published later.
  static std::shared_ptr<DataBundle> make_fresh(const Path& path);
  // Inserts bundle into the entity cache under its path (once it is published).
  static void adopt(const std::shared_ptr<DataBundle>& bundle);

  // The process-wide lock of opening, creating, renaming and deleting bundles.
  static std::recursive_mutex& bundle_mutex();

  // Finds the annotation file in folder path and reads it (the path becomes
  // the bundle's path).
  [[nodiscard]] VNErrorPtr load(const Path& path);
  // load with the whole annotation read, not its header alone.
  [[nodiscard]] VNErrorPtr load_complete(const Path& path);
  // Reads and parses the annotation file in use; a ".vnm-bkp" left by an
  // older run stands in when the file itself does not read.
  [[nodiscard]] VNErrorPtr read_vnm_file() override;
  // Writes the annotation, compressed, to the annotation file with the safe
  // write, then removes a BundleDeletionMark beside it; refuses while the
  // bundle is not loaded.
  [[nodiscard]] VNErrorPtr write_vnm_file() override;
  // Writes the annotation, compressed, straight into the annotation file
  // (made when missing): for a bundle that nobody sees yet, whose folder is
  // published whole; with FileSync::later a batch synchronises it.
  [[nodiscard]] VNErrorPtr write_unpublished_vnm_file(FileSync sync);
  // Renames the folder within its parent to new_name (one bare path part).
  [[nodiscard]] VNErrorPtr rename_folder(const std::string& new_name);
  // Whether the annotation in memory is the one read from (or written to) the file.
  bool is_loaded();
  // Why the bundle is not loaded; null when it is, or when nothing failed.
  VNErrorPtr get_load_error();
  // The full path of the annotation file in use; empty when none was found.
  std::string get_annotation_file_path();

  // The annotation's content area; (-500, -500, 1000, 1000) when the image
  // geometry cannot be found (the image file is examined when the annotation
  // does not hold it).
  BoundingBox get_content_area() override;
  // Width and height in pixels of the original image; 1000 x 1000 when unknown.
  std::pair<int32_t, int32_t> get_image_size();
  // Width and height in pixels at the suggested resolution; 1000 x 1000 when unknown.
  std::pair<int32_t, int32_t> get_suggested_image_size();

  // --- AnnotationBundle
  std::shared_ptr<VNMFile> get_vnm_file() override;
  // The cause of the load error (what made the annotation fail to read).
  VNErrorPtr get_read_error() override;
  std::shared_ptr<VNMFile> copy_vnm_file() override;
  bool update_vnm_file(const std::function<void(VNMFile&)>& change) override;
  // The cached thumbnail and export renders are deleted (clear_cache).
  void discard_cached_renders() override;

  // --- DataEntity
  // Ignored: a bundle always has the single default entry.
  void set_access_rights(const AccessRights& rights) override;
  const AccessRights& get_access_rights() override;
  void rebase_path(const Path& old_base, const Path& new_base) override;
  // Deletes the cached thumbnail and all cached export renders.
  void clear_cache() override;
  // Drops the annotation and the info values and loads the folder again.
  VNErrorPtr reload() override;
  void set_path(const Path& path) override;
  bool is_data_bundle() override { return true; }
  Path get_path() override;
  // The capture time as comparable seconds; 0 without annotation.
  int64_t get_creation_time() override;
  // The capture time (the default date without annotation).
  DateTime get_creation_timestamp() override;
  // The annotation's title; empty without annotation.
  std::string get_title() override;
  // The project folder that holds the bundle folder (no description written).
  VNResult<std::shared_ptr<ProjectFolder>> get_parent_folder() override;
  // Each sets the value in the annotation and writes it.
  VNErrorPtr set_title(const std::string& title) override;
  VNErrorPtr set_number(int32_t number) override;
  VNErrorPtr remove_number() override;
  VNErrorPtr set_deletion_timestamp(int64_t seconds) override;
  int32_t get_number() override;
  bool has_numbering_number() override;
  // The annotation's deletion time (seconds, 0: not deleted). Only when the
  // annotation could not be read at the load, that of a BundleDeletionMark
  // found then: a mark beside a readable annotation counts for nothing, and
  // goes when the annotation is loaded or written.
  int64_t get_deletion_timestamp() override;
  VNErrorPtr delete_from_disk() override;
  // With bit 0: the annotation file's name, then every file the annotation
  // refers to (bare names only). When the elements cannot be read, every
  // regular file of the folder but backups and a deletion mark, so that
  // nothing is left out.
  std::vector<std::string> list_files(int32_t flags) override;
  // The last parts of the entries of the folder's listing at the last load;
  // empty for a bundle made here and not loaded since.
  std::vector<std::string> list_files_at_load() override;
  // The annotation file's name and every name its elements and background
  // refer to, as the file on disk holds them now (read afresh; the loaded
  // annotation stays); the read's error when it or its elements do not read.
  VNResult<std::vector<std::string>> list_files_on_disk() override;
  bool has_template() override;
  std::vector<std::shared_ptr<EntityTemplate>> get_templates() override;
  std::vector<std::shared_ptr<EntityTemplate>> get_enabled_templates() override;
  // These three change the annotation in memory only.
  bool set_template(const std::shared_ptr<const EntityTemplate>& tmpl) override;
  void remove_all_templates() override;
  void remove_template(const std::string& id) override;

  // --- the cache folder
  // The cache folder's path, made when missing.
  VNResult<std::string> get_cache_directory();
  // Whether the rendering flag file exists (the cache folder is not made).
  bool is_thumbnail_rendering_in_progress();
  // Writes (on) or deletes (off) the rendering flag file; failures are dropped.
  void set_thumbnail_rendering_in_progress(bool on);
  // The current thumbnail's path when it is a regular file; whatever size
  // is asked for (pixels), the one current thumbnail.
  std::optional<std::string> get_cached_thumbnail_path(int32_t size);
  // Writes "thumb-WxH.suffix" into the cache folder and makes it current.
  [[nodiscard]] VNErrorPtr store_thumbnail(const std::vector<uint8_t>& bytes, int32_t width, int32_t height,
                                           const std::string& mime_type);
  // A new "export-" + 16 random letters and digits + suffix path in the cache
  // folder; nothing is created.
  std::string make_export_render_path(const std::string& mime_type);
  // The path of a cached render made with equal settings.
  std::optional<std::string> find_cached_export_render(const CachedRenderSpec& spec);
  // Writes settings beside the render at path (same stem, ".spec") and records it.
  [[nodiscard]] VNErrorPtr store_export_render(const std::string& path, std::shared_ptr<const CachedRenderSpec> spec);
  // Rereads the cache folder: the last "thumb-WxH" listed and the renders
  // whose ".spec" reads and whose image is there.
  void scan_cache_folder();
  // Deletes the current thumbnail and every thumbnail file and the flag file.
  void delete_cached_thumbnail();
  // Forgets the renders and deletes every "export-" file.
  void delete_cached_export_renders();
  // Deletes cache files: bit 0 thumbnails and the flag file, bit 1 export files.
  void delete_cache_files(int flags);
  // The bytes of a file of the cache folder; empty when it cannot be read.
  std::string read_cache_file(const std::string& name);
  // Overwrites a file of the cache folder (not a safe write).
  [[nodiscard]] VNErrorPtr write_cache_file(const std::string& name, const std::string& content);
  // Whether the cache folder holds a regular file of that name.
  bool has_cache_file(const std::string& name);

  // --- "info.kv"
  // The stored value; empty when the key is absent.
  std::string get_info_value(const std::string& key);
  // Stores the value and writes the file when it changed; an error for a key
  // or value the file cannot hold.
  [[nodiscard]] VNErrorPtr set_info_value(const std::string& key, const std::string& value);
  // Removes the key (absent keys are no error) and writes the file.
  [[nodiscard]] VNErrorPtr remove_info_value(const std::string& key);

  // --- side files in the bundle folder
  // A free path "audio-" + 12 random letters and digits + ".m4a".
  std::string make_audio_note_filename() override;
  // A free path "detail-" + 12 random letters and digits + "." + suffix.
  std::string make_detail_image_filename(const std::string& mime_type) override;
  // Deletes the bundle's file name; a name that is not one bare file name is refused.
  [[nodiscard]] VNErrorPtr delete_file(const std::string& name);

  // Whether name can be a file of the bundle folder: one bare name (no "/",
  // no "\", not "." or "..").
  static bool is_bare_file_name(const std::string& name);

 private:
  // The callers hold lock_.
  // Reads the annotation file, keeping only its header when header_only.
  VNErrorPtr read_annotation_locked(bool header_only);
  // load, with the header alone or the whole annotation.
  VNErrorPtr load_annotation(const Path& path, bool header_only);
  // Reads the whole annotation when only its header is kept; the read's error.
  VNErrorPtr complete_locked();
  // refuse_write's error unless the bundle is loaded with its whole annotation.
  VNErrorPtr writable_locked();
  // Whether the annotation's image geometry is known (found from the background when needed).
  bool has_geometry_locked();
  void ensure_info_loaded();
  VNErrorPtr write_info_file();
  VNErrorPtr write_vnm_file_locked();
  // Removes a BundleDeletionMark (a regular file) beside the annotation and
  // forgets it; the file error when it stays.
  VNErrorPtr remove_stray_mark_locked();
  VNErrorPtr refuse_write() const;
  void rescan_after_store();
  std::vector<std::string> list_all_files_locked();

  // Whether another program changed the annotation file since it was last
  // read or written here, and the annotation holds nothing unwritten.
  bool stale_on_disk();

  mutable std::recursive_mutex lock_;
  // What the annotation file was when it was last read or written here.
  FileStamp disk_stamp_;
  Path path_;
  std::shared_ptr<VNMFile> annotation_;
  std::string annotation_file_path_;
  bool loaded_ = false;
  VNErrorPtr load_error_;  // why the bundle is not loaded
  std::vector<std::string> files_at_load_;  // the folder's entries (last parts) at the last load
  bool mark_found_ = false;           // the load's listing showed a BundleDeletionMark
  int64_t marked_deletion_time_ = 0;  // its time, read only when the annotation could not be read
  KeyValueFile info_;
  bool info_loaded_ = false;
  AccessRights access_;
  bool cache_scanned_ = false;
  bool has_thumbnail_ = false;
  CachedThumbnail thumbnail_;
  std::vector<CachedExportRender> export_renders_;
};
