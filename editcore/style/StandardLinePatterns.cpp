/*
 * Holds the built-in patterns in a table and builds a LinePattern from a row on request.
 */
#include "editcore/style/StandardLinePatterns.h"

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"

namespace {

// Numbers above 0 are flat dashes or gaps of that length; numbers at or
// below 0 round ones of the magnitude.
struct StandardPattern {
  // For example 5, 2.5, 0, 2.5 is a flat dash of 5, a gap, a round dot and a gap.
  std::vector<double> numbers;
  bool extend_to_endpoint;
  bool end_to_flat;
};

// Built once, on the first call. A row's position is its index, which get_standard_index also
// returns, so moving rows renumbers the patterns.
const std::vector<StandardPattern>& standard_patterns() {
  static const std::vector<StandardPattern> patterns{
      {{10000, 0}, true, true},
      {{8, 2.5}, true, true},
      {{4, 2.5}, true, true},
      {{2, 2}, true, true},
      {{2, 4}, true, true},
      {{8, 2.5, 2.5, 2.5, 2.5, 2.5}, true, true},
      {{6, 2.5, 2.5, 2.5}, true, true},
      {{5, 2.5, 0, 2.5}, true, true},
      {{0, 4}, false, false},
      {{0, 2.5}, false, false},
  };
  return patterns;
}

}  // namespace

int standard_line_pattern_count() { return static_cast<int>(standard_patterns().size()); }

bool is_standard_line_pattern_index(int index) { return index >= 0 && index < standard_line_pattern_count(); }

LinePattern getStandardLinePattern(int index) {
  if (!is_standard_line_pattern_index(index)) {
    crash_log_data("getStandardLinePattern", nlohmann::json{{"id", index}}.dump());
    index = 0;
  }
  const StandardPattern& source = standard_patterns()[index];
  LinePattern result;
  // A new LinePattern already holds the two solid segments, which would otherwise come before the
  // row's own.
  result.pattern.clear();
  for (double v : source.numbers)
    result.pattern.push_back(
        {std::fabs(v), v > 0 ? LinePatternSegmentType::flat : LinePatternSegmentType::round});
  result.force_extend_to_endpoint = source.extend_to_endpoint;
  result.force_end_to_flat = source.end_to_flat;
  return result;
}
