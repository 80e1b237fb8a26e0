#pragma once
// What a dimension label measures, as a bit set: each kind has a bit of its
// own and carries all bits of its parent, so that t & m == m asks whether a
// label of type t is of the kind m. The registry of names is process-wide and
// filled on its first use.

#include <cstdint>
#include <string>
#include <vector>

using LabelType = uint32_t;

// The root kind; every label type carries it. 0 is no type.
constexpr LabelType kLabelTypeAny = 1;

// One registered kind.
struct LabelTypeEntry {
  std::string name;
  LabelType value;
};

// The kinds the program registers, in registration order.
struct RegisteredLabelTypes {
  LabelType length;
  LabelType edge;
  LabelType rectangle_side;
  LabelType perimeter;
  LabelType area;
  LabelType angle;
  LabelType diameter;
  LabelType radius;
  LabelType width;
  LabelType height;
};

// The values of the registered kinds (length 3, edge 7, ... height 1039).
const RegisteredLabelTypes& label_types();
// The registry's entries in registration order.
std::vector<LabelTypeEntry> label_type_registry();
// The bit the next new kind would get.
uint32_t label_type_next_free_bit();

// out = the value of name; a new name gets parent | the next free bit and is appended.
void register_label_type(LabelType& out, const std::string& name, LabelType parent);
// The name of the entry whose value equals t exactly; "none" when there is none.
std::string label_type_to_string(LabelType t);
// The value of the entry named exactly name; 0 when there is none.
LabelType label_type_from_string(const std::string& name);
// The translated caption of t ("Length", "Edge length", ...); "unnamed" for other values.
std::string label_type_display_name(LabelType t);
// The top-level kind of t (length, area or angle), found by removing the
// highest set bit; 0 for values that never reach one (0, any, unregistered bits).
LabelType label_type_reduce(LabelType t);
