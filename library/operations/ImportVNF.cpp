#include "library/operations/ImportVNF.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include <zip.h>

#include "base/core/AppConfig.h"
#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StoredTextCodec.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "base/locks/ChangeOperation.h"
#include "base/logging/Logging.h"
#include "library/operations/ImportVNFErrors.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/RemnantSweep.h"

namespace {

constexpr size_t kVnfReadBlock = 65536;
constexpr int kVnfMaxCandidates = 1000;

// Discards the archive (opened read-only: nothing is written to it).
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

VNErrorPtr zip_read_error() { return std::make_shared<VNError_ZIP_ReadError>(); }

// Why name (the trailing "/" of a directory entry removed) is refused; none
// when it has only usable parts: none empty, "." or "..", no backslash and no zero byte, so
// that no part of it can reach outside the new directory (else
// VNError_VNF_CorruptedFile), and none of the form of this program's
// temporaries, which listings hide and sweeps remove, nor the library's
// deletion mark, which would delete a bundle nobody deleted (else
// VNError_VNF_ReservedEntryName, naming the entry and the part).
VNErrorPtr check_entry_name(const std::string& name) {
  if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    return std::make_shared<VNError_VNF_CorruptedFile>();
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (!is_safe_path_part(part)) return std::make_shared<VNError_VNF_CorruptedFile>();
    if (!is_safe_foreign_path_part(part)) return std::make_shared<VNError_VNF_ReservedEntryName>(name, part);
    start = end + 1;
  }
  return nullptr;
}

uint64_t little_endian(const uint8_t* p, int bytes) {
  uint64_t value = 0;
  for (int k = bytes - 1; k >= 0; --k) value = (value << 8) | p[k];
  return value;
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// Reads size bytes at offset of the file of file_size bytes; a range the
// file does not hold (offsets and sizes come from the archive) reads nothing.
bool read_at(FILE* f, uint64_t file_size, uint64_t offset, uint8_t* out, size_t size) {
  if (offset > file_size || size > file_size - offset) return false;
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, size, f) == size;
}

// Whether an entry name in the central directory of the archive at path
// holds a zero byte. libzip shows such a byte as a blank, so the raw names
// are looked at here; an archive this cannot walk is left to libzip.
bool raw_names_hold_zero(const std::string& path) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f || fseeko(f.get(), 0, SEEK_END) != 0) return false;
  const off_t end_at = ftello(f.get());
  if (end_at < 0) return false;
  const uint64_t size = static_cast<uint64_t>(end_at);
  // The end record lies in the last 22 bytes plus a comment of up to 65535.
  const uint64_t tail = std::min<uint64_t>(size, 22 + 65535);
  std::vector<uint8_t> end(tail);
  if (tail < 22 || !read_at(f.get(), size, size - tail, end.data(), end.size())) return false;
  size_t at = tail - 22 + 1;
  while (at-- > 0)
    if (std::memcmp(end.data() + at, "PK\x05\x06", 4) == 0) break;
  if (at == static_cast<size_t>(-1)) return false;
  uint64_t entries = little_endian(end.data() + at + 10, 2);
  uint64_t offset = little_endian(end.data() + at + 16, 4);
  if ((entries == 0xffff || offset == 0xffffffff) && at >= 20 &&
      std::memcmp(end.data() + at - 20, "PK\x06\x07", 4) == 0) {
    uint8_t record[56];
    if (!read_at(f.get(), size, little_endian(end.data() + at - 20 + 8, 8), record, sizeof record) ||
        std::memcmp(record, "PK\x06\x06", 4) != 0)
      return false;
    entries = little_endian(record + 32, 8);
    offset = little_endian(record + 48, 8);
  }
  std::vector<uint8_t> name;
  for (uint64_t k = 0; k < entries; ++k) {
    uint8_t header[46];
    if (!read_at(f.get(), size, offset, header, sizeof header) || std::memcmp(header, "PK\x01\x02", 4) != 0) return false;
    const uint64_t name_size = little_endian(header + 28, 2);
    // An empty name has no bytes to look at (and an empty vector no storage).
    if (name_size > 0) {
      name.resize(name_size);
      if (!read_at(f.get(), size, offset + 46, name.data(), name.size())) return false;
      if (std::memchr(name.data(), 0, name.size())) return true;
    }
    // offset + 46 lies within the file, so this sum cannot wrap.
    offset += 46 + name_size + little_endian(header + 30, 2) + little_endian(header + 32, 2);
  }
  return false;
}

bool is_root_description_name(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".ifd") == 0 && Path(name).count_parts() == 2;
}

int errno_of(const VNErrorPtr& error) {
  for (const VNError* e = error.get(); e; e = e->causes.empty() ? nullptr : e->causes.front().get())
    if (const auto* number = dynamic_cast<const VNError_Files_Errno*>(e)) return number->get_errno();
  return 0;
}

// Hands entry index to sink in blocks, checking its size against its declaration and limit.
VNErrorPtr stream_zip_entry(zip_t* archive, uint64_t index, int64_t limit, const ContentSink& sink) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, index, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) return zip_read_error();
  if (st.size > static_cast<uint64_t>(limit)) return zip_read_error();
  std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive, index, 0));
  if (!file) return zip_read_error();
  std::vector<uint8_t> block(kVnfReadBlock);
  uint64_t total = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), block.data(), block.size());
    if (n < 0) return zip_read_error();
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    // More data than declared is a lie about the size, whatever the limit.
    if (total > st.size) return zip_read_error();
    if (VNErrorPtr error = sink(block.data(), static_cast<size_t>(n))) return error;
  }
  if (total != st.size) return zip_read_error();
  return nullptr;
}

// What the first pass learnt: every entry's name, the root description's index.
struct ArchiveScan {
  std::vector<std::string> names;
  uint64_t description = 0;
};

// Whether inflated bytes from stored bytes exceed the ratio limit.
bool compressed_too_much(uint64_t inflated, uint64_t stored, const ArchiveLimits& limits) {
  return inflated > static_cast<uint64_t>(limits.ratio_floor_bytes) &&
         inflated / std::max<uint64_t>(stored, 1) > static_cast<uint64_t>(limits.max_ratio);
}

// First pass over the count entries of an archive of archive_bytes bytes:
// one root, safe names, a root description, and declared sizes within
// limits, so that nothing is written unless every entry passes. VNError_VNF_CorruptedFile or
// VNError_VNF_ReservedEntryName for the names, VNError_ZIP_ReadError for the sizes.
VNResult<ArchiveScan> scan_archive(zip_t* archive, uint64_t count, uint64_t archive_bytes,
                                   const ArchiveLimits& limits) {
  const VNErrorPtr corrupted = std::make_shared<VNError_VNF_CorruptedFile>();
  if (count > static_cast<uint64_t>(limits.max_entries)) return zip_read_error();
  ArchiveScan scan;
  scan.names.resize(static_cast<size_t>(count));
  std::string root;
  std::optional<uint64_t> description;
  uint64_t inflated = 0, stored = 0;
  for (uint64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, i, 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0 || !st.name) return corrupted;
    std::string name = st.name;
    scan.names[i] = name;
    if (!name.empty() && name.back() == '/') name.pop_back();
    if (VNErrorPtr refused = check_entry_name(name)) return refused;
    const std::string first = Path(name).get_first_part();
    if (root.empty()) {
      root = first;
    } else if (first != root) {
      return corrupted;
    }
    if (is_root_description_name(scan.names[i])) description = i;
    // Bombs are refused by what they declare; the reads hold each entry to it.
    if ((st.valid & ZIP_STAT_SIZE) == 0 || st.size > static_cast<uint64_t>(limits.max_entry_bytes))
      return zip_read_error();
    const uint64_t packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : st.size;
    // Stored bytes beyond the archive would hide a bomb's ratio.
    if (packed > archive_bytes || compressed_too_much(st.size, packed, limits)) return zip_read_error();
    inflated += st.size;
    // Entries may share their stored bytes, which the archive holds only once.
    stored = std::min(stored + packed, archive_bytes);
    if (inflated > static_cast<uint64_t>(limits.max_total_bytes)) return zip_read_error();
  }
  if (compressed_too_much(inflated, stored, limits)) return zip_read_error();
  if (!description) return corrupted;
  scan.description = *description;
  return scan;
}

}  // namespace

VNResult<std::vector<uint8_t>> read_zip_entry(zip* archive, uint64_t index, int64_t limit) {
  std::vector<uint8_t> bytes;
  VNErrorPtr error = stream_zip_entry(archive, index, limit, [&bytes](const uint8_t* data, size_t size) -> VNErrorPtr {
    bytes.insert(bytes.end(), data, data + size);
    return nullptr;
  });
  if (error) return error;
  return bytes;
}

ArchiveLimits ImportVNF::default_limits() {
  ArchiveLimits limits;
  limits.max_entries = 100000;
  limits.max_total_bytes = int64_t{32} << 30;
  limits.max_entry_bytes = kMaxFileBytes;
  return limits;
}

void ImportVNF::set_paths(const std::string& archive, const std::string& target) {
  archive_path = archive;
  target_path = target;
}

VNResult<void> ImportVNF::step2_import_vnf() {
  auto failed = [this](const VNErrorPtr& cause) {
    return VNError_VNF_CannotReadZip::with_cause(std::make_shared<VNError_VNF_CannotReadZip>(archive_path), cause);
  };
  auto corrupted = [&failed]() { return failed(std::make_shared<VNError_VNF_CorruptedFile>()); };

  int open_error = 0;
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(archive_path.c_str(), ZIP_RDONLY, &open_error));
  if (!archive) return VNErrorPtr(std::make_shared<VNError_VNF_CannotReadZip>(archive_path));
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0 || raw_names_hold_zero(archive_path)) return corrupted();

  std::error_code size_error;
  const uintmax_t archive_bytes = std::filesystem::file_size(archive_path, size_error);
  if (size_error) return corrupted();
  VNResult<ArchiveScan> scan = scan_archive(archive.get(), static_cast<uint64_t>(count), archive_bytes, limits);
  if (!scan.ok()) return failed(scan.get_error());
  const std::vector<std::string>& names = scan.value().names;
  const uint64_t description = scan.value().description;

  VNResult<std::vector<uint8_t>> bytes = read_zip_entry(archive.get(), description, limits.max_entry_bytes);
  if (!bytes.ok()) return failed(bytes.get_error());
  VNResult<std::string> text = StoredTextCodec::decode(bytes.value());
  if (!text.ok())
    return VNError_VNF_CannotReadZip::with_cause(std::make_shared<VNError_VNF_CannotReadZip>(archive_path),
                                                 std::make_shared<VNError_IFD_ParseError>(), text.get_error());
  IFDFile ifd;
  if (auto error = IFDFile::parse(ifd, text.value()).get_error()) return failed(error);

  // The new directory: a candidate counts as taken when another creator
  // made it after the search, so only a directory made here is written into.
  const std::string name = ifd.folder_name;
  std::string valid = make_valid_filename(name, filename_rules_for_os(get_current_os()), 2);
  UniqueFilenameGenerator_AppendNumber generator;
  generator.set_base_name(valid, false);
  const Path target(target_path);
  RemnantSweep::sweep_folder(target);
  Path created;
  for (int attempt = 0; created.empty(); ++attempt) {
    if (auto error = generate_unique_filename(target, generator).get_error()) return failed(error);
    const Path candidate = target / generator.get_name();
    VNResult<std::string> made = create_directory(candidate, false);
    if (made.ok()) {
      created = candidate;
    } else if (errno_of(made.get_error()) != EEXIST || attempt + 1 >= kVnfMaxCandidates) {
      return failed(made.get_error());
    } else {
      generator.next();
    }
  }
  std::string numbered = name;
  ifd.folder_name = generator.apply_numbering(numbered);

  // From here on a failure takes the new directory with it.
  auto undo = [&](const VNErrorPtr& cause) {
    // The import's own failure is the one to report; a folder left behind is logged.
    if (VNErrorPtr left = delete_directory_recursive(created, true).get_error())
      log_error("ImportVNF", Logging::File, "the half-made folder stays: " + left->get_message());
    return failed(cause);
  };
  VNResult<std::vector<uint8_t>> encoded = StoredTextCodec::encode(ifd.to_json_text(), 1);
  if (!encoded.ok()) return undo(encoded.get_error());
  if (auto error = LocalFile::overwrite(created / ProjectFolder::default_ifd_filename, encoded.value()).get_error())
    return undo(error);

  for (uint64_t i = 0; i < static_cast<uint64_t>(count); ++i) {
    if (i == description) continue;
    const std::string& entry = names[i];
    if (entry.empty() || entry.back() == '/') continue;
    const Path dest = Path::join(created, Path(entry).remove_first_part());
    // The names were checked above; this guards the joined result itself.
    if (!dest.is_below_or_equal(created)) return undo(corrupted());
    if (auto error = ensure_directory(dest.get_parent(), true).get_error()) return undo(error);
    const int64_t limit = limits.max_entry_bytes;
    zip_t* source = archive.get();
    VNErrorPtr error = write_with_backup_streamed(dest, [source, i, limit](const ContentSink& sink) {
      return stream_zip_entry(source, i, limit, sink);
    }).get_error();
    if (error) return undo(error);
  }

  ChangeOperation op(created.to_string(), ChangeOperation::project_folder, ChangeOperation::created,
                     "ImportVNF::step2_import_vnf");
  ImageLibrary::broadcast_entity_operation_notification(op);
  created_folder = created;
  return {};
}
