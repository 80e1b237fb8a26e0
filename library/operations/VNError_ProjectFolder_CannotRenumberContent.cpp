/*
 * Turns a failed renumbering into translated text containing the folder's title, with the
 * underlying error attached as cause.
 */
#include "library/operations/VNError_ProjectFolder_CannotRenumberContent.h"

std::string VNError_ProjectFolder_CannotRenumberContent::get_message() const {
  return translate_with_arg("error:ProjectFolder_CannotRenumberContent", title_);
}

std::string VNError_ProjectFolder_CannotRenumberContent::get_short_message() const {
  // Translations may lack the short text, so it is looked up first and the full message serves as
  // fallback.
  if (has_short_text("error:ProjectFolder_CannotRenumberContent-short"))
    return translate_with_arg("error:ProjectFolder_CannotRenumberContent-short", title_);
  return get_message();
}

VNErrorPtr VNError_ProjectFolder_CannotRenumberContent::with_cause(std::string title, const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_ProjectFolder_CannotRenumberContent>(std::move(title));
  error->set_cause(cause);
  return error;
}
