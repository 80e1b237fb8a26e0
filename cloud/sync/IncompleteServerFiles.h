#pragma once
// The server paths of uploads that a two-way run began but did not finish,
// remembered across runs per storage identity in the file "sync-" + S +
// ".incompleteFiles" of the cloud-server directory (S: md5_hex of the
// storage id). The next run deletes them from the server. One process-wide
// list, open from open to close; only the sync worker uses it, one run at a time.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "base/core/VNResult.h"

// The start of the temporary name of a server folder while its files are
// uploaded; only entries named so are ever deleted from the server.
extern const char* const kIncompleteUploadPrefix;

class RemoteStorage;

// md5_hex of storage's id; absent when it is empty or has no id.
std::optional<std::string> get_storage_id_hash(const std::shared_ptr<RemoteStorage>& storage);
// cloud-server directory / ("sync-" + S + ".incompleteFiles"); absent (and
// reported) without a storage identity, so that storages never share a list.
std::optional<Path> get_current_incomplete_server_files_file();
// The same file of storage.
std::optional<Path> get_incomplete_server_files_file(const std::shared_ptr<RemoteStorage>& storage);

class IncompleteServerFiles {
 public:
  // Opens a new list read from the current storage's file; a file that
  // cannot be read whole, or any problem in it, gives an empty list.
  static void open();
  // The same for storage (a run's own): the open list belongs to it, so that
  // its deletions and its file are that storage's until close.
  static void open(std::shared_ptr<RemoteStorage> storage);
  // Appends a server path to the open list and writes the list to its file
  // at once, before the caller makes the folder, in place and without
  // waiting for the disk (RewrittenFile; reported when none is open).
  static void add(const std::string& path);
  // Removes every entry equal to path from the open list (reported when none is open).
  static void remove(const std::string& path);
  // Deletes from the open list's storage every listed folder that still exists
  // and whose last part begins with kIncompleteUploadPrefix; entries of any
  // other name are dropped (reported), undeletable or untestable ones stay.
  // The last deletion error.
  static VNErrorPtr delete_all_from_server();
  // Writes the open list to its storage's file (a failure is ignored, see
  // write; nothing without a storage identity) and closes it.
  static void close();
  // The entries of the open list; empty when none is open.
  static std::vector<std::string> entries_of_open_list();
  // Fills list from the current storage's file:
  // VNError_Cloud_CannotReadIncompleteUploadsFile on any problem (the
  // entries read before it stay in the list).
  static VNErrorPtr read(IncompleteServerFiles& list);
  // Reads the file bytes into list, as read does.
  static VNErrorPtr read_bytes(IncompleteServerFiles& list, const std::vector<uint8_t>& bytes);
  // Stores list in the current storage's file (deletes it when empty):
  // VNError_Cloud_CannotWriteIncompleteUploadsFile on failure.
  static VNErrorPtr write(const IncompleteServerFiles& list);

  // Server paths below the storage's data directory, in recording order.
  std::vector<std::string> entries;

 private:
  // read and write on the file at path (absent: no storage identity).
  static VNErrorPtr read_from(IncompleteServerFiles& list, const std::optional<Path>& path);
  static VNErrorPtr write_to(const IncompleteServerFiles& list, const std::optional<Path>& path);
  // The file bytes of list.
  static VNResult<std::vector<uint8_t>> encoded(const IncompleteServerFiles& list);
};
