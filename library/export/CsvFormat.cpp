#include "library/export/CsvFormat.h"

#include <string>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"

namespace {

void read_separator(JsonParser& parser, const char* name, char& separator) {
  std::string text;
  if (parser.read(text, name) && !text.empty()) separator = text.front();
}

}  // namespace

bool CsvFormat::operator==(const CsvFormat& o) const {
  return with_header_row == o.with_header_row && with_footer_row == o.with_footer_row &&
         cell_separator == o.cell_separator && multi_value_separator == o.multi_value_separator &&
         space_after_multi_value_separator == o.space_after_multi_value_separator && quoting_mode == o.quoting_mode;
}

nlohmann::json CsvFormat::to_json() const {
  return nlohmann::json{{"with-header-row", with_header_row},
                        {"with-footer-row", with_footer_row},
                        {"cell-separator", std::string(1, cell_separator)},
                        {"multi-value-separator", std::string(1, multi_value_separator)}};
}

void CsvFormat::from_json(JsonParser& parser) {
  parser.read(with_header_row, "with-header-row");
  parser.read(with_footer_row, "with-footer-row");
  read_separator(parser, "cell-separator", cell_separator);
  read_separator(parser, "multi-value-separator", multi_value_separator);
}
