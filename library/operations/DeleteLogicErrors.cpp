#include "library/operations/DeleteLogicErrors.h"

#define VN_DEFINE_ENTITY_TITLE_ERROR(Name)                                                \
  std::string VNError_##Name::get_message() const {                                       \
    return translate_with_arg("error:" #Name, title_);                                    \
  }                                                                                       \
  std::string VNError_##Name::get_short_message() const {                                 \
    if (has_short_text("error:" #Name "-short"))                                          \
      return translate_with_arg("error:" #Name "-short", title_);                         \
    return get_message();                                                                 \
  }                                                                                       \
  VNErrorPtr VNError_##Name::with_cause(std::string title, const VNErrorPtr& cause) {     \
    auto error = std::make_shared<VNError_##Name>(std::move(title));                      \
    error->set_cause(cause);                                                              \
    return error;                                                                         \
  }

VN_DEFINE_ENTITY_TITLE_ERROR(DeleteLogic_CannotMarkAsDeleted)
VN_DEFINE_ENTITY_TITLE_ERROR(DeleteLogic_CannotDelete)
VN_DEFINE_ENTITY_TITLE_ERROR(Entity_CannotUndelete)
