// Typed bytes through every parser a field builds (each dimension template,
// and the class parsers with imperial forms), then through the result and
// its value; the same bytes as Dimension and scale-ratio JSON, and as the
// two sides of a typed scale. Nothing may throw, crash or read out of bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionInputParser.h"
#include "editcore/units/ScaleRatio.h"
#include "editcore/units/ScaleRatioInput.h"
#include "fuzz/support/DroppingUploader.h"

namespace {

std::vector<DimensionInputParser>& parsers() {
  static std::vector<DimensionInputParser> all = [] {
    std::vector<DimensionInputParser> p;
    const DimensionInputOptions options[] = {
        {false, true, false, 128}, {true, true, true, 128}, {true, false, false, 16}, {false, false, true, 1}};
    for (const DimensionInputOptions& o : options) {
      for (int t = 0; t <= 8; ++t) p.emplace_back(static_cast<DimensionTemplate>(t), o);
      for (UnitClass c : {UnitClass::Length, UnitClass::Area, UnitClass::Angle, UnitClass::Volume}) {
        p.emplace_back(c, true, o);
        p.emplace_back(c, false, o);
      }
    }
    return p;
  }();
  return all;
}

void check_parser(DimensionInputParser& p, const std::string& text) {
  p.reset();
  p.add_text(text);
  const int state = p.get_state();
  if (state < 0 || state > 2) std::abort();
  Unit unit;
  if (p.find_complete_candidate(&unit) != (state == 2)) std::abort();
  if (state == 0 && !p.get_text().empty()) std::abort();
  if (p.is_plain_number() && !p.candidate_flag()) std::abort();
  const DisplayedValue d = p.get_result();
  const DimensionValue v = d.to_value();
  if (!v.undefined && !std::isfinite(v.value)) std::abort();
  if (state == 2) d.to_string(DimensionFormat());
  // A rejected text stays rejected.
  if (state == 0) {
    p.add_text("5 mm");
    if (p.get_state() != 0) std::abort();
  }
}

// A side that counts as valid has a finite, non-zero number.
void check_sides(const ScaleRatio& r) {
  for (bool real : {true, false}) {
    if (r.get_kind(real) == ScaleRatioKind::Invalid) continue;
    const double x = r.get_unitless(real);
    if (x == 0 || !std::isfinite(x)) std::abort();
  }
  if (!r.is_valid() && r.get_ratio() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  set_crash_log_uploader(&uploader);
  const std::string text(reinterpret_cast<const char*>(data), size);

  for (DimensionInputParser& p : parsers()) check_parser(p, text);

  Dimension dimension(UnitClass::Length, DimensionFormat());
  int notified = 0;
  auto listener = dimension.listeners().subscribe([&notified] { ++notified; });
  const VNErrorPtr error = dimension.from_json_string(text);
  if (error) error->get_full_message();
  dimension.to_json_string();

  ScaleRatio ratio;
  JsonParser parser(text);
  if (parser.depth() > 0) ratio.readJson(parser);
  check_sides(ratio);
  ratio.writeJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  ratio.real_side_text();
  ratio.image_side_text();

  // The bytes split at the first NUL into the two typed sides.
  ScaleRatioInput input;
  const std::size_t cut = text.find('\0');
  input.parse_real_text(text.substr(0, cut));
  input.parse_image_text(cut == std::string::npos ? std::string("1") : text.substr(cut + 1));
  check_sides(input.ratio());
  return 0;
}
