#pragma once
// The counter shapes as the shape combos list them: circle, square,
// pentagon, star, the two triangles, and the dot last.

#include <cstdint>

#include "desktop/widgets/ComboBoxEnumMapping.h"

// Appends the seven shape items (GCounter::Shape values with their
// translated names) to mapping and its box; clears neither.
void fill_counter_shape_combo(ComboBoxEnumMapping<int32_t>& mapping);
