#pragma once
// The result of an operation: an error (empty on success) or, on success, a value.

#include <cassert>
#include <optional>
#include <utility>

#include "base/core/VNError.h"

// The error that stands in for an empty one handed to a failing VNResult<T>:
// a VNError_InternalError.
VNErrorPtr vn_result_missing_error();

template <typename T>
class [[nodiscard]] VNResult {
 public:
  // A failed result. An empty err is a mistake of the caller (debug builds
  // stop here); an internal error takes its place, so that a result always
  // holds a value or an error.
  VNResult(VNErrorPtr err) : error_(std::move(err)) {  // NOLINT: implicit by design
    assert(error_ && "VNResult made from an empty error");
    if (!error_) error_ = vn_result_missing_error();
  }
  // A successful result holding v.
  VNResult(const T& v) : value_(v) {}  // NOLINT
  VNResult(T&& v) : value_(std::move(v)) {}  // NOLINT

  VNResult(const VNResult&) = default;
  VNResult& operator=(const VNResult&) = default;
  VNResult(VNResult&& o) noexcept
      : error_(std::move(o.error_)), inspected_(o.inspected_), value_(std::move(o.value_)) {
    o.value_.reset();
    o.inspected_ = true;
  }
  VNResult& operator=(VNResult&& o) noexcept {
    if (this != &o) {
      error_ = std::move(o.error_);
      inspected_ = o.inspected_;
      value_ = std::move(o.value_);
      o.value_.reset();
      o.inspected_ = true;
    }
    return *this;
  }

  // The error, empty on success; marks the result as inspected.
  const VNErrorPtr& get_error() const {
    inspected_ = true;
    return error_;
  }
  // True when the result holds a value.
  bool has_value() const { return value_.has_value(); }
  bool ok() const { return !error_ && value_.has_value(); }
  bool is_inspected() const { return inspected_; }
  // The value; only valid when has_value().
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  VNErrorPtr error_;
  mutable bool inspected_ = false;
  std::optional<T> value_;
};

template <>
class [[nodiscard]] VNResult<void> {
 public:
  // Success.
  VNResult() = default;
  // Failure when err is not empty.
  VNResult(VNErrorPtr err) : error_(std::move(err)) {}  // NOLINT
  VNResult(const VNResult&) = default;
  VNResult& operator=(const VNResult&) = default;
  VNResult(VNResult&& o) noexcept : error_(std::move(o.error_)), inspected_(o.inspected_) {
    o.inspected_ = true;
  }
  VNResult& operator=(VNResult&& o) noexcept {
    if (this != &o) {
      error_ = std::move(o.error_);
      inspected_ = o.inspected_;
      o.inspected_ = true;
    }
    return *this;
  }

  // The error, empty on success; marks the result as inspected.
  const VNErrorPtr& get_error() const {
    inspected_ = true;
    return error_;
  }
  bool ok() const { return !error_; }
  bool is_inspected() const { return inspected_; }

 private:
  VNErrorPtr error_;
  mutable bool inspected_ = false;
};
