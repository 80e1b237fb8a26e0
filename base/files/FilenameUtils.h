#pragma once
// Small text operations on file names and paths: valid names for the target
// system, splitting a path into directory, stem and suffix, prefix and suffix
// tests, and a few file helpers for paths given as texts.

#include <cstdint>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"

// Cloud server kinds as the filename rules know them.
enum CloudServerKind : int {
  CloudServerKind_None = 0,
  CloudServerKind_GoogleDrive = 1,
  CloudServerKind_Dropbox = 2,
  CloudServerKind_Nextcloud = 3,
  CloudServerKind_WebDav = 4,
  CloudServerKind_Brennix = 5,
  CloudServerKind_OneDrive = 6,
  CloudServerKind_Filesystem = 7,
};

// Filename rule sets; only OneDrive's differs from the common rules.
enum FilenameRules : int {
  FilenameRules_Android = 0,
  FilenameRules_Ios = 1,
  FilenameRules_Windows = 2,
  FilenameRules_Linux = 3,
  FilenameRules_Macos = 4,
  FilenameRules_Nextcloud = 5,
  FilenameRules_WebDav = 6,
  FilenameRules_OneDrive = 7,
  FilenameRules_GoogleDrive = 8,
  FilenameRules_Dropbox = 9,
  FilenameRules_Export = 10,
};

// The rule set for an OsKind value; unknown values get the Windows rules.
int filename_rules_for_os(int os_kind);
// The rule set for a cloud server kind; kinds without rules of their own get this machine's.
int filename_rules_for_server_type(int server_type);

// text made usable as one file or folder name: runs of forbidden characters,
// blanks and NUL bytes become one '_', a leading '~' becomes '_', and for
// kind 2 (the names of library bundles and folders) so does a leading '.';
// under the OneDrive rules kinds 0 and 2 also lose a trailing '.'. Never returns "", "." or "..":
// those become "_", "_" and "__", so the result is always a safe path part.
std::string make_valid_filename(const std::string& text, int rules, int kind);

// True when name can be used as one part of a local path without leaving the
// directory it is joined to: not empty, not "." or "..", no '/' and no NUL.
// Every name that comes from a file, an archive or a server is checked with it.
bool is_safe_path_part(const std::string& name);

// The name of the deletion mark the library writes into the directory of an
// image bundle whose annotation cannot be read. Only this program writes
// it: a mark brought in from elsewhere would delete an image nobody deleted.
constexpr const char* kDeletionMarkFileName = ".vindral-deleted";
// Whether name (a last path part) is the deletion mark's.
bool is_deletion_mark_name(const std::string& name);

// is_safe_path_part for a name that another system made (a server's listing,
// an archive's entry), which also may not have the form of this program's
// temporaries (listings would hide such an entry and the start-up sweep
// would take it for debris) nor be the deletion mark's.
bool is_safe_foreign_path_part(const std::string& name);

// A path taken apart at its last '/' and the last '.' of its last part.
struct SplitPath {
  std::string directory;  // before the last '/'; "/" when that is the first character
  std::string stem;       // last part before its last '.'
  std::string suffix;     // last part after its last '.', without the '.'

  // stem, plus "." and the suffix when there is one.
  std::string get_filename() const;
};

// text split into directory, stem and suffix.
SplitPath split_path(const std::string& text);
// The parts put back together, with one '/' between a non-empty directory and the name.
std::string ensure_trailing_slash(const SplitPath& parts);
// name split at its last '.' (no '.': stem = name, suffix empty).
void split_stem_and_suffix(const std::string& name, std::string& stem, std::string& suffix);

// True when text begins with prefix (byte for byte).
bool starts_with(const std::string& text, const std::string& prefix);
// True when text ends with suffix; with lower_tail the tail of text is compared in lower case.
bool ends_with(const std::string& text, const std::string& suffix, bool lower_tail);
// True when list holds an element equal to text.
bool contains(const std::vector<std::string>& list, const std::string& text);

// The directory for temporary files: TMPDIR when it names a directory by an
// absolute path, else /tmp.
Path system_temporary_directory();
// A new private directory "<system_temporary_directory>/<valid name>-XXXXXX";
// the empty Path when it cannot be made. The caller removes it.
Path create_temporary_directory(const std::string& name);
// Copies the file source to destination (created or overwritten, synchronised).
VNResult<void> copy_file_to(const std::string& source, const std::string& destination);
// The whole file at path.
VNResult<std::vector<uint8_t>> read_file(const char* path);
// Whether path (links followed) is a directory; VNError_Files_Errno when stat fails.
VNResult<bool> stat_is_directory(const Path& path);
// Every entry name of directory, "." and ".." included, in the system's order.
VNResult<std::vector<std::string>> list_directory_entries(const Path& directory);
