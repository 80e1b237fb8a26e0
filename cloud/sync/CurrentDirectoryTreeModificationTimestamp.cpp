#include "cloud/sync/CurrentDirectoryTreeModificationTimestamp.h"

#include "base/core/Digest.h"
#include "base/core/StringUtils.h"
#include "base/files/FileIO.h"
#include "base/platform/AppDirectories.h"
#include "library/storage/ImageLibrary.h"

namespace {
std::mutex g_timestamp_mutex;  // guards g_timestamp
std::shared_ptr<CurrentDirectoryTreeModificationTimestamp> g_timestamp;

Path cloud_server_directory_of_timestamp() {
  AppDirectories* directories = AppDirectories::get_instance();
  return Path(directories ? directories->get_cloud_server_directory() : std::string());
}
Path timestamp_file_of_key(const std::string& key) {
  return cloud_server_directory_of_timestamp() / ("sync-" + key + ".time");
}

void write_timestamp_of_key(const std::string& key, uint64_t value) {
  (void)LocalFile::overwrite(timestamp_file_of_key(key), number_to_bytes(value)).get_error();
}
}  // namespace

std::string get_library_root_hash() {
  ImageLibrary* library = ImageLibrary::get_instance();
  return md5_hex(library ? library->get_root_directory().to_string() : std::string());
}

Path get_directory_tree_timestamp_file() { return timestamp_file_of_key(get_library_root_hash()); }

std::shared_ptr<CurrentDirectoryTreeModificationTimestamp> CurrentDirectoryTreeModificationTimestamp::get_instance() {
  const std::string key = get_library_root_hash();
  std::lock_guard<std::mutex> lock(g_timestamp_mutex);
  if (!g_timestamp || g_timestamp->get_key() != key)
    g_timestamp = std::make_shared<CurrentDirectoryTreeModificationTimestamp>(key, read_timestamp_file());
  return g_timestamp;
}

uint64_t CurrentDirectoryTreeModificationTimestamp::read_timestamp_file() {
  auto bytes = read_file(get_directory_tree_timestamp_file());
  if (!bytes.ok()) return 0;
  return parse_digits(bytes.value());
}

void CurrentDirectoryTreeModificationTimestamp::write_timestamp_file(uint64_t value) {
  write_timestamp_of_key(get_library_root_hash(), value);
}

uint64_t CurrentDirectoryTreeModificationTimestamp::get_value() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return value_;
}

void CurrentDirectoryTreeModificationTimestamp::update_value(uint64_t t) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (value_ >= t) return;
  value_ = t;
  // The file of this instance's root, even when the library moved on meanwhile.
  write_timestamp_of_key(key_, t);
}
