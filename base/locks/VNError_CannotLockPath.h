#pragma once
// A path whose lock was refused: the message names the path and the
// activity that holds it.

#include <string>
#include <utility>

#include "base/core/VNError.h"
#include "base/locks/VNLock.h"

class VNError_CannotLockPath : public VNError {
 public:
  // path: the refused path; mode: the mode asked for; blocking_tag: the
  // message id of the activity holding the path (may be empty).
  VNError_CannotLockPath(std::string path, LockMode mode, std::string blocking_tag)
      : path_(std::move(path)), mode_(mode), blocking_tag_(std::move(blocking_tag)) {}
  // The read or write text with the path, then the blocking activity.
  std::string get_message() const override;
  // The same as the message.
  std::string get_short_message() const override { return get_message(); }
  const std::string& get_path() const { return path_; }
  LockMode get_mode() const { return mode_; }
  const std::string& get_blocking_tag() const { return blocking_tag_; }

 private:
  std::string path_;
  LockMode mode_;
  std::string blocking_tag_;
};
