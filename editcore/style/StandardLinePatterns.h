#pragma once
// The ten built-in line patterns, offered by number.

#include "editcore/style/LinePattern.h"

// Standard pattern index; a bad index is reported and gives pattern 0 (solid).
LinePattern getStandardLinePattern(int index);
// The number of standard patterns (10).
int standard_line_pattern_count();
// Whether 0 <= index < 10.
bool is_standard_line_pattern_index(int index);
