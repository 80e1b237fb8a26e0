#include "library/storage/VNIDocument.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <new>

#include "base/core/CrashLog.h"
#include "base/core/VNError_OutOfMemory.h"
#include "base/core/Path.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StoredTextCodec.h"
#include "base/files/VNError_ZipError.h"
#include "base/files/ZipWriter.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"
#include "library/storage/VNIErrors.h"

namespace {

constexpr size_t kReadBlock = 64 * 1024;

VNErrorPtr archive_error(const std::string& text) { return std::make_shared<VNError_ZipError>(text); }

VNErrorPtr cannot_load(const std::string& path, const VNErrorPtr& cause) {
  return VNError_CannotLoadVNIFile::with_cause(std::make_shared<VNError_CannotLoadVNIFile>(path), cause);
}

VNErrorPtr cannot_create(const std::string& title, const VNErrorPtr& cause) {
  return VNError_CannotCreateVNIFile::with_cause(std::make_shared<VNError_CannotCreateVNIFile>(title), cause);
}

// Closes an entry however the read ends.
struct EntryCloser {
  zip_file_t* file;
  ~EntryCloser() {
    if (file) zip_fclose(file);
  }
};

}  // namespace

class VNIDocument::Archive {
 public:
  explicit Archive(zip_t* handle) : handle(handle) {}
  ~Archive() {
    if (handle) zip_discard(handle);  // read-only: nothing to write back
  }
  zip_t* handle;
};

VNIDocument::VNIDocument() = default;
VNIDocument::~VNIDocument() = default;

VNErrorPtr VNIDocument::open(const std::string& path) {
  archive_.reset();
  int code = 0;
  zip_t* handle = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!handle) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return cannot_load(path, archive_error(text));
  }
  archive_ = std::make_unique<Archive>(handle);

  const zip_int64_t count = zip_get_num_entries(handle, 0);
  if (count > limits_.max_entries) return cannot_load(path, archive_error("too many entries"));
  // Only the last annotation counts, so only that one is read.
  zip_int64_t annotation = -1;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(handle, static_cast<zip_uint64_t>(i), 0);
    if (raw && ends_with(raw, ".vnm", false)) annotation = i;
  }
  if (annotation < 0) return cannot_load(path, std::make_shared<VNError_NoVNMFileInVNI>());
  const Path entry(zip_get_name(handle, static_cast<zip_uint64_t>(annotation), 0));
  bundle_folder_name_ = entry.get_first_part();
  annotation_filename_ = entry.get_last_part();
  try {
    // The stored form of a text is at most a little longer than the text.
    Limits bounds = limits_;
    bounds.max_entry_bytes = std::min<int64_t>(bounds.max_entry_bytes, VNMFile::kMaxTextBytes + kReadBlock);
    VNResult<std::vector<uint8_t>> bytes = read_entry(annotation, bounds);
    if (VNErrorPtr error = bytes.get_error()) return cannot_load(path, error);
    VNResult<std::string> text = StoredTextCodec::decode(bytes.value(), VNMFile::kMaxTextBytes);
    if (VNErrorPtr error = text.get_error()) return cannot_load(path, error);
    annotation_text_ = std::move(text.value());
    annotation_ = std::make_shared<VNMFile>();
    VNResult<void> parsed = annotation_->parse_text(annotation_text_);
    if (VNErrorPtr error = parsed.get_error()) return cannot_load(path, error);
  } catch (const std::bad_alloc&) {
    annotation_.reset();
    annotation_text_.clear();
    return cannot_load(path, std::make_shared<VNError_OutOfMemory>(0, false));
  }
  return VNErrorPtr();
}

VNResult<std::vector<uint8_t>> VNIDocument::read_entry(int64_t index) { return read_entry(index, limits_); }

VNResult<std::vector<uint8_t>> VNIDocument::read_entry(int64_t index, const Limits& limits) {
  std::vector<uint8_t> bytes;
  VNErrorPtr error = stream_entry(index, limits, [&bytes](const uint8_t* data, size_t size) {
    bytes.insert(bytes.end(), data, data + size);
    return VNErrorPtr();
  });
  if (error) return error;
  return bytes;
}

VNErrorPtr VNIDocument::stream_entry(int64_t index, const std::function<VNErrorPtr(const uint8_t*, size_t)>& sink) {
  return stream_entry(index, limits_, sink);
}

VNErrorPtr VNIDocument::stream_entry(int64_t index, const Limits& limits,
                                     const std::function<VNErrorPtr(const uint8_t*, size_t)>& sink) {
  if (!archive_ || index < 0) return archive_error("no archive open");
  zip_t* handle = archive_->handle;
  const auto at = static_cast<zip_uint64_t>(index);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(handle, at, 0, &stat) != 0) return archive_error(zip_strerror(handle));
  if (!(stat.valid & ZIP_STAT_SIZE)) return archive_error("entry without size");
  // Refused before anything is inflated: a small archive can claim gigabytes.
  const int64_t cap = std::min<int64_t>(limits.max_entry_bytes, kMaxFileBytes);
  if (stat.size > static_cast<zip_uint64_t>(cap))
    return archive_error("entry '" + std::string(stat.name ? stat.name : "") + "' larger than " +
                         std::to_string(cap) + " bytes");
  if ((stat.valid & ZIP_STAT_COMP_SIZE) && stat.size > static_cast<zip_uint64_t>(limits.ratio_floor_bytes) &&
      stat.size / std::max<zip_uint64_t>(stat.comp_size, 1) > static_cast<zip_uint64_t>(limits.max_ratio))
    return archive_error("entry '" + std::string(stat.name ? stat.name : "") + "' compressed more than " +
                         std::to_string(limits.max_ratio) + " to 1");

  EntryCloser entry{zip_fopen_index(handle, at, 0)};
  if (!entry.file) return archive_error(zip_strerror(handle));
  std::vector<uint8_t> block(kReadBlock);
  zip_uint64_t left = stat.size;
  while (left > 0) {
    const zip_int64_t n = zip_fread(entry.file, block.data(), std::min<zip_uint64_t>(left, kReadBlock));
    if (n < 0) return archive_error(zip_file_strerror(entry.file));
    if (n == 0) break;
    if (VNErrorPtr error = sink(block.data(), static_cast<size_t>(n))) return error;
    left -= static_cast<zip_uint64_t>(n);
  }
  if (left > 0) return archive_error("entry shorter than it claims");
  // One byte more than declared means the entry lies about its size.
  const zip_int64_t extra = zip_fread(entry.file, block.data(), 1);
  if (extra < 0) return archive_error(zip_file_strerror(entry.file));
  if (extra > 0) return archive_error("entry larger than it claims");
  return VNErrorPtr();
}

VNResult<std::string> VNIDocument::extract_files(const std::string& directory) {
  if (!archive_) return archive_error("no archive open");
  zip_t* handle = archive_->handle;
  const zip_int64_t count = zip_get_num_entries(handle, 0);
  if (count > limits_.max_entries) return archive_error("too many entries");

  std::string result;
  int64_t written = 0;
  const Path target(directory);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto at = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(handle, at, 0);
    if (!raw) continue;
    const std::string name = raw;
    const auto slash = name.find('/');
    if (slash == std::string::npos) continue;
    const std::string top = name.substr(0, slash);
    if (result.empty()) result = top;
    const std::string file = name.substr(slash + 1);
    if (file.empty() || file.find('/') != std::string::npos) continue;
    // Only bare names of a named top folder: nothing may land outside
    // directory, and no name only this program writes (a save's temporary,
    // the deletion mark).
    if (top.empty() || !DataBundle::is_bare_file_name(file) || !is_safe_foreign_path_part(file)) {
      crash_log_message("VNIDocument::extract_files", "entry name refused:" + name);
      continue;
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(handle, at, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX &&
        S_ISLNK(attributes >> 16)) {
      crash_log_message("VNIDocument::extract_files", "link entry refused:" + name);
      continue;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(handle, at, 0, &stat) != 0) return archive_error(zip_strerror(handle));
    if ((stat.valid & ZIP_STAT_SIZE) &&
        stat.size > static_cast<zip_uint64_t>(std::max<int64_t>(limits_.max_total_bytes - written, 0)))
      return archive_error("archive larger than an extraction may write");

    // Streamed: the entry never sits in memory whole, and a file that fails
    // half-way keeps what it held.
    VNResult<void> saved = write_with_backup_streamed(
        target / file, [this, i](const ContentSink& sink) { return stream_entry(i, sink); });
    if (VNErrorPtr error = saved.get_error()) return error;
    written += static_cast<int64_t>(stat.size);
  }
  return result;
}

VNResult<std::vector<uint8_t>> VNIDocument::create_from_bundle(const std::shared_ptr<DataBundle>& bundle) {
  ZipWriter writer;
  const Path folder = bundle->get_path();
  const std::string folder_name = folder.get_last_part();
  for (const std::string& name : bundle->list_files(1)) {
    const Path file = folder / name;
    // A link could carry a file from outside the bundle into the document.
    if (!is_plain_file(file)) continue;
    VNResult<void> added = writer.add_file(folder_name + "/" + name, file.to_string());
    if (VNErrorPtr error = added.get_error()) return cannot_create(bundle->get_title(), error);
  }
  VNResult<void> closed = writer.close();
  if (VNErrorPtr error = closed.get_error()) return cannot_create(bundle->get_title(), error);
  return writer.get_output();
}

VNErrorPtr VNIDocument::save_bundle(const std::shared_ptr<DataBundle>& bundle, const std::string& path) {
  VNResult<std::vector<uint8_t>> bytes = create_from_bundle(bundle);
  if (VNErrorPtr error = bytes.get_error()) return error;
  VNResult<void> written = write_with_backup(Path(path), bytes.value(), TemporarySweep::own_target);
  if (VNErrorPtr error = written.get_error()) return cannot_create(bundle->get_title(), error);
  return VNErrorPtr();
}
