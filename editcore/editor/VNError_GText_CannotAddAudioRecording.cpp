/*
 * Builds the texts of the audio recording error from catalogue keys and the stored filename.
 */
#include "editcore/editor/VNError_GText_CannotAddAudioRecording.h"

std::string VNError_GText_CannotAddAudioRecording::get_message() const { return translate_with_arg("error:GText_CannotAddAudioRecording", filename_); }

std::string VNError_GText_CannotAddAudioRecording::get_short_message() const {
  // Tested first because the catalogue need not have a short entry; the full message then stands
  // in.
  if (has_short_text("error:GText_CannotAddAudioRecording-short")) return translate_with_arg("error:GText_CannotAddAudioRecording-short", filename_);
  return get_message();
}

std::shared_ptr<VNError_GText_CannotAddAudioRecording> VNError_GText_CannotAddAudioRecording::with_cause(std::shared_ptr<VNError_GText_CannotAddAudioRecording> error, const VNErrorPtr& cause) {
  // Sets the cause on the caller's own object, which must not be null.
  error->set_cause(cause);
  return error;
}
