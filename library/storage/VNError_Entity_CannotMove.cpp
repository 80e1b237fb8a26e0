/*
 * Builds the texts shown when an entity could not be moved, naming it by title, and attaches a
 * cause to an error the caller has already made.
 */
#include "library/storage/VNError_Entity_CannotMove.h"

std::string VNError_Entity_CannotMove::get_message() const {
  return translate_with_arg("error:Entity_CannotMove", title_);
}

std::string VNError_Entity_CannotMove::get_short_message() const {
  if (has_short_text("error:Entity_CannotMove-short"))
    return translate_with_arg("error:Entity_CannotMove-short", title_);
  return get_message();
}

VNErrorPtr VNError_Entity_CannotMove::with_cause(std::shared_ptr<VNError_Entity_CannotMove> error,
                                                 const VNErrorPtr& cause) {
  // Changes the passed object itself, so error must not be empty.
  error->set_cause(cause);
  return error;
}
