#pragma once
// Errors of the folder archive import. Every failure of an import is a
// VNError_VNF_CannotReadZip of the archive's path, with the failing step's
// error as its one cause (none when the archive does not open at all).

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_VNF_CannotReadZip : public VNError {
 public:
  explicit VNError_VNF_CannotReadZip(std::string path) : path_(std::move(path)) {}
  std::string get_message() const override;
  // "error:VNF_CannotReadZip-short" with the path when the pool has it, else the message.
  std::string get_short_message() const override;
  // The archive's path shown in the message.
  const std::string& get_path() const { return path_; }
  // error with cause as its only cause.
  static VNErrorPtr with_cause(std::shared_ptr<VNError_VNF_CannotReadZip> error, const VNErrorPtr& cause);
  // error caused by middle, which is caused by inner.
  static VNErrorPtr with_cause(std::shared_ptr<VNError_VNF_CannotReadZip> error, std::shared_ptr<VNError> middle,
                               const VNErrorPtr& inner);

 private:
  std::string path_;
};

// The entries do not form one folder tree with a root description, or a name could leave it.
VN_DECLARE_SIMPLE_ERROR(VNF_CorruptedFile)

// An entry with a part that only this program writes: the form of its
// temporaries (listings hide them, sweeps remove them) or the deletion mark
// (it would delete an image nobody deleted). The message names the entry,
// the part and why it is refused.
class VNError_VNF_ReservedEntryName : public VNError {
 public:
  VNError_VNF_ReservedEntryName(std::string entry, std::string part)
      : entry_(std::move(entry)), part_(std::move(part)) {}
  std::string get_message() const override;
  // The entry's name in the archive, as it stands there.
  const std::string& get_entry() const { return entry_; }
  // The part of it that is refused.
  const std::string& get_part() const { return part_; }

 private:
  std::string entry_;
  std::string part_;
};
// The root description could not be decoded.
VN_DECLARE_SIMPLE_ERROR(IFD_ParseError)
// An entry could not be opened or read, is too large, or its data differs from its declared size.
VN_DECLARE_SIMPLE_ERROR(ZIP_ReadError)
