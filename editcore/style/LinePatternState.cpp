/*
 * Starts a cursor with the whole first segment still to go.
 */
#include "editcore/style/LinePatternState.h"

#include "editcore/style/LinePattern.h"

LinePatternState::LinePatternState(const LinePattern& pattern)
    : remaining(pattern.pattern.empty() ? 0.0 : pattern.pattern[0].length) {}
