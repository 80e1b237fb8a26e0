#pragma once
// One entry of the content list a column of a custom table offers.

#include <memory>
#include <string>

class EntityTemplate_Custom_ElementTag;

struct TableSpec_Custom_ContentChoice {
  std::string value;         // what choosing it puts into the column's expression
  std::string display_text;  // the text shown
  bool has_measure = false;  // a tag whose elements carry measured values
  bool is_counter = false;   // a tag of counters
  std::shared_ptr<EntityTemplate_Custom_ElementTag> tag;  // set for tag entries
};
