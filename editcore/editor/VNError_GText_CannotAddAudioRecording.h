#pragma once
// An audio recording could not be added to a text box.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_GText_CannotAddAudioRecording : public VNError {
 public:
  // filename: put into the texts in place of their first "{}".
  explicit VNError_GText_CannotAddAudioRecording(std::string filename) : filename_(std::move(filename)) {}

  // The translated text with the filename in place of its first "{}".
  std::string get_message() const override;
  // The "-short" text when the catalogue has one, else the message.
  std::string get_short_message() const override;
  const std::string& get_filename() const { return filename_; }

  // Makes cause the error's only cause and returns the error.
  static std::shared_ptr<VNError_GText_CannotAddAudioRecording> with_cause(std::shared_ptr<VNError_GText_CannotAddAudioRecording> error, const VNErrorPtr& cause);

 private:
  std::string filename_;
};
