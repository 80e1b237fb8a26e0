#pragma once
// Which elements a tag of a custom template may be given to. Stored by the
// names of custom_table_filter_element().

#include <cstdint>
#include <memory>
#include <string>

class GElement;

enum class CustomTagFilter : int32_t {
  any = 0,        // every element but a text box
  text = 1,       // text boxes only
  length = 2,     // exactly one length label
  area = 3,       // exactly one area label
  rectangle = 4,  // at least one rectangle-side label
  angle = 5,      // exactly one angle label
  circle = 6,     // exactly one radius label
  counter = 7,    // counters only
};

// Whether element passes filter; a value outside the eight passes every element.
bool tag_filter_matches(CustomTagFilter filter, const std::shared_ptr<GElement>& element);
// The translated name of one of the eight filters ("" for another value).
std::string tag_filter_display_name(CustomTagFilter filter);
