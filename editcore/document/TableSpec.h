#pragma once
// One table a template describes: the kinds fill a Table from the tagged
// elements of the images of an export.

#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"

class Table;
class ExportImagesSet;

class TableSpec {
 public:
  virtual ~TableSpec();

  // The table's display name.
  virtual std::string get_name() const = 0;
  // A new object of the same kind with the same id, name and settings.
  virtual std::shared_ptr<TableSpec> clone() const = 0;
  // Whether this layout has columns to fill a table with; false in the base.
  virtual bool has_columns() const;
  // Fills table from the images; for_tables picks the number formats of the
  // table exports (CSV, XLSX) over those of the report.
  virtual void fill_table(Table& table, const ExportImagesSet& images, bool for_tables) const = 0;
  // The layout as a JSON object; the base writes "id".
  virtual nlohmann::json to_json() const;
  // Reads a JSON value; the base reads "id" from an object (VNError_TableSpec_ParseError
  // "no id" when it is absent or empty) and leaves anything else unread.
  virtual VNResult<void> from_json(const nlohmann::json& json);

  // The id, unique within the template.
  const std::string& get_id() const { return id_; }
  void set_id(std::string id) { id_ = std::move(id); }

 private:
  std::string id_;
};
