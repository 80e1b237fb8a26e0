/*
 * Stores a bundle's deletion time as plain decimal digits in a small file and reads it back
 * strictly, so that doubtful content counts as no deletion.
 */
#include "library/storage/BundleDeletionMark.h"

#include <cerrno>
#include <cstdlib>

#include "base/files/FileIO.h"

namespace {
// A time in decimal digits is far shorter; a longer file is no mark of ours.
constexpr int kMaxMarkBytes = 32;
}  // namespace

bool BundleDeletionMark::is_mark_name(const std::string& name) { return is_deletion_mark_name(name); }

int64_t BundleDeletionMark::read(const Path& bundle) {
  const Path mark = bundle / kFileName;
  if (!file_exists(mark)) return 0;
  // One byte beyond the limit is asked for, so that an overlong file is noticed and not taken for
  // its first 32 digits.
  VNResult<std::vector<uint8_t>> bytes = read_file(mark, kMaxMarkBytes + 1);
  if (!bytes.ok() || bytes.value().empty() || bytes.value().size() > static_cast<size_t>(kMaxMarkBytes)) return 0;
  const std::string text(bytes.value().begin(), bytes.value().end());
  for (char c : text)
    if (c < '0' || c > '9') return 0;
  // strtoll sets errno on overflow but does not clear it. 32 digits can exceed 64 bits, so the
  // length check alone is not enough.
  errno = 0;
  const long long seconds = std::strtoll(text.c_str(), nullptr, 10);
  return errno == 0 && seconds > 0 ? static_cast<int64_t>(seconds) : 0;
}

VNErrorPtr BundleDeletionMark::write(const Path& bundle, int64_t seconds) {
  const Path mark = bundle / kFileName;
  if (seconds == 0) {
    // Removing a mark that is not there counts as success.
    if (!file_exists(mark)) return nullptr;
    VNResult<void> removed = delete_file(mark);
    if (!removed.ok()) return removed.get_error();
    // The removal lasts like the write did.
    return sync_path(bundle).get_error();
  }
  const std::string text = std::to_string(seconds);
  VNResult<void> written =
      write_with_backup(mark, std::vector<uint8_t>(text.begin(), text.end()), TemporarySweep::whole_directory);
  return written.get_error();
}
