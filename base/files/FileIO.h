#pragma once
// Reading and writing whole files, safe replacement of documents, and the
// small companions (delete, rename, move, copy, stat queries). Every failure
// comes back as a VNError of the file error family, usually with the
// operating system's error number as cause; nothing here throws.
//
// Files are created with mode 0600 less the umask, and every write is
// synchronised to disk before it reports success. One file or buffer handled
// here is below 2 GiB; larger ones are refused (EFBIG) rather than cut short.
//
// The rest of this folder: the system-call table the file code goes through,
// directories, file names (parsed, unique, used), key=value files, the
// stored-text codec, ArchiveLimits for archives read from outside, and
// ZipWriter, which writes in memory or streams into a temporary beside its
// output file and moves it into place only when whole; temporary directories
// too.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"

// The largest file or buffer, in bytes, that these functions read or write.
constexpr int64_t kMaxFileBytes = 0x7fffffff;

// True when stat() succeeds for path (any kind of entry; links followed).
bool file_exists(const Path& path);
// True when path (links followed) is a regular file.
bool is_regular_file(const Path& path);
bool is_regular_file(const std::string& path);
// True when path itself is a regular file (a symbolic link is not), so that
// readers of a folder never follow a link out of it.
bool is_plain_file(const Path& path);
// True when path itself is a symbolic link (whatever it points to, if anything).
bool is_symbolic_link(const Path& path);
// The modification time of path in whole seconds since the Unix epoch.
VNResult<int64_t> get_modification_time(const Path& path);
// The modification time of path in nanoseconds since the Unix epoch, as
// finely as its file system keeps it.
VNResult<int64_t> get_modification_time_ns(const Path& path);

// The contents of the regular file at path; with max_bytes > 0 at most its
// first max_bytes bytes. Entries that are not regular files (directories,
// pipes, devices) are refused without blocking.
VNResult<std::vector<uint8_t>> read_file(const Path& path, int max_bytes = 0);

// The name of the backup that an older, non-atomic safe write may have left
// beside path: its last part followed by "-bkp".
Path backup_path_of(const Path& path);

// Checks the content of a document; an empty pointer accepts it.
using ContentCheck = std::function<VNErrorPtr(const std::vector<uint8_t>& content)>;

// Reads a document written with write_with_backup. When the file is missing,
// or check rejects its content, and an older run left a "-bkp" file that
// reads and passes check, that content is returned instead (and reported to
// the crash log). Otherwise the error of the file itself.
VNResult<std::vector<uint8_t>> read_file_with_backup_fallback(const Path& path,
                                                              const ContentCheck& check = nullptr);

// Removes the file (or link) at path.
VNResult<void> delete_file(const Path& path);
// Renames path to new_name (a last path part) in the same directory; on success path holds the new path.
VNResult<void> rename_file(Path& path, const std::string& new_name);
// Moves the file or directory path into directory, as new_name or, when that is
// empty, under its own name; on success path holds the new path. The error is
// the bare VNError_Files_Errno.
VNResult<void> move_into_directory(Path& path, const Path& directory, const std::string& new_name);
// Whether a write waits for the disk before it reports success (now), or
// leaves that to a later sync_path or sync_file_system of a whole batch.
enum class FileSync { now, later };

// Copies the file source to destination (created or overwritten); the destination's directory must exist.
VNResult<void> copy_file(const Path& source, const Path& destination, FileSync sync = FileSync::now);

// Waits until the file or directory at path is on the disk (fsync). Where
// directories cannot be synchronised (EINVAL) or opened, there is nothing to do.
VNResult<void> sync_path(const Path& path);
// Waits until everything written to the file system that holds path is on the disk (syncfs).
VNResult<void> sync_file_system(const Path& path);

// A free temporary path beside target in the form of a save temporary, so
// that listings never show it and a later sweep (StagedDirectory) removes it
// once this process is gone. It counts as this process's own, in flight,
// until release_temporary_sibling; nothing is created.
std::string claim_temporary_sibling(const Path& target);
void release_temporary_sibling(const std::string& temporary);
// True when path's last part is a save temporary whose writer no longer
// runs: another process that is gone, or this one without holding path.
bool is_dead_temporary_path(const Path& path);

// Which dead temporaries a safe write removes from its directory first: only
// its target's own (the default: a folder the user picked, a library folder,
// whose other files of that form may be other programs'), or all of them,
// asked for by name where the directory is the program's own (settings, sync
// files, a bundle's own directory).
enum class TemporarySweep { whole_directory, own_target };

// Replaces the file at path by bytes so that at every instant, crashes
// included, the name holds either the complete old or the complete new
// content, and a crash leaves nothing else behind: the bytes go to an unnamed
// file in path's directory (O_TMPFILE), which is synchronised, given a
// temporary name ("." + name + ".tmp-" + process id + "-" + counter) and
// renamed over path; then the directory is synchronised. Where the file
// system has no unnamed files the bytes go to a file of such a name directly.
// Before writing, temporaries of writers that no longer run are removed from
// the directory as sweep says; listings never show them
// (is_save_temporary_name). The file ends with mode 0600 less the umask; a
// link at path is replaced, its target untouched. A "-bkp" file left by an
// older run is removed after success.
VNResult<void> write_with_backup(const Path& path, const std::vector<uint8_t>& bytes,
                                 TemporarySweep sweep = TemporarySweep::own_target);
VNResult<void> write_with_backup(const Path& path, const uint8_t* data, size_t size,
                                 TemporarySweep sweep = TemporarySweep::own_target);

// Takes one block of content (size bytes at data); a non-null error stops the write.
using ContentSink = std::function<VNErrorPtr(const uint8_t* data, size_t size)>;
// Hands the whole content to the sink in blocks and returns null, or returns
// its own error or the sink's. It may be called a second time, from the
// start, when the first way of writing could not be finished.
using ContentProducer = std::function<VNErrorPtr(const ContentSink& sink)>;
// write_with_backup for content that arrives in blocks (an archive entry,
// say), so that it never sits in memory whole. When produce returns an
// error, path keeps what it held and nothing is left behind; that error is
// returned as it is. More than kMaxFileBytes in all is refused (EFBIG).
VNResult<void> write_with_backup_streamed(const Path& path, const ContentProducer& produce,
                                          TemporarySweep sweep = TemporarySweep::own_target);

// True when name (a last path part) has the form of a save's temporary file.
bool is_save_temporary_name(const std::string& name);

// A VNError_Files_Errno holding the current errno; call right after the failing call.
VNErrorPtr errno_error();
// VNError_Files_FileDoesNotExist(path) when errno is ENOENT, else errno_error().
VNErrorPtr errno_error_for_file(const Path& path);

class LocalFile {
 public:
  // Writes bytes into the file at path in place (created with mode 0600 less
  // the umask, or truncated keeping its mode) and synchronises it. Not safe
  // against crashes: for documents use write_with_backup.
  static VNResult<void> overwrite(const Path& path, const std::vector<uint8_t>& bytes,
                                  FileSync sync = FileSync::now);
  static VNResult<void> overwrite(const Path& path, const uint8_t* data, size_t size, FileSync sync = FileSync::now);
};
