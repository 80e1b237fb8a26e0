#pragma once
// A grid of colours that the colour pickers offer. The storage only grows:
// shrinking hides cells, which keep their colours and reappear when the
// palette grows again.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editcore/style/ElementColor.h"

class FileVersionInfo;
class JsonParser;

class ColorPalette {
 public:
  // The standard palette: id "standard", translated name, 6 rows of 8 colours.
  ColorPalette();

  // Sets the visible size, columns first; negative sizes count as 0. New
  // cells are opaque white.
  void resize(int32_t columns, int32_t rows);
  // The cell at (row, column) of the storage; outside it, indexed colour 0.
  ElementColor get_color_at(int32_t row, int32_t column) const;
  // Sets the cell at (row, column) of the storage; outside it, nothing.
  void set_color_at(int32_t row, int32_t column, const ElementColor& color);
  // Colour number n counted row by row over the visible grid.
  ElementColor get_color(int32_t n) const;
  // Sets colour number n counted row by row over the visible grid.
  void set_color(int32_t n, const ElementColor& color);

  // Visible rows.
  int32_t get_rows() const { return rows_; }
  // Visible columns.
  int32_t get_columns() const { return columns_; }
  // Display name.
  const std::string& get_name() const { return name_; }
  void set_name(const std::string& name) { name_ = name; }
  // Identity ("standard", "custom").
  const std::string& get_id() const { return id_; }
  void set_id(const std::string& id) { id_ = id; }

  // Fills value with the palette object and makes the file require version 5.
  void writeJson(nlohmann::json& value, FileVersionInfo& version_info) const;
  // The palette object as compact JSON text.
  std::string to_json_string() const;
  // Reads the palette object the parser stands on; problems are recorded in
  // the parser. A version other than 1, or a size that the "colors" array
  // does not hold, leaves the palette unchanged.
  void readJson(JsonParser& parser, int32_t core_version);
  // Reads a palette from JSON text; problems are dropped.
  void set_from_json_string(const std::string& text);

 private:
  // Index of the cell (row, column) in the storage, or -1 outside it.
  int64_t cell_index(int32_t row, int32_t column) const;

  int32_t rows_ = 0;
  int32_t columns_ = 0;
  int32_t stride_ = 0;          // allocated columns, at least columns_
  int32_t allocated_rows_ = 0;  // at least rows_
  std::vector<ElementColor> colors_;  // allocated_rows_ × stride_, row by row
  std::string name_;
  std::string id_;
};
