#include "library/templates/VNError_CsvExport_NoTable.h"

std::string VNError_CsvExport_NoTable::get_message() const {
  return translate_with_arg(missing_ == no_template ? "error:CsvExport_NoTemplate" : "error:CsvExport_NoTableSpec",
                            id_);
}
