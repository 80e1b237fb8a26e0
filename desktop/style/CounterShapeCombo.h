#pragma once
// The counter shapes as a combo's items, in the order the counter page and
// the new-counter dialog list them (circle, square, pentagon, star, the two
// triangles, dot), each with its translated name.

#include "desktop/widgets/ComboBoxEnumMapping.h"
#include "editcore/elements/counter/GCounter.h"

// Adds the seven shapes to mapping (bound to its combo, whose signals stay
// blocked); clears neither the combo nor the mapping.
void fill_counter_shape_combo(ComboBoxEnumMapping<GCounter::Shape>& mapping);
