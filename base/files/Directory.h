#pragma once
// Directory operations: predicates, creation, renaming, recursive deletion,
// listings, tree copies and the probing for a free file name. Failures come
// back as VNErrors of the file error family; nothing here throws.
//
// Entry types come from readdir; where the file system does not report them
// (DT_UNKNOWN) they are taken from lstat, so links are never followed.
// Listings are in the system's order, without "." and ".." and without the
// temporary files of saves (is_save_temporary_name, FileIO.h).

#include <cstdint>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "base/files/FileIO.h"

class UniqueFilenameGenerator;

// True for the empty path; otherwise whether path (links followed) is a directory.
bool is_directory(const std::string& path);
bool is_directory(const Path& path);
// is_directory of directory joined with name.
bool is_directory_in(const Path& directory, const std::string& name);

// Makes the directory (mode 0777 less the umask), with its missing parents when
// with_parents is set. An existing directory is an error (EEXIST). The value is the path.
VNResult<std::string> create_directory(const Path& path, bool with_parents);
// Like create_directory, but succeeds at once when the directory exists.
VNResult<std::string> ensure_directory(const Path& path, bool with_parents);
// Makes directory/name (its parent must exist). The value is that path.
VNResult<std::string> create_subdirectory(const Path& directory, const std::string& name);
// directory/name, made when it is not a directory yet.
VNResult<std::string> create_subdirectory_if_missing(const Path& directory, const std::string& name);

// Renames the directory path to new_name (a last path part); on success path holds the new path.
VNResult<void> rename_directory(Path& path, const std::string& new_name);
// Renames the file or directory from to the path to (in the same file
// system) unless an entry of that name exists; then the error holds EEXIST.
// Where the file system cannot refuse to replace, an existing entry is looked
// for first.
VNResult<void> rename_no_replace(const Path& from, const Path& to);
// Removes the directory; with recursive set its whole content first. Links are
// removed as links, their targets untouched. Stops at the first failure.
VNResult<void> delete_directory_recursive(const Path& path, bool recursive);

// Full paths of the subdirectories of directory.
VNResult<std::vector<std::string>> list_subdirectories(const Path& directory);
// Full paths of the regular files of directory.
VNResult<std::vector<std::string>> list_files(const Path& directory);
// Names of all entries of directory.
VNResult<std::vector<std::string>> list_directory(const Path& directory);

// Copies the tree below source into the existing directory destination:
// subdirectories are made as needed, files overwritten. An entry that is
// neither a directory nor a regular file (a link, a pipe, a device) fails the
// copy instead of being left out. Stops at the first failure.
// With FileSync::later the copies are not synchronised one by one.
VNResult<void> copy_directory(const Path& source, const Path& destination, FileSync sync = FileSync::now);
// Synchronises every file and directory below path, and path itself, to the
// disk; links and other entries are left alone. Stops at the first failure.
VNResult<void> sync_directory_tree(const Path& path);

// The modification time of path (any kind of entry) in seconds since the Unix epoch.
VNResult<int64_t> get_directory_modification_time(const Path& path);

// Advances generator until its name is free in directory (at most 1000
// candidates, the first as set up). An entry of any kind, a dangling link
// included, takes a name. Nothing is created.
VNResult<void> generate_unique_filename(const Path& directory, UniqueFilenameGenerator& generator);

// The last part of path.
std::string get_last_path_part(const std::string& path);
// The parent of path as text.
std::string get_parent_string(const Path& path);
// a joined with part b, as text.
std::string join_to_string(const Path& a, const std::string& b);
// Replaces path by its rebase from old_base to new_base (path must lie at or below old_base).
void rebase_in_place(std::string& path, const Path& old_base, const Path& new_base);
