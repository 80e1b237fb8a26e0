#pragma once
// Errors of marking, deleting and restoring library entries; each takes the
// entry's title and carries the failure as its one cause.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

#define VN_DECLARE_ENTITY_TITLE_ERROR(Name)                                   \
  class VNError_##Name : public VNError {                                     \
   public:                                                                    \
    explicit VNError_##Name(std::string title) : title_(std::move(title)) {}  \
    std::string get_message() const override;                                 \
    std::string get_short_message() const override;                           \
    /* The entry's title shown in the message. */                             \
    const std::string& get_title() const { return title_; }                   \
    /* A new error for title with cause as its only cause. */                 \
    static VNErrorPtr with_cause(std::string title, const VNErrorPtr& cause); \
                                                                              \
   private:                                                                   \
    std::string title_;                                                       \
  };

VN_DECLARE_ENTITY_TITLE_ERROR(DeleteLogic_CannotMarkAsDeleted)
VN_DECLARE_ENTITY_TITLE_ERROR(DeleteLogic_CannotDelete)
VN_DECLARE_ENTITY_TITLE_ERROR(Entity_CannotUndelete)

#undef VN_DECLARE_ENTITY_TITLE_ERROR
