#include "desktop/fileio/VNError_Export_NotAvailable.h"

std::string VNError_Export_NotAvailable::get_message() const { return translate_with_arg("error:Export_NotAvailable", what_); }
