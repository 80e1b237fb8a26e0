#pragma once
// A CSV table export whose chosen template no exported image uses, or whose
// template lacks the chosen table.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_CsvExport_NoTable : public VNError {
 public:
  enum Missing { no_template, no_table_spec };

  // id: the template id or the table id that was not found.
  VNError_CsvExport_NoTable(Missing missing, std::string id) : missing_(missing), id_(std::move(id)) {}
  // The text of "error:CsvExport_NoTemplate" or "error:CsvExport_NoTableSpec" with the id.
  std::string get_message() const override;
  Missing get_missing() const { return missing_; }
  // The id that was not found.
  const std::string& get_id() const { return id_; }

 private:
  Missing missing_;
  std::string id_;
};
