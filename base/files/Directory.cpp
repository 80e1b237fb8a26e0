#include "base/files/Directory.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>

#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "base/files/UniqueFilenameGenerator.h"

namespace {

enum class EntryKind { Directory, RegularFile, Other };

struct Entry {
  std::string name;
  EntryKind kind;
};

// The outcome of reading a whole directory: the entries, or the errno of the
// failing opendir or readdir.
struct Listing {
  bool ok = false;
  int error_number = 0;
  std::vector<Entry> entries;
};

EntryKind kind_from_mode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Directory;
  if (S_ISREG(mode)) return EntryKind::RegularFile;
  return EntryKind::Other;
}

// Which entries a listing leaves out besides "." and "..".
enum class Hidden { none, save_temporaries };

// All entries but "." and "..", read in one go so that no stream stays open
// while the caller works on the entries (deep trees would run out of descriptors).
// The temporaries of saves in progress (or of killed ones, until the next save
// sweeps them) are no part of what a directory holds for listings and copies.
Listing read_listing(const Path& directory, Hidden hidden) {
  const SysCalls& sys = SysCalls::get();
  Listing listing;
  DIR* dir = sys.opendir(directory.to_string().c_str());
  if (!dir) {
    listing.error_number = errno;
    return listing;
  }
  for (;;) {
    errno = 0;
    const struct dirent* d = sys.readdir(dir);
    if (!d) {
      listing.error_number = errno;
      break;
    }
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    if (hidden == Hidden::save_temporaries && is_save_temporary_name(d->d_name)) continue;
    Entry entry{d->d_name, EntryKind::Other};
    if (d->d_type == DT_DIR) {
      entry.kind = EntryKind::Directory;
    } else if (d->d_type == DT_REG) {
      entry.kind = EntryKind::RegularFile;
    } else if (d->d_type == DT_UNKNOWN) {
      struct stat st;
      if (sys.lstat((directory / entry.name).to_string().c_str(), &st) == 0) entry.kind = kind_from_mode(st.st_mode);
    }
    listing.entries.push_back(std::move(entry));
  }
  sys.closedir(dir);
  // A read error part-way must not pass for the end of the directory.
  listing.ok = listing.error_number == 0;
  return listing;
}

VNErrorPtr directory_error(std::shared_ptr<VNError> error, const VNErrorPtr& cause) {
  if (cause) error->set_cause(cause);
  return error;
}

VNErrorPtr directory_errno(int number) { return std::make_shared<VNError_Files_Errno>(number); }

VNErrorPtr cannot_read_directory(const Path& directory, int error_number, bool with_cause) {
  return directory_error(std::make_shared<VNError_Files_CannotReadDirectory>(directory.to_string()),
                with_cause ? directory_errno(error_number) : nullptr);
}

VNErrorPtr cannot_copy(const Path& path, const VNErrorPtr& cause) {
  return directory_error(std::make_shared<VNError_Files_CannotCopyDirectory>(path.to_string()), cause);
}

VNResult<std::vector<std::string>> list_of_kind(const Path& directory, EntryKind kind, bool with_cause) {
  Listing listing = read_listing(directory, Hidden::save_temporaries);
  if (!listing.ok) return cannot_read_directory(directory, listing.error_number, with_cause);
  std::vector<std::string> paths;
  for (const Entry& e : listing.entries)
    if (e.kind == kind) paths.push_back((directory / e.name).to_string());
  return paths;
}

// The target of renaming path to new_name in its own directory; keeps the root of "/name".
std::string sibling_path(const std::string& path, const std::string& new_name) {
  const auto slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + new_name;
}

}  // namespace

bool is_directory(const std::string& path) {
  if (path.empty()) return true;
  struct stat st;
  return SysCalls::get().stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_directory(const Path& path) { return is_directory(path.to_string()); }

bool is_directory_in(const Path& directory, const std::string& name) { return is_directory(directory / name); }

VNResult<std::string> create_directory(const Path& path, bool with_parents) {
  if (with_parents && !path.empty()) {
    const Path parent = path.get_parent();
    if (!is_directory(parent)) {
      VNResult<std::string> made = create_directory(parent, true);
      if (made.get_error()) return made.get_error();
    }
  }
  if (SysCalls::get().mkdir(path.to_string().c_str(), 0777) != 0)
    return directory_error(std::make_shared<VNError_Files_CannotCreateDirectory>(path.to_string()), errno_error());
  return path.to_string();
}

VNResult<std::string> ensure_directory(const Path& path, bool with_parents) {
  if (is_directory(path)) return path.to_string();
  return create_directory(path, with_parents);
}

VNResult<std::string> create_subdirectory(const Path& directory, const std::string& name) {
  return create_directory(directory / name, false);
}

VNResult<std::string> create_subdirectory_if_missing(const Path& directory, const std::string& name) {
  if (is_directory_in(directory, name)) return (directory / name).to_string();
  return create_subdirectory(directory, name);
}

VNResult<void> rename_directory(Path& path, const std::string& new_name) {
  const std::string target = sibling_path(path.to_string(), new_name);
  if (SysCalls::get().rename(path.to_string().c_str(), target.c_str()) != 0)
    return directory_error(std::make_shared<VNError_Files_CannotRenameDirectory>(path.to_string(), new_name), errno_error());
  path = Path(target);
  return {};
}

VNResult<void> delete_directory_recursive(const Path& path, bool recursive) {
  const SysCalls& sys = SysCalls::get();
  if (recursive) {
    Listing listing = read_listing(path, Hidden::none);
    if (!listing.ok)
      return directory_error(std::make_shared<VNError_Files_CannotDeleteDirectory>(path.to_string()),
                    directory_errno(listing.error_number));
    for (const Entry& e : listing.entries) {
      const Path entry_path = path / e.name;
      if (e.kind == EntryKind::Directory) {
        VNResult<void> r = delete_directory_recursive(entry_path, true);
        if (r.get_error()) return r;
      } else if (sys.unlink(entry_path.to_string().c_str()) != 0) {
        VNErrorPtr file_error = directory_error(std::make_shared<VNError_Files_CannotDeleteFile>(entry_path.to_string()),
                                       errno_error_for_file(entry_path));
        return directory_error(std::make_shared<VNError_Files_CannotDeleteDirectory>(path.to_string()), file_error);
      }
    }
  }
  if (sys.rmdir(path.to_string().c_str()) != 0)
    return directory_error(std::make_shared<VNError_Files_CannotDeleteDirectory>(path.to_string()), errno_error());
  return {};
}

VNResult<std::vector<std::string>> list_subdirectories(const Path& directory) {
  return list_of_kind(directory, EntryKind::Directory, false);
}

VNResult<std::vector<std::string>> list_files(const Path& directory) {
  return list_of_kind(directory, EntryKind::RegularFile, true);
}

VNResult<std::vector<std::string>> list_directory(const Path& directory) {
  Listing listing = read_listing(directory, Hidden::save_temporaries);
  if (!listing.ok) return cannot_read_directory(directory, listing.error_number, true);
  std::vector<std::string> names;
  names.reserve(listing.entries.size());
  for (Entry& e : listing.entries) names.push_back(std::move(e.name));
  return names;
}

VNResult<void> copy_directory(const Path& source, const Path& destination, FileSync sync) {
  Listing listing = read_listing(source, Hidden::save_temporaries);
  if (!listing.ok) return cannot_copy(destination, cannot_read_directory(source, listing.error_number, true));
  // What cannot be copied fails the copy before anything at this level is written.
  for (const Entry& e : listing.entries) {
    if (e.kind == EntryKind::Other)
      return cannot_copy(destination,
                         directory_error(std::make_shared<VNError_Files_CannotReadFile>((source / e.name).to_string()),
                                directory_errno(EOPNOTSUPP)));
  }
  for (const Entry& e : listing.entries) {
    if (e.kind != EntryKind::Directory) continue;
    const Path target = destination / e.name;
    if (!is_directory(target)) {
      VNResult<std::string> made = create_directory(target, false);
      if (made.get_error()) return cannot_copy(target, made.get_error());
    }
    VNResult<void> copied = copy_directory(source / e.name, target, sync);
    if (copied.get_error()) return cannot_copy(destination, copied.get_error());
  }
  for (const Entry& e : listing.entries) {
    if (e.kind != EntryKind::RegularFile) continue;
    VNResult<void> copied = copy_file(source / e.name, destination / e.name, sync);
    if (copied.get_error()) return cannot_copy(destination, copied.get_error());
  }
  return {};
}

VNResult<void> rename_no_replace(const Path& from, const Path& to) {
  const SysCalls& sys = SysCalls::get();
  const std::string a = from.to_string(), b = to.to_string();
  int result = sys.rename_noreplace(a.c_str(), b.c_str());
  if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
    struct stat st;
    if (sys.lstat(b.c_str(), &st) == 0) {
      errno = EEXIST;
    } else {
      result = sys.rename(a.c_str(), b.c_str());
    }
  }
  if (result != 0) {
    return directory_error(std::make_shared<VNError_Files_CannotRenameDirectory>(a, to.get_last_part()),
                  errno_error());
  }
  return {};
}

VNResult<void> sync_directory_tree(const Path& path) {
  Listing listing = read_listing(path, Hidden::none);
  if (!listing.ok) return cannot_read_directory(path, listing.error_number, true);
  for (const Entry& e : listing.entries) {
    if (e.kind == EntryKind::Directory) {
      VNResult<void> synced = sync_directory_tree(path / e.name);
      if (!synced.ok()) return synced;
    } else if (e.kind == EntryKind::RegularFile) {
      VNResult<void> synced = sync_path(path / e.name);
      if (!synced.ok()) return synced;
    }
  }
  return sync_path(path);
}

VNResult<int64_t> get_directory_modification_time(const Path& path) {
  struct stat st;
  if (SysCalls::get().stat(path.to_string().c_str(), &st) != 0)
    return VNErrorPtr(std::make_shared<VNError_Files_DirectoryDoesNotExist>(path.to_string()));
  return static_cast<int64_t>(st.st_mtim.tv_sec);
}

VNResult<void> generate_unique_filename(const Path& directory, UniqueFilenameGenerator& generator) {
  const SysCalls& sys = SysCalls::get();
  for (int probe = 1;; ++probe) {
    const Path candidate = directory / generator.get_name();
    struct stat st;
    // lstat, not access: a dangling link is taken too, so that writing to the
    // name found can never create a file somewhere else.
    if (sys.lstat(candidate.to_string().c_str(), &st) != 0 && errno == ENOENT) return {};
    if (probe == 1000) break;
    generator.next();
  }
  return VNErrorPtr(std::make_shared<VNError_Files_CannotGenerateUniqueFilename>(directory.to_string()));
}

std::string get_last_path_part(const std::string& path) { return Path(path).get_last_part(); }

std::string get_parent_string(const Path& path) { return path.get_parent().to_string(); }

std::string join_to_string(const Path& a, const std::string& b) { return (a / b).to_string(); }

void rebase_in_place(std::string& path, const Path& old_base, const Path& new_base) {
  path = Path(path).rebase(old_base, new_base).to_string();
}
