/*
 * Manages an image bundle: a directory with one annotation file, side files and a cache folder.
 * Opening goes through the shared DataCache and usually reads the annotation's header alone;
 * complete_locked reads the rest when an operation needs it, and writable_locked does so before
 * each write. bundle_mutex orders the operations that also touch the cache of entities, while
 * lock_ guards one bundle's fields. Failed reads are kept in load_error_ and become the cause of
 * refused writes. Thumbnails and export renders are found by scanning file names in the cache
 * folder.
 */
#include "library/storage/DataBundle.h"

#include <errno.h>

#include <algorithm>
#include <charconv>
#include <new>

#include "base/core/CrashLog.h"
#include "base/core/StringUtils.h"
#include "base/core/VNError_InternalError.h"
#include "base/core/VNError_OutOfMemory.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StagedDirectory.h"
#include "base/files/StoredTextCodec.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/BundleDeletionMark.h"
#include "library/storage/CachedRenderSpec.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/VNError_DataBundle_CannotCreate.h"
#include "library/storage/VNError_DataBundle_CannotDelete.h"
#include "library/storage/VNError_DataBundle_CannotLoadDataBundle.h"
#include "library/storage/VNError_DataBundle_CannotRenameFolder.h"
#include "library/storage/VNError_DataBundle_CannotWriteVNM.h"
#include "library/storage/VNError_DataBundle_MultipleVNMFiles.h"
#include "media/image/MimeTypes.h"

namespace {

constexpr const char* kBackupEnding = "-bkp";
constexpr const char* kVnmEnding = ".vnm";

VNErrorPtr errno_cause(int number) { return std::make_shared<VNError_Files_Errno>(number); }

// A null cause leaves the error without one.
VNErrorPtr with_cause(std::shared_ptr<VNError> error, const VNErrorPtr& cause) {
  if (cause) error->set_cause(cause);
  return error;
}

// Whether name is an annotation file's: ".vnm" in any letter case.
bool is_annotation_name(const std::string& name) { return ends_with(name, kVnmEnding, true); }

// Whether name is the backup an older save left of an annotation file: its
// name followed by "-bkp", as the safe write names it.
bool is_annotation_backup_name(const std::string& name) {
  // The ending is tested first, so the length given to substr cannot wrap below zero. "a.vnm-bkp"
  // passes because "a.vnm" remains; "notes-bkp" does not.
  return ends_with(name, kBackupEnding, false) &&
         is_annotation_name(name.substr(0, name.size() - std::string(kBackupEnding).size()));
}

// The candidate among files (full paths, listing order) whose last part
// passes accept: the latest by modification time; equal times, and times
// that cannot be read, keep the earlier file.
std::string choose_latest(const std::vector<std::string>& files, bool (*accept)(const std::string&)) {
  std::string chosen;
  // Read only once a second candidate stands: a bundle's open usually finds one.
  std::optional<int64_t> chosen_time;
  for (const std::string& file : files) {
    if (!accept(get_last_path_part(file))) continue;
    if (chosen.empty()) {
      chosen = file;
      continue;
    }
    if (!chosen_time) {
      VNResult<int64_t> first = get_modification_time(Path(chosen));
      // An unreadable time counts as 0, so a later candidate with any positive time replaces this
      // file.
      chosen_time = first.ok() ? first.value() : 0;
    }
    VNResult<int64_t> time = get_modification_time(Path(file));
    // With times 100, 300 and 300 the second file is chosen: the third is not strictly later.
    if (time.ok() && time.value() > *chosen_time) {
      chosen = file;
      chosen_time = time.value();
    }
  }
  return chosen;
}

// The annotation stored at file, with its header alone when header_only.
// The check decodes and parses, so that an unreadable file gives way to a
// readable backup; the annotation it made is kept.
VNResult<std::shared_ptr<VNMFile>> read_annotation_file(const std::string& file, bool header_only) {
  std::shared_ptr<VNMFile> parsed;
  ContentCheck check = [&parsed, header_only](const std::vector<uint8_t>& bytes) -> VNErrorPtr {
    // Cleared at each call, so that an annotation from an earlier attempt cannot be returned after
    // a later one failed.
    parsed.reset();
    VNResult<std::string> text = StoredTextCodec::decode(bytes, VNMFile::kMaxTextBytes);
    if (!text.ok()) return text.get_error();
    auto annotation = std::make_shared<VNMFile>();
    VNResult<void> read = header_only ? annotation->parse_header_text(text.value()) : annotation->parse_text(text.value());
    if (read.get_error()) return read.get_error();
    parsed = annotation;
    return nullptr;
  };
  VNResult<std::vector<uint8_t>> bytes = vn_result_missing_error();
  try {
    bytes = read_file_with_backup_fallback(Path(file), check);
  } catch (const std::bad_alloc&) {
    // Memory running out while a large annotation is read becomes an ordinary error, so the bundle
    // merely counts as unreadable.
    return VNErrorPtr(std::make_shared<VNError_OutOfMemory>(0, false));
  }
  // Both conditions are needed: the annotation comes from the check and not from the bytes, so a
  // successful read without a parsed annotation is still a failure.
  if (!bytes.ok() || !parsed) return bytes.get_error() ? bytes.get_error() : vn_result_missing_error();
  return parsed;
}

// Parses "thumb-<W>x<H>" at the start of name; false when it does not match
// or a number does not fit.
bool parse_thumbnail_name(const std::string& name, int32_t& width, int32_t& height) {
  static const std::string prefix = "thumb-";
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  const char* p = name.data() + prefix.size();
  const char* end = name.data() + name.size();
  // Returns the first position from the given one that holds no digit, or end. "thumb-640x480.png"
  // gives 640 and 480, and what follows the height is ignored.
  auto digits = [&](const char* from) {
    const char* q = from;
    while (q < end && *q >= '0' && *q <= '9') ++q;
    return q;
  };
  const char* w_end = digits(p);
  if (w_end == p || w_end == end || *w_end != 'x') return false;
  const char* h_begin = w_end + 1;
  const char* h_end = digits(h_begin);
  if (h_end == h_begin) return false;
  auto w = std::from_chars(p, w_end, width);
  auto h = std::from_chars(h_begin, h_end, height);
  // from_chars reports a number too large for 32 bits, such as 9999999999, as out of range. The
  // width may be set even when the height fails, so callers use both only on true.
  return w.ec == std::errc() && h.ec == std::errc();
}

// The stem "export-..." of a ".spec" file name, or empty when name is none.
std::string export_spec_stem(const std::string& name) {
  static const std::string prefix = "export-";
  static const std::string suffix = ".spec";
  // At least one character must stand between prefix and suffix: "export-.spec" has 12 bytes and
  // fails the minimum of 13, while "export-a.spec" gives "export-a".
  if (name.size() < prefix.size() + 1 + suffix.size()) return std::string();
  if (name.compare(0, prefix.size(), prefix) != 0) return std::string();
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return std::string();
  const std::string stem = name.substr(0, name.size() - suffix.size());
  // Line breaks never match the pattern's "any character".
  if (stem.find_first_of("\r\n") != std::string::npos) return std::string();
  return stem;
}

// Deletes the files of an export entry whose ".spec" is unusable: the spec and
// every listed image of the same stem.
void remove_stale_export_entry(const Path& cache, const std::string& stem, const std::vector<std::string>& names) {
  // The dot keeps other entries out: the stem "export-ab" must not match "export-abc.png".
  const std::string prefix = stem + ".";
  for (const std::string& name : names)
    if (name.compare(0, prefix.size(), prefix) == 0) (void)::delete_file(cache / name).get_error();
}

std::string make_random_file_path(const Path& folder, const std::string& prefix, const std::string& suffix) {
  // Draws names until one is free. Only a path is returned and no file is created, so the name
  // stays free until the caller writes to it.
  for (;;) {
    const Path candidate = folder / (prefix + random_alphanumeric_string(12) + suffix);
    if (!file_exists(candidate)) return candidate.to_string();
  }
}

}  // namespace

DataBundle::DataBundle() : access_(AccessRights::default_list()) {}

DataBundle::~DataBundle() = default;

// Shared by all bundles and taken by the calls that pair a bundle with its DataCache entry. They
// take it before a bundle's own lock_; asking for it while holding a lock_ could deadlock with
// them.
std::recursive_mutex& DataBundle::bundle_mutex() {
  static std::recursive_mutex m;
  return m;
}

bool DataBundle::is_bare_file_name(const std::string& name) {
  // The gate for names that are joined to the bundle's path: rename_folder and delete_file refuse
  // a name that fails, and list_files leaves it out. The backslash is tested separately because it
  // separates paths on some systems and is an ordinary character on others.
  return is_safe_path_part(name) && name.find('\\') == std::string::npos;
}

// --- opening and creating

VNResult<std::shared_ptr<DataBundle>> DataBundle::open(const std::string& path) {
  // Held from the lookup to the insert, so that two threads opening the same path cannot each load
  // a bundle and end up with different objects.
  std::lock_guard<std::recursive_mutex> global(bundle_mutex());
  const Path folder(path);
  if (std::shared_ptr<DataEntity> cached = DataCache::get_instance().lookup(folder)) {
    // A cached entity of another type is not returned; the path is then loaded as a bundle and
    // inserted.
    if (auto bundle = std::dynamic_pointer_cast<DataBundle>(cached)) return bundle;
  }
  auto bundle = std::make_shared<DataBundle>();
  // A bundle that fails to load is not put in the cache, so the next open tries the disk again.
  if (VNErrorPtr error = bundle->load(folder)) return error;
  DataCache::get_instance().insert(folder, bundle);
  return bundle;
}

VNResult<std::shared_ptr<DataBundle>> DataBundle::open_complete(const std::string& path) {
  std::lock_guard<std::recursive_mutex> global(bundle_mutex());
  const Path folder(path);
  if (std::shared_ptr<DataEntity> cached = DataCache::get_instance().lookup(folder)) {
    if (auto bundle = std::dynamic_pointer_cast<DataBundle>(cached)) {
      // A cached bundle is returned even when this reload fails. Its state then tells the caller:
      // is_loaded answers false and get_load_error holds the reason.
      if (bundle->stale_on_disk()) (void)bundle->reload();
      (void)bundle->get_vnm_file();
      return bundle;
    }
  }
  auto bundle = std::make_shared<DataBundle>();
  // What does not read whole may still list: the header alone then, as open reads it.
  if (bundle->load_complete(folder)) {
    // This second read replaces the error state of the first, so a file whose header reads yields
    // a loaded bundle with a header-only annotation. If the header fails too, nothing is cached.
    if (VNErrorPtr error = bundle->load(folder)) return error;
  }
  DataCache::get_instance().insert(folder, bundle);
  return bundle;
}

// Creates the directory, or with use_existing takes one that is there, and writes a fresh
// annotation into it. With use_existing a missing directory is still created.
VNResult<std::shared_ptr<DataBundle>> DataBundle::create_new(const std::string& path, bool use_existing) {
  std::lock_guard<std::recursive_mutex> global(bundle_mutex());
  const Path folder(path);
  if (!use_existing || !is_directory(folder)) {
    VNResult<std::string> made = create_directory(folder, false);
    if (!made.ok()) return VNError_DataBundle_CannotCreate::with_cause(path, made.get_error());
  } else {
    // A second annotation file would leave the folder with two, and the
    // loader would pick one of them by time.
    VNResult<std::vector<std::string>> files = ::list_files(folder);
    if (!files.ok()) return VNError_DataBundle_CannotCreate::with_cause(path, files.get_error());
    for (const std::string& file : files.value()) {
      if (is_annotation_name(get_last_path_part(file)))
        return VNError_DataBundle_CannotCreate::with_cause(path, std::make_shared<VNError_DataBundle_MultipleVNMFiles>());
    }
  }

  std::shared_ptr<DataBundle> bundle = make_fresh(folder);
  // Written before the insert, so that the cache never gets a bundle whose annotation failed to
  // reach the disk.
  if (VNErrorPtr error = bundle->write_vnm_file()) return VNError_DataBundle_CannotCreate::with_cause(path, error);
  DataCache::get_instance().insert(folder, bundle);
  return bundle;
}

// Builds a bundle in memory only: the title is the directory's name, the capture time is now and
// the id is new. The caller writes the annotation and puts the bundle in the cache, as create_new
// does.
std::shared_ptr<DataBundle> DataBundle::make_fresh(const Path& path) {
  auto bundle = std::make_shared<DataBundle>();
  auto annotation = std::make_shared<VNMFile>();
  annotation->set_title(path.get_last_part());
  annotation->capture_time.set_to_now();
  annotation->has_capture_time = true;
  annotation->id = generate_entity_id();
  std::lock_guard<std::recursive_mutex> lock(bundle->lock_);
  bundle->path_ = path;
  bundle->annotation_ = annotation;
  bundle->annotation_file_path_ = (path / kAnnotationFileName).to_string();
  // Without this, writable_locked would refuse the first write, although the annotation has no
  // file yet.
  bundle->loaded_ = true;
  return bundle;
}

void DataBundle::adopt(const std::shared_ptr<DataBundle>& bundle) {
  std::lock_guard<std::recursive_mutex> global(bundle_mutex());
  // From here on open finds this object under its path and does not load a second one.
  DataCache::get_instance().insert(bundle->get_path(), bundle);
}

VNErrorPtr DataBundle::load(const Path& path) { return load_annotation(path, true); }

VNErrorPtr DataBundle::load_complete(const Path& path) { return load_annotation(path, false); }

// Lists the directory, picks the annotation file, notes whether a deletion mark is present and
// then reads. The listing comes first because the choice of file, the mark and files_at_load_ all
// rest on the same snapshot of names.
VNErrorPtr DataBundle::load_annotation(const Path& path, bool header_only) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  path_ = path;
  VNResult<std::vector<std::string>> files = ::list_files(path);
  if (!files.ok()) {
    loaded_ = false;
    load_error_ = VNError_DataBundle_CannotLoadDataBundle::with_cause(path.to_string(), files.get_error());
    return load_error_;
  }
  std::string chosen = choose_latest(files.value(), is_annotation_name);
  if (chosen.empty()) {
    // Only a backup of an older, non-atomic save: read it, and write the
    // annotation back under its own name at the next save.
    const std::string backup = choose_latest(files.value(), is_annotation_backup_name);
    // "x.vnm-bkp" is remembered as "x.vnm". That file does not exist, so the read falls back to
    // the backup, and the next write creates it under the proper name.
    if (!backup.empty()) chosen = backup.substr(0, backup.size() - std::string(kBackupEnding).size());
  }
  annotation_file_path_ = chosen;
  mark_found_ = false;
  marked_deletion_time_ = 0;
  files_at_load_.clear();
  for (const std::string& file : files.value()) {
    files_at_load_.push_back(get_last_path_part(file));
    if (BundleDeletionMark::is_mark_name(files_at_load_.back())) mark_found_ = true;
  }
  // A listing needs the header alone; the rest is read when it is asked for.
  VNErrorPtr error = read_annotation_locked(header_only);
  // The mark is read only after the annotation failed. get_deletion_timestamp uses its time as
  // long as there is no annotation in memory.
  if (error && mark_found_) marked_deletion_time_ = BundleDeletionMark::read(path);
  // A readable annotation holds the deletion state itself: a mark beside it
  // (a backup copied back, a repaired annotation, another tool) deletes
  // nothing and goes, so that it never counts should the annotation become
  // unreadable later. One that cannot go now counts for nothing while the
  // annotation reads; the next write of the annotation tries again.
  if (!error && mark_found_) (void)remove_stray_mark_locked();
  return error;
}

VNErrorPtr DataBundle::remove_stray_mark_locked() {
  // When no plain file of that name is there, nothing is deleted and the fields below are still
  // cleared. When the removal fails they stay set.
  if (is_plain_file(path_ / BundleDeletionMark::kFileName)) {
    if (VNErrorPtr error = BundleDeletionMark::write(path_, 0)) return error;
  }
  mark_found_ = false;
  marked_deletion_time_ = 0;
  return nullptr;
}

// Reads the whole annotation again from the file chosen at load, without a new listing. On success
// the annotation in memory is replaced, unsaved changes included.
VNErrorPtr DataBundle::read_vnm_file() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return read_annotation_locked(false);
}

// Makes sure the whole annotation is in memory, not just its header; the caller holds lock_. A
// full read installs a new VNMFile object, so a change made to the header's object beforehand
// would be lost. When that read fails the header stays, and the title and times can still be
// answered.
VNErrorPtr DataBundle::complete_locked() {
  if (annotation_ && !annotation_->is_header_only()) return nullptr;
  // A bundle that is not loaded stays so until it is reloaded.
  if (!loaded_ || !annotation_) return refuse_write();
  return read_annotation_locked(false);
}

// The gate before each change that is written. Writing an annotation of which only the header was
// read would drop the rest of its content, so the whole file is read first; if that fails the
// write is refused with load_error_ as the cause.
VNErrorPtr DataBundle::writable_locked() {
  if (!loaded_ || !annotation_) return refuse_write();
  if (complete_locked()) return refuse_write();
  return nullptr;
}

VNErrorPtr DataBundle::read_annotation_locked(bool header_only) {
  const std::string folder = path_.to_string();
  // Records the failure but leaves annotation_ alone, so what an earlier read provided stays
  // available to the getters.
  auto fail = [&](const VNErrorPtr& cause) {
    loaded_ = false;
    load_error_ = VNError_DataBundle_CannotLoadDataBundle::with_cause(folder, cause);
    return load_error_;
  };
  if (annotation_file_path_.empty())
    return fail(std::make_shared<VNError_Files_FileDoesNotExist>((path_ / kAnnotationFileName).to_string()));

  // Taken before the read: if another program writes the file meanwhile, the stamp is the older
  // one and stale_on_disk reports a change. A stamp taken afterwards would hide it.
  const FileStamp before = FileStamp::of(annotation_file_path_);
  VNResult<std::shared_ptr<VNMFile>> parsed = read_annotation_file(annotation_file_path_, header_only);
  if (!parsed.ok()) return fail(parsed.get_error());
  disk_stamp_ = before;
  annotation_ = parsed.value();
  loaded_ = true;
  load_error_.reset();
  return nullptr;
}

VNErrorPtr DataBundle::get_load_error() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return load_error_;
}

VNErrorPtr DataBundle::get_read_error() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!load_error_) return nullptr;
  // load_error_ only says that the bundle could not be loaded; its first cause is the file or
  // parse error underneath.
  return load_error_->causes.empty() ? load_error_ : load_error_->causes.front();
}

// Names the file that would have been written, or the default annotation name when none was
// chosen, and carries load_error_ as the cause.
VNErrorPtr DataBundle::refuse_write() const {
  return VNError_DataBundle_CannotWriteVNM::with_cause(
      annotation_file_path_.empty() ? (path_ / kAnnotationFileName).to_string() : annotation_file_path_, load_error_);
}

VNErrorPtr DataBundle::write_vnm_file() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return write_vnm_file_locked();
}

// Writes the annotation in a fixed order: complete it, encode it, store it safely, take the new
// stamp, remove a mark. An error from the last step is returned although the annotation is already
// stored. The caller holds lock_.
VNErrorPtr DataBundle::write_vnm_file_locked() {
  if (VNErrorPtr refused = writable_locked()) return refused;
  const std::string text = annotation_->toJsonString();
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(text, 1);
  if (!bytes.ok()) return VNError_DataBundle_CannotWriteVNM::with_cause(annotation_file_path_, bytes.get_error());
  // The bundle's folder is the program's own: every dead temporary in it goes.
  VNResult<void> written = write_with_backup(Path(annotation_file_path_), bytes.value(), TemporarySweep::whole_directory);
  if (written.get_error())
    return VNError_DataBundle_CannotWriteVNM::with_cause(annotation_file_path_, written.get_error());
  // Without the new stamp, stale_on_disk would take the bundle's own write for a change from
  // outside.
  disk_stamp_ = FileStamp::of(annotation_file_path_);
  // The annotation holds the state now; a mark left beside it would count
  // again should the annotation ever become unreadable.
  if (VNErrorPtr error = remove_stray_mark_locked())
    return VNError_DataBundle_CannotWriteVNM::with_cause(annotation_file_path_, error);
  return nullptr;
}

// Differs from write_vnm_file in using a plain overwrite in place of the write with backup, in
// passing on the caller's choice of sync, and in leaving a deletion mark alone.
VNErrorPtr DataBundle::write_unpublished_vnm_file(FileSync sync) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (VNErrorPtr refused = writable_locked()) return refused;
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(annotation_->toJsonString(), 1);
  if (!bytes.ok()) return VNError_DataBundle_CannotWriteVNM::with_cause(annotation_file_path_, bytes.get_error());
  VNResult<void> written = LocalFile::overwrite(Path(annotation_file_path_), bytes.value(), sync);
  if (written.get_error())
    return VNError_DataBundle_CannotWriteVNM::with_cause(annotation_file_path_, written.get_error());
  disk_stamp_ = FileStamp::of(annotation_file_path_);
  return nullptr;
}

bool DataBundle::stale_on_disk() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // Changes not yet written win: the editor writes them over the file.
  if (annotation_ && annotation_->is_modified()) return false;
  // Compares against the stamp of the last successful read or write, so any difference in the
  // stamp counts, not just a newer file.
  return FileStamp::of(annotation_file_path_) != disk_stamp_;
}

bool DataBundle::is_loaded() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return loaded_;
}

std::string DataBundle::get_annotation_file_path() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return annotation_file_path_;
}

// --- folder operations

VNErrorPtr DataBundle::rename_folder(const std::string& new_name) {
  std::lock_guard<std::recursive_mutex> global(bundle_mutex());
  Path old_path = get_path();
  // The current name needs no work, and returning here keeps the disk and the cache untouched.
  if (new_name == old_path.get_last_part()) return nullptr;
  if (!is_bare_file_name(new_name)) {
    return VNError_DataBundle_CannotRenameFolder::with_cause(
        new_name, with_cause(std::make_shared<VNError_Files_CannotRenameDirectory>(old_path.to_string(), new_name),
                             errno_cause(EINVAL)));
  }
  // A copy, because rename_directory changes the path it is given to the new one; old_path is
  // still needed for the rebase and the cache.
  Path renamed = old_path;
  VNResult<void> result = rename_directory(renamed, new_name);
  if (result.get_error()) return VNError_DataBundle_CannotRenameFolder::with_cause(new_name, result.get_error());
  {
    // The fields change only after the rename on disk succeeded, so a failure leaves the bundle
    // pointing at the directory that still exists. The scope releases lock_ before the cache is
    // called.
    std::lock_guard<std::recursive_mutex> lock(lock_);
    path_ = renamed;
    // With "/lib/a" renamed to "/lib/b", "/lib/a/x.vnm" becomes "/lib/b/x.vnm". An empty path
    // means no annotation file was found and stays empty.
    if (!annotation_file_path_.empty())
      annotation_file_path_ = Path(annotation_file_path_).rebase(old_path, renamed).to_string();
  }
  DataCache::get_instance().rename_path(old_path, renamed);
  return nullptr;
}

// Records a new location without moving anything on disk; rename_folder is the call that does
// both.
void DataBundle::set_path(const Path& path) {
  std::lock_guard<std::recursive_mutex> global(bundle_mutex());
  Path old_path;
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    old_path = path_;
    if (!annotation_file_path_.empty())
      annotation_file_path_ = Path(annotation_file_path_).rebase(old_path, path).to_string();
    path_ = path;
  }
  // Outside the bundle's own lock: the cache tells other entities under its lock.
  DataCache::get_instance().rename_path(old_path, path);
}

// Adjusts the stored paths when a directory at or above the bundle moves. Unlike set_path it does
// not call the cache, which itself informs entities while holding its own lock.
void DataBundle::rebase_path(const Path& old_base, const Path& new_base) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  path_ = path_.rebase(old_base, new_base);
  if (!annotation_file_path_.empty())
    annotation_file_path_ = Path(annotation_file_path_).rebase(old_base, new_base).to_string();
}

VNErrorPtr DataBundle::delete_from_disk() {
  std::lock_guard<std::recursive_mutex> global(bundle_mutex());
  const Path path = get_path();
  // Out of the cache before the files go, so that open cannot hand out a bundle that is being
  // deleted. If the removal fails the bundle stays out, and the next open reads it from disk.
  DataCache::get_instance().remove_subtree(path);
  VNResult<void> removed = StagedDirectory::remove_tree(path);
  if (removed.get_error()) return VNError_DataBundle_CannotDelete::with_cause(get_title(), removed.get_error());
  return nullptr;
}

// Drops the annotation, unsaved changes included, and the info values, then loads the header
// again. Because the annotation goes first, a failed reload leaves none behind, and the getters
// give their empty defaults. The record of cached images is kept.
VNErrorPtr DataBundle::reload() {
  Path path;
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    annotation_.reset();
    loaded_ = false;
    load_error_.reset();
    info_ = KeyValueFile();
    info_loaded_ = false;
    path = path_;
  }
  return load(path);
}

// --- the annotation

std::shared_ptr<VNMFile> DataBundle::get_vnm_file() {
  // Hands out the live annotation, not a copy, and null when it cannot be read whole. The lock
  // ends with this call, so changes made through the pointer are not guarded; update_vnm_file
  // makes them under the lock.
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (complete_locked()) return nullptr;
  return annotation_;
}

std::shared_ptr<VNMFile> DataBundle::copy_vnm_file() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (complete_locked()) return nullptr;
  // Copied while the lock is held, so the copy cannot catch a change made by update_vnm_file
  // halfway.
  return std::make_shared<VNMFile>(*annotation_);
}

bool DataBundle::update_vnm_file(const std::function<void(VNMFile&)>& change) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!annotation_ || complete_locked()) return false;
  // Runs under lock_. The lock is recursive, so the function may call this bundle on the same
  // thread. Nothing is written here; that takes a separate write_vnm_file.
  change(*annotation_);
  return true;
}

// A bundle keeps the default list from its constructor, anybody with both rights; a list given
// here is ignored without an error.
void DataBundle::set_access_rights(const AccessRights&) {}

const AccessRights& DataBundle::get_access_rights() { return access_; }

Path DataBundle::get_path() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return path_;
}

// Answered from whatever part of the annotation is in memory, so a listing does not cause a full
// read. Without an annotation it is 0.
int64_t DataBundle::get_creation_time() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return annotation_ ? DateTime::get_comparable_seconds(annotation_->capture_time) : 0;
}

DateTime DataBundle::get_creation_timestamp() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return annotation_ ? annotation_->capture_time : DateTime();
}

std::string DataBundle::get_title() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return annotation_ ? annotation_->title : std::string();
}

VNResult<std::shared_ptr<ProjectFolder>> DataBundle::get_parent_folder() {
  // get_path has released lock_ by the time the folder is opened, so the bundle is not locked
  // during that work.
  return ProjectFolder::open(get_path().get_parent(), false);
}

// The check comes before the change for two reasons: a refused write must not leave a changed
// title behind, and completing a header-only annotation later would replace the object that holds
// the new title. If the write itself fails, the title stays changed in memory. The setters below
// follow the same order.
VNErrorPtr DataBundle::set_title(const std::string& title) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (VNErrorPtr refused = writable_locked()) return refused;
  annotation_->set_title(title);
  return write_vnm_file_locked();
}

VNErrorPtr DataBundle::set_number(int32_t number) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (VNErrorPtr refused = writable_locked()) return refused;
  annotation_->set_number(number);
  return write_vnm_file_locked();
}

VNErrorPtr DataBundle::remove_number() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (VNErrorPtr refused = writable_locked()) return refused;
  annotation_->remove_number();
  return write_vnm_file_locked();
}

VNErrorPtr DataBundle::set_deletion_timestamp(int64_t seconds) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (VNErrorPtr refused = writable_locked()) return refused;
  annotation_->deletion_time = seconds;
  // The time is assigned straight to the field, so the annotation has to be told of the change;
  // stale_on_disk relies on that flag to protect unwritten changes.
  annotation_->mark_modified();
  return write_vnm_file_locked();
}

int32_t DataBundle::get_number() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return annotation_ ? annotation_->number : 0;
}

bool DataBundle::has_numbering_number() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return annotation_ && annotation_->has_number;
}

int64_t DataBundle::get_deletion_timestamp() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // The mark's time counts only without an annotation in memory; otherwise the annotation rules,
  // even when its time is 0.
  return annotation_ ? annotation_->deletion_time : marked_deletion_time_;
}

// Stands in for the annotation's own list when that cannot be had: every listed name except
// backups, the deletion mark and links. The annotation comes first, and it is the only entry when
// the directory cannot be listed.
std::vector<std::string> DataBundle::list_all_files_locked() {
  std::vector<std::string> names;
  const std::string own = annotation_file_path_.empty() ? std::string() : get_last_path_part(annotation_file_path_);
  if (!own.empty()) names.push_back(own);
  VNResult<std::vector<std::string>> files = ::list_files(path_);
  if (!files.ok()) return names;
  for (const std::string& file : files.value()) {
    const std::string name = get_last_path_part(file);
    // own is already in the list and must not appear twice.
    if (name == own || ends_with(name, kBackupEnding, false) || BundleDeletionMark::is_mark_name(name)) continue;
    // A link may lead out of the bundle; its readers never follow one.
    if (is_symbolic_link(path_ / name)) continue;
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> DataBundle::list_files_at_load() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return files_at_load_;
}

VNResult<std::vector<std::string>> DataBundle::list_files_on_disk() {
  // Only the path is copied under the lock. The file is then read afresh without it, so a slow
  // read does not block the bundle and unsaved changes in memory do not show in the result.
  std::string file;
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    file = annotation_file_path_;
    if (file.empty())
      return VNErrorPtr(std::make_shared<VNError_Files_FileDoesNotExist>((path_ / kAnnotationFileName).to_string()));
  }
  VNResult<std::shared_ptr<VNMFile>> read = read_annotation_file(file, false);
  if (!read.ok()) return read.get_error();
  VNErrorPtr elements_error;
  const std::vector<AuxiliaryFile> referenced =
      read.value()->list_referenced_files(true, "DataBundle::list_files_on_disk", &elements_error);
  // An error is passed on here, where list_files would fall back to listing the directory.
  if (elements_error) return elements_error;
  std::vector<std::string> names{get_last_path_part(file)};
  for (const AuxiliaryFile& f : referenced) names.push_back(f.filename);
  return names;
}

std::vector<std::string> DataBundle::list_files(int32_t flags) {
  // Only bit 1 asks for files: flags 1 and 3 go on, 2 gives an empty list.
  if ((flags & 1) == 0) return {};
  std::lock_guard<std::recursive_mutex> lock(lock_);
  VNErrorPtr elements_error;
  std::vector<AuxiliaryFile> referenced;
  // The referenced files are known only from the whole annotation, so a header is completed first.
  // If that fails, load_error_ says why and the fallback below takes over.
  if (annotation_ && !complete_locked()) {
    referenced = annotation_->list_referenced_files(true, "DataBundle::list_files", &elements_error);
  } else {
    elements_error = load_error_ ? load_error_ : VNErrorPtr(std::make_shared<VNError_InternalError>("no annotation"));
  }
  if (elements_error) {
    // Without the elements the photo and the element files are unknown;
    // listing nothing would leave them out of exports and syncs.
    crash_log_message("DataBundle::list_files/a",
                      "path:" + path_.to_string() + " error:" + elements_error->get_full_message());
    return list_all_files_locked();
  }
  std::vector<std::string> names;
  if (!annotation_file_path_.empty()) names.push_back(get_last_path_part(annotation_file_path_));
  for (const AuxiliaryFile& file : referenced) {
    // The names come from the annotation's content, so one with a separator could lead out of the
    // bundle. Such an entry is logged and left out, and the rest of the list stands.
    if (!is_bare_file_name(file.filename)) {
      crash_log_message("DataBundle::list_files/b", "path:" + path_.to_string() + " file:" + file.filename);
      continue;
    }
    if (is_symbolic_link(path_ / file.filename)) {
      crash_log_message("DataBundle::list_files/c", "path:" + path_.to_string() + " link:" + file.filename);
      continue;
    }
    names.push_back(file.filename);
  }
  return names;
}

bool DataBundle::has_template() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return annotation_ && annotation_->template_;
}

std::vector<std::shared_ptr<EntityTemplate>> DataBundle::get_templates() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // An annotation holds at most one template, so the list has one entry or none.
  if (!annotation_ || !annotation_->template_) return {};
  return {annotation_->template_};
}

// A bundle's template cannot be switched off separately, so the enabled ones are all of them.
std::vector<std::shared_ptr<EntityTemplate>> DataBundle::get_enabled_templates() { return get_templates(); }

// Changes the annotation in memory only; write_vnm_file stores it. It is completed first, since a
// later full read would replace the object and lose the template. The result is false when there
// is no readable annotation.
bool DataBundle::set_template(const std::shared_ptr<const EntityTemplate>& tmpl) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return annotation_ && !complete_locked() && annotation_->set_template(tmpl);
}

void DataBundle::remove_all_templates() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (annotation_ && !complete_locked()) annotation_->remove_template();
}

void DataBundle::remove_template(const std::string& id) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (annotation_ && !complete_locked()) annotation_->remove_template_by_id(id);
}

// --- image geometry

bool DataBundle::has_geometry_locked() {
  // True means the geometry getters of annotation_ may be used; the three callers below otherwise
  // return fixed defaults. The caller holds lock_.
  if (!annotation_) return false;
  // Geometry missing from the header is found from the background, which only the whole file holds.
  if (!annotation_->has_image_geometry() && complete_locked()) return false;
  return annotation_->ensure_image_geometry(path_).ok();
}

BoundingBox DataBundle::get_content_area() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (has_geometry_locked()) return annotation_->get_content_area();
  // A fixed area, so that an unreadable bundle can still be laid out without an error path in the
  // caller.
  return BoundingBox(-500, -500, 1000, 1000);
}

std::pair<int32_t, int32_t> DataBundle::get_image_size() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (has_geometry_locked()) return annotation_->get_original_image_size();
  return {1000, 1000};
}

std::pair<int32_t, int32_t> DataBundle::get_suggested_image_size() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (has_geometry_locked()) return annotation_->get_suggested_image_size();
  return {1000, 1000};
}

// --- the cache folder

void DataBundle::discard_cached_renders() { clear_cache(); }

// Removes the images only. Other files in the cache folder, such as the one holding the info
// values, stay.
void DataBundle::clear_cache() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  delete_cached_thumbnail();
  delete_cached_export_renders();
}

// Creates the folder when it is missing. Reads through read_cache_file and has_cache_file come
// here too, so even they can create it.
VNResult<std::string> DataBundle::get_cache_directory() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (is_directory_in(path_, kCacheFolderName)) return (path_ / kCacheFolderName).to_string();
  return create_subdirectory(path_, kCacheFolderName);
}

bool DataBundle::is_thumbnail_rendering_in_progress() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // The state is the mere presence of a file, so it outlives the process that set it. Asking does
  // not create the cache folder.
  return file_exists(path_ / kCacheFolderName / kRenderingFlagName);
}

void DataBundle::set_thumbnail_rendering_in_progress(bool on) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  VNResult<std::string> cache = create_subdirectory_if_missing(path_, kCacheFolderName);
  if (!cache.ok()) return;
  const Path flag = Path(cache.value()) / kRenderingFlagName;
  const bool exists = file_exists(flag);
  // Nothing to do when the file already matches the wanted state. Errors while creating or
  // deleting it are dropped, so the state may stay as it was.
  if (exists == on) return;
  if (on) {
    (void)LocalFile::overwrite(flag, std::vector<uint8_t>()).get_error();
  } else {
    (void)::delete_file(flag).get_error();
  }
}

void DataBundle::scan_cache_folder() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const Path cache = path_ / kCacheFolderName;
  // The early returns leave the earlier results and cache_scanned_ untouched, so a first scan that
  // could not read the folder is tried again at the next request.
  if (!is_directory(cache)) return;
  VNResult<std::vector<std::string>> names = list_directory(cache);
  if (!names.ok()) return;

  bool found_thumbnail = false;
  CachedThumbnail candidate;
  for (const std::string& name : names.value()) {
    int32_t width = 0, height = 0;
    if (parse_thumbnail_name(name, width, height)) {
      // With several matching files the last one listed wins; store_thumbnail therefore sets its
      // own record after a scan.
      candidate = CachedThumbnail{width, height, name};
      found_thumbnail = true;
    }
  }

  std::vector<CachedExportRender> renders;
  for (const std::string& name : names.value()) {
    const std::string stem = export_spec_stem(name);
    if (stem.empty()) continue;
    // One stale entry must not hide the others: it is removed and the scan goes on.
    VNResult<std::vector<uint8_t>> bytes = read_file(cache / name);
    if (!bytes.ok()) {
      (void)bytes.get_error();
      remove_stale_export_entry(cache, stem, names.value());
      continue;
    }
    std::shared_ptr<CachedRenderSpec> spec = CachedRenderSpec::make_default();
    // Without a factory no entry can be judged. The loop stops and does not treat them as stale,
    // which would delete usable renders.
    if (!spec) break;
    if (spec->from_json(bytes.value())) {
      remove_stale_export_entry(cache, stem, names.value());
      continue;
    }
    // The image's name is not stored but derived from the stem and the MIME type in the settings:
    // "export-Ab12.spec" for a PNG leads to "export-Ab12" with the suffix for PNG.
    const std::string image = stem + "." + suffix_for_mime_type(spec->get_mime_type());
    if (!is_regular_file(cache / image)) {
      remove_stale_export_entry(cache, stem, names.value());
      continue;
    }
    renders.push_back(CachedExportRender{spec, image});
  }

  // Results are stored together at the end, so the fields never show half a scan.
  cache_scanned_ = true;
  has_thumbnail_ = found_thumbnail;
  thumbnail_ = found_thumbnail ? candidate : CachedThumbnail();
  export_renders_ = std::move(renders);
}

void DataBundle::rescan_after_store() {
  scan_cache_folder();
  // Reached unscanned only when the folder could not be listed. Empty records are then set as
  // scanned, so that the caller can add the file it has just written and the next request does not
  // discard it.
  if (!cache_scanned_) {
    cache_scanned_ = true;
    has_thumbnail_ = false;
    thumbnail_ = CachedThumbnail();
    export_renders_.clear();
  }
}

std::optional<std::string> DataBundle::get_cached_thumbnail_path(int32_t) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!cache_scanned_) scan_cache_folder();
  if (!cache_scanned_ || !has_thumbnail_) return std::nullopt;
  const Path path = path_ / kCacheFolderName / thumbnail_.filename;
  // The file is checked at each request because it can vanish without the bundle knowing. The
  // record is then dropped, and later requests return nothing without a new scan until another
  // thumbnail is stored.
  if (is_regular_file(path)) return path.to_string();
  has_thumbnail_ = false;
  return std::nullopt;
}

VNErrorPtr DataBundle::store_thumbnail(const std::vector<uint8_t>& bytes, int32_t width, int32_t height,
                                       const std::string& mime_type) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // 640 by 480 gives "thumb-640x480" and the type's suffix, the form parse_thumbnail_name reads
  // back.
  const std::string name =
      "thumb-" + std::to_string(width) + "x" + std::to_string(height) + "." + suffix_for_mime_type(mime_type);
  VNResult<std::string> cache = get_cache_directory();
  if (!cache.ok()) return cache.get_error();
  VNResult<void> written = LocalFile::overwrite(Path(cache.value()) / name, bytes);
  if (written.get_error()) return written.get_error();
  rescan_after_store();
  // Set after the rescan, which may have picked an older thumbnail of another size that sorts
  // later.
  thumbnail_ = CachedThumbnail{width, height, name};
  has_thumbnail_ = true;
  return nullptr;
}

std::string DataBundle::make_export_render_path(const std::string& mime_type) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // Only makes a name; neither the file nor the cache folder is created. The "export-" prefix is
  // what the scan and delete_cache_files look for.
  return (path_ / kCacheFolderName / ("export-" + random_alphanumeric_string(16) + "." + suffix_for_mime_type(mime_type)))
      .to_string();
}

// Records a finished render by writing its settings beside it. The image must already be in the
// cache folder under the suffix of its MIME type: the rescan after the write removes a ".spec"
// file whose image is missing.
VNErrorPtr DataBundle::store_export_render(const std::string& path, std::shared_ptr<const CachedRenderSpec> spec) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const SplitPath parts = split_path(path);
  const Path spec_path = Path(parts.directory) / (parts.stem + ".spec");
  if (!spec) return with_cause(std::make_shared<VNError_Files_CannotWriteFile>(spec_path.to_string()), errno_cause(EINVAL));
  VNResult<std::vector<uint8_t>> bytes = spec->to_json();
  if (!bytes.ok())
    return with_cause(std::make_shared<VNError_Files_CannotWriteFile>(spec_path.to_string()), bytes.get_error());
  VNResult<void> written = LocalFile::overwrite(spec_path, bytes.value());
  if (written.get_error()) return written.get_error();
  rescan_after_store();
  // Only the last part is kept, since find_cached_export_render joins it to the cache folder. The
  // rescan may have listed the pair already; both records then name the same file.
  export_renders_.push_back(CachedExportRender{std::move(spec), get_last_path_part(path)});
  return nullptr;
}

std::optional<std::string> DataBundle::find_cached_export_render(const CachedRenderSpec& spec) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!cache_scanned_) scan_cache_folder();
  for (const CachedExportRender& render : export_renders_) {
    // Matched by settings and not by name; the first equal record wins.
    if (render.spec && render.spec->equals(spec)) return (path_ / kCacheFolderName / render.filename).to_string();
  }
  return std::nullopt;
}

void DataBundle::delete_cached_thumbnail() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (cache_scanned_ && has_thumbnail_) {
    if (std::optional<std::string> path = get_cached_thumbnail_path(0)) (void)::delete_file(Path(*path)).get_error();
    has_thumbnail_ = false;
  }
  // Removes what the record does not know: thumbnails of other sizes and the flag of a rendering
  // in progress. It also does the whole work when no scan has been made.
  delete_cache_files(1);
}

void DataBundle::delete_cached_export_renders() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // The records go with the files, or find_cached_export_render would return paths to deleted
  // images.
  if (cache_scanned_) export_renders_.clear();
  delete_cache_files(2);
}

// Bit 1 selects thumbnails and the rendering flag, bit 2 export renders with their ".spec" files,
// and 3 both. Single failures are ignored and the loop goes on.
void DataBundle::delete_cache_files(int flags) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const Path cache = path_ / kCacheFolderName;
  if (!is_directory(cache)) return;
  VNResult<std::vector<std::string>> names = list_directory(cache);
  if (!names.ok()) return;
  for (const std::string& name : names.value()) {
    const bool thumbnail = (flags & 1) && (starts_with(name, "thumb-") || name == kRenderingFlagName);
    const bool render = (flags & 2) && starts_with(name, "export-");
    if (thumbnail || render) (void)::delete_file(cache / name).get_error();
  }
}

// An empty text stands for a missing file, a failed read and an empty file alike; has_cache_file
// tells whether the file is there.
std::string DataBundle::read_cache_file(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  VNResult<std::string> cache = get_cache_directory();
  if (!cache.ok()) return std::string();
  const Path path = Path(cache.value()) / name;
  if (!is_regular_file(path)) return std::string();
  VNResult<std::vector<uint8_t>> bytes = read_file(path);
  if (!bytes.ok()) return std::string();
  return std::string(bytes.value().begin(), bytes.value().end());
}

VNErrorPtr DataBundle::write_cache_file(const std::string& name, const std::string& content) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  VNResult<std::string> cache = get_cache_directory();
  if (!cache.ok()) return cache.get_error();
  VNResult<void> written = LocalFile::overwrite(Path(cache.value()) / name,
                                                reinterpret_cast<const uint8_t*>(content.data()), content.size());
  return written.get_error();
}

bool DataBundle::has_cache_file(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  VNResult<std::string> cache = get_cache_directory();
  return cache.ok() && is_regular_file(Path(cache.value()) / name);
}

// --- "info.kv"

void DataBundle::ensure_info_loaded() {
  // Read once and then served from memory. A missing file parses as empty text and also counts as
  // loaded; only reload makes the next access read the file again.
  if (info_loaded_) return;
  info_.parse(read_cache_file(kInfoFileName));
  info_loaded_ = true;
}

VNErrorPtr DataBundle::write_info_file() { return write_cache_file(kInfoFileName, info_.write()); }

std::string DataBundle::get_info_value(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  ensure_info_loaded();
  return info_.get(key);
}

VNErrorPtr DataBundle::set_info_value(const std::string& key, const std::string& value) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  ensure_info_loaded();
  if (!KeyValueFile::is_valid_key(key) || !KeyValueFile::is_valid_value(value)) {
    // The file could not hold it: it would read back as something else.
    return with_cause(std::make_shared<VNError_Files_CannotWriteFile>((path_ / kCacheFolderName / kInfoFileName).to_string()),
                      errno_cause(EINVAL));
  }
  // set answers false when there is nothing to store, which spares a write of the file.
  if (!info_.set(key, value)) return nullptr;
  return write_info_file();
}

VNErrorPtr DataBundle::remove_info_value(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  ensure_info_loaded();
  // Removed in memory first, so the value is gone for this bundle even when the write fails.
  info_.remove(key);
  return write_info_file();
}

// --- side files

std::string DataBundle::make_audio_note_filename() { return make_random_file_path(get_path(), "audio-", ".m4a"); }

std::string DataBundle::make_detail_image_filename(const std::string& mime_type) {
  // The result is a full path in the bundle directory, not a bare name as delete_file expects.
  return make_random_file_path(get_path(), "detail-", "." + suffix_for_mime_type(mime_type));
}

VNErrorPtr DataBundle::delete_file(const std::string& name) {
  const Path path = get_path() / name;
  // Checked before anything is deleted, because a name with a separator could reach a file outside
  // the bundle.
  if (!is_bare_file_name(name))
    return with_cause(std::make_shared<VNError_Files_CannotDeleteFile>(path.to_string()), errno_cause(EINVAL));
  // The leading colons choose the global function; without them the member would call itself.
  return ::delete_file(path).get_error();
}
