#pragma once
// A print job that the printer (or the print file) did not take: it could
// not be started or did not end cleanly. Holds where it was to go; a print
// file that could not be written whole has the write's error as cause.

#include <string>

#include "base/core/VNError.h"

class VNError_Print_Failed : public VNError {
 public:
  explicit VNError_Print_Failed(std::string printer);
  // "error:Print_Failed" with the printer.
  std::string get_message() const override;

  std::string printer;  // the printer's name, or the print file's path (UTF-8)
};
