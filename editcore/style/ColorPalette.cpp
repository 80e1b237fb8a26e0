/*
 * Keeps a grid of colours that can be resized, addressed by cell or by running number, and stored
 * as JSON. The colours lie row by row in one vector whose allocated size may exceed the visible
 * rows and columns. Resizing never shrinks that storage, so hidden colours survive until the grid
 * grows again. Reading checks the stated size against the colours present before it resizes and
 * fills the cells.
 */
#include "editcore/style/ColorPalette.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/i18n/TranslationPool.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"

namespace {

constexpr int32_t kStandardColumns = 8;
constexpr int32_t kStandardRows = 6;
constexpr uint32_t kStandardColors[kStandardRows * kStandardColumns] = {
    0xFFFFFFFF, 0xFFFFC0C0, 0xFFFFE0C0, 0xFFFFFFC0, 0xFFC0FFC0, 0xFFC0FFFF, 0xFFC0C0FF, 0xFFFFC0FF,
    0xFFE0E0E0, 0xFFFF8080, 0xFFFFC080, 0xFFFFFF80, 0xFF80FF80, 0xFF80FFFF, 0xFF60A0FF, 0xFFFFA0FF,
    0xFFC0C0C0, 0xFFFF5048, 0xFFFFA010, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF4080FF, 0xFFFF80FF,
    0xFFA0A0A0, 0xFFFF0000, 0xFFFF8000, 0xFFF0E000, 0xFF00F000, 0xFF00E0E0, 0xFF0000FF, 0xFFFF00FF,
    0xFF606060, 0xFFC00000, 0xFFC04000, 0xFFC0C000, 0xFF00C000, 0xFF00C0C0, 0xFF0000C0, 0xFFC000C0,
    0xFF000000, 0xFF800000, 0xFF804000, 0xFF808000, 0xFF008000, 0xFF008080, 0xFF000080, 0xFF800080,
};

// Opaque white, given to the cells that growing the storage adds.
const ElementColor kNewCell = ElementColor::from_argb(255, 255, 255, 255);

}  // namespace

ColorPalette::ColorPalette()
    : rows_(kStandardRows),
      columns_(kStandardColumns),
      stride_(kStandardColumns),
      allocated_rows_(kStandardRows),
      name_(translate("editor:styling:color-palette:standard:name")),
      id_("standard") {
  colors_.reserve(std::size(kStandardColors));
  for (uint32_t word : kStandardColors) colors_.push_back(ElementColor::from_rgba_word(word));
}

// Negative sizes count as zero. Going from 8 to 4 columns and back to 8 shows the old colours
// again, because only the visible size changed.
void ColorPalette::resize(int32_t columns, int32_t rows) {
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  const int32_t stride = std::max(stride_, columns);
  const int32_t allocated_rows = std::max(allocated_rows_, rows);
  if (stride != stride_ || allocated_rows != allocated_rows_) {
    std::vector<ElementColor> grown(static_cast<size_t>(allocated_rows) * static_cast<size_t>(stride), kNewCell);
    // A wider stride moves cells, so they are copied one by one: from stride 8 to 10, row 1 column
    // 0 goes from index 8 to 10. The old stride_ must stay in place until this is done.
    for (int32_t r = 0; r < allocated_rows_; ++r)
      for (int32_t c = 0; c < stride_; ++c)
        grown[static_cast<size_t>(r) * stride + c] = colors_[static_cast<size_t>(r) * stride_ + c];
    colors_.swap(grown);
    stride_ = stride;
    allocated_rows_ = allocated_rows;
  }
  rows_ = rows;
  columns_ = columns;
}

// Checks against the storage, not the visible size, so hidden cells have an index too; -1 means
// outside the storage.
int64_t ColorPalette::cell_index(int32_t row, int32_t column) const {
  if (row < 0 || row >= allocated_rows_ || column < 0 || column >= stride_) return -1;
  return static_cast<int64_t>(row) * stride_ + column;
}

ElementColor ColorPalette::get_color_at(int32_t row, int32_t column) const {
  const int64_t i = cell_index(row, column);
  return i < 0 ? ElementColor() : colors_[static_cast<size_t>(i)];
}

void ColorPalette::set_color_at(int32_t row, int32_t column, const ElementColor& color) {
  const int64_t i = cell_index(row, column);
  if (i >= 0) colors_[static_cast<size_t>(i)] = color;
}

// The running number counts visible columns, not the stride: with 4 columns and stride 8, n = 5 is
// row 1, column 1, stored at index 9. The check on columns_ also prevents a division by zero.
ElementColor ColorPalette::get_color(int32_t n) const {
  if (columns_ <= 0 || n < 0) return ElementColor();
  return get_color_at(n / columns_, n % columns_);
}

void ColorPalette::set_color(int32_t n, const ElementColor& color) {
  if (columns_ <= 0 || n < 0) return;
  set_color_at(n / columns_, n % columns_, color);
}

// Only visible cells are written, row by row without the stride's gaps, so hidden colours are not
// saved.
void ColorPalette::writeJson(nlohmann::json& value, FileVersionInfo& version_info) const {
  version_info.set_required_version(5);
  nlohmann::json colors = nlohmann::json::array();
  for (int32_t r = 0; r < rows_; ++r)
    for (int32_t c = 0; c < columns_; ++c) colors.push_back(get_color_at(r, c).writeJson());
  value = nlohmann::json::object();
  value["version"] = 1;
  value["name"] = name_;
  value["id"] = id_;
  value["rows"] = rows_;
  value["columns"] = columns_;
  value["colors"] = std::move(colors);
}

std::string ColorPalette::to_json_string() const {
  FileVersionInfo scratch;
  nlohmann::json value;
  writeJson(value, scratch);
  // Compact output; invalid UTF-8 in the name or id is replaced, where the default handler would
  // throw.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ColorPalette::readJson(JsonParser& parser, int32_t core_version) {
  int32_t version = 0;
  if (!parser.read(version, "version", true, std::optional<int32_t>()) || version != 1) return;
  // Name and id wait in locals, so a refused size leaves the palette as it was.
  std::string name = name_;
  std::string id = id_;
  parser.read(name, "name", true, std::optional<std::string>());
  parser.read(id, "id", true, std::optional<std::string>());
  int32_t rows = 0;
  int32_t columns = 0;
  const bool have_rows = parser.read_in_range(rows, "rows", true);
  const bool have_columns = parser.read_in_range(columns, "columns", true);
  if (!have_rows || !have_columns) return;

  // Files decide the size of the storage, so a size is only taken when the
  // "colors" array holds it: no more cells than the array has, and neither
  // side beyond the array's length or the storage's own (which an empty
  // other side would otherwise let grow without limit).
  const nlohmann::json& node = parser.current_node();
  int64_t available = 0;
  if (node.is_object()) {
    const auto it = node.find("colors");
    if (it != node.end() && it->is_array()) available = static_cast<int64_t>(it->size());
  }
  if (rows < 0 || columns < 0) {
    parser.add_error(JsonParser::kind_wrong_array_size, rows < 0 ? "rows" : "columns");
    return;
  }
  // The product is taken in 64 bits, as two large 32-bit sides could overflow. With 48 colours, 6
  // by 8 passes and 7 by 8 needs 56 and is refused.
  const int64_t cells = static_cast<int64_t>(rows) * columns;
  if (cells > available || rows > std::max<int64_t>(available, allocated_rows_) ||
      columns > std::max<int64_t>(available, stride_)) {
    parser.add_error(JsonParser::kind_wrong_array_size, "colors");
    return;
  }

  name_ = name;
  id_ = id;
  resize(columns, rows);
  auto scope = parser.enter_array_of_size("colors", static_cast<int>(cells));
  if (!scope) return;
  // With zero columns cells is 0, so the divisions by columns below are never reached.
  for (int64_t k = 0; k < cells; ++k) {
    auto element = parser.enter_element(static_cast<int>(k));
    // An element that can't be entered leaves its cell's colour as it was.
    if (!element) continue;
    ElementColor color = get_color_at(static_cast<int32_t>(k / columns), static_cast<int32_t>(k % columns));
    color.readJson(parser, core_version);
    set_color_at(static_cast<int32_t>(k / columns), static_cast<int32_t>(k % columns), color);
  }
}

void ColorPalette::set_from_json_string(const std::string& text) {
  JsonParser parser(text);
  if (parser.depth() == 0) return;
  readJson(parser, 5);
}
