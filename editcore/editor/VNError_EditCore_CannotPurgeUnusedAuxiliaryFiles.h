#pragma once
// Auxiliary data files that no element uses any more could not be deleted.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles : public VNError {
 public:
  // title: the data bundle's title, put into texts that show it.
  explicit VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles(std::string title) : title_(std::move(title)) {}

  // The translated text with the title in place of its first "{}".
  std::string get_message() const override;
  // The "-short" text when the catalogue has one, else the message.
  std::string get_short_message() const override;
  // The data bundle's title.
  const std::string& get_title() const { return title_; }

  // Makes cause the error's only cause and returns the error.
  static std::shared_ptr<VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles> with_cause(
      std::shared_ptr<VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles> error, const VNErrorPtr& cause);

 private:
  std::string title_;
};
