#include "editcore/units/DimensionInputParser.h"

namespace {

constexpr uint8_t kNoInput = 0;
constexpr uint8_t kAnyDigit = 1;
constexpr uint8_t kDigit1to9 = 2;
constexpr uint8_t kSeparator = 3;

constexpr uint8_t kAppendNothing = 0;
constexpr uint8_t kAppendInput = 9;

constexpr uint8_t kInchSign = '"';
constexpr uint8_t kFootSign = '\'';

bool accepts(uint8_t input, uint8_t byte) {
  switch (input) {
    case kNoInput: return false;
    case kAnyDigit: return byte >= '0' && byte <= '9';
    case kDigit1to9: return byte >= '1' && byte <= '9';
    case kSeparator: return byte == ',' || byte == '.';
    default: return input == byte;
  }
}

}  // namespace

// Unit symbols in the order their chains are built; the order matters where
// symbols share a beginning ("m", "mm", "mi", "mil").
const std::vector<DimensionInputParser::Symbol>& DimensionInputParser::symbols(SymbolList list) {
  static const std::vector<Symbol> metric_length = {
      {"mm", Unit(BaseUnit::Meter, MetricPrefix::Milli)}, {"cm", Unit(BaseUnit::Meter, MetricPrefix::Centi)},
      {"m", Unit(BaseUnit::Meter)},                       {"km", Unit(BaseUnit::Meter, MetricPrefix::Kilo)},
      {"\u00b5m", Unit(BaseUnit::Meter, MetricPrefix::Micro)}, {"um", Unit(BaseUnit::Meter, MetricPrefix::Micro)},
      {"nm", Unit(BaseUnit::Meter, MetricPrefix::Nano)}};
  static const std::vector<Symbol> imperial_length = {{"in", Unit(BaseUnit::Inch)},
                                                      {"ft", Unit(BaseUnit::Foot)},
                                                      {"yd", Unit(BaseUnit::Yard)},
                                                      {"mi", Unit(BaseUnit::Mile)},
                                                      {"mil", Unit(BaseUnit::Mil)}};
  static const std::vector<Symbol> metric_area = {
      {"mm\u00b2", Unit(BaseUnit::Meter2, MetricPrefix::Milli)},
      {"cm\u00b2", Unit(BaseUnit::Meter2, MetricPrefix::Centi)},
      {"m\u00b2", Unit(BaseUnit::Meter2)},
      {"km\u00b2", Unit(BaseUnit::Meter2, MetricPrefix::Kilo)},
      {"a", Unit(BaseUnit::Are)},
      {"ha", Unit(BaseUnit::Ha)},
      {"\u00b5m\u00b2", Unit(BaseUnit::Meter2, MetricPrefix::Micro)},
      {"um\u00b2", Unit(BaseUnit::Meter2, MetricPrefix::Micro)},
      {"nm\u00b2", Unit(BaseUnit::Meter2, MetricPrefix::Nano)}};
  static const std::vector<Symbol> imperial_area = {
      {"sq in", Unit(BaseUnit::Inch2)}, {"sq ft", Unit(BaseUnit::Foot2)}, {"sq yd", Unit(BaseUnit::Yard2)},
      {"sq mi", Unit(BaseUnit::Mile2)}, {"acre", Unit(BaseUnit::Acre)},   {"mil\u00b2", Unit(BaseUnit::Mil2)},
      {"cmil", Unit(BaseUnit::Cmil)}};
  static const std::vector<Symbol> angle = {{"\u00b0", Unit(BaseUnit::Degrees)},
                                            {"grad", Unit(BaseUnit::Gradians)},
                                            {"g", Unit(BaseUnit::Gradians)},
                                            {"%", Unit(BaseUnit::SlopePercent)},
                                            {"rad", Unit(BaseUnit::Radian)}};
  switch (list) {
    case SymbolList::MetricLength: return metric_length;
    case SymbolList::ImperialLength: return imperial_length;
    case SymbolList::MetricArea: return metric_area;
    case SymbolList::ImperialArea: return imperial_area;
    case SymbolList::Angle: break;
  }
  return angle;
}

DimensionInputParser::DimensionInputParser(DimensionTemplate t, const DimensionInputOptions& options)
    : unit_class_(unit_class_of_template(t)), options_(options) {
  switch (t) {
    case DimensionTemplate::LengthDecimalMetric: add_decimal_template(symbols(SymbolList::MetricLength)); break;
    case DimensionTemplate::LengthDecimalImperial: add_decimal_template(symbols(SymbolList::ImperialLength)); break;
    case DimensionTemplate::LengthImperialFractionalInches:
      add_imperial_template(false, options.largest_denominator);
      break;
    case DimensionTemplate::LengthImperialInterleaved: add_imperial_template(true, options.largest_denominator); break;
    case DimensionTemplate::AreaDecimalMetric: add_decimal_template(symbols(SymbolList::MetricArea)); break;
    case DimensionTemplate::AreaDecimalImperial: add_decimal_template(symbols(SymbolList::ImperialArea)); break;
    case DimensionTemplate::AngleDecimalAny: add_decimal_template(symbols(SymbolList::Angle)); break;
    default: break;
  }
  reset();
}

DimensionInputParser::DimensionInputParser(UnitClass unit_class, bool imperial_forms_allowed,
                                           const DimensionInputOptions& options)
    : unit_class_(unit_class), options_(options) {
  switch (unit_class) {
    case UnitClass::Length:
      add_decimal_template(symbols(SymbolList::MetricLength));
      add_decimal_template(symbols(SymbolList::ImperialLength));
      if (imperial_forms_allowed) add_imperial_template(true, 128);
      break;
    case UnitClass::Area:
      add_decimal_template(symbols(SymbolList::MetricArea));
      add_decimal_template(symbols(SymbolList::ImperialArea));
      break;
    case UnitClass::Angle: add_decimal_template(symbols(SymbolList::Angle)); break;
    default: break;
  }
  reset();
}

uint16_t DimensionInputParser::new_state() {
  leaving_.emplace_back();
  accepting_of_state_.push_back(-1);
  return next_state_++;
}

void DimensionInputParser::add_transition(uint16_t from, uint16_t to, uint8_t input, uint8_t output) {
  leaving_[from].push_back(static_cast<uint32_t>(transitions_.size()));
  transitions_.push_back({from, to, input, output});
}

void DimensionInputParser::add_accepting(uint16_t state, const Unit& unit, Reading reading) {
  if (accepting_of_state_[state] < 0) accepting_of_state_[state] = static_cast<int32_t>(accepting_.size());
  accepting_.push_back({state, unit, reading});
}

void DimensionInputParser::add_start_state(uint16_t state) {
  // New states only grow, so appending keeps the list ascending.
  start_states_.push_back(state);
}

void DimensionInputParser::add_decimal_template(const std::vector<Symbol>& list) {
  const uint16_t start = new_state();
  const uint16_t integer = new_state();
  const uint16_t zero = new_state();
  const uint16_t separator = new_state();
  const uint16_t fraction = new_state();
  const uint16_t number = new_state();
  const uint16_t gap = new_state();
  new_state();  // one of the eight is never entered
  const bool signs = options_.sign_allowed;
  const uint16_t sign = signs ? new_state() : 0;

  add_start_state(start);
  if (signs) {
    add_start_state(sign);
    add_transition(sign, start, '-', '-');
    add_transition(sign, start, '+', kAppendNothing);
  }
  add_transition(start, integer, kDigit1to9, kAppendInput);
  add_transition(integer, integer, kAnyDigit, kAppendInput);
  add_transition(integer, separator, kSeparator, '.');
  add_transition(start, zero, '0', '0');
  add_transition(zero, separator, kSeparator, '.');
  if (options_.lone_zero_allowed) add_transition(zero, number, kNoInput, kAppendNothing);
  add_transition(separator, fraction, kAnyDigit, kAppendInput);
  add_transition(fraction, fraction, kAnyDigit, kAppendInput);
  add_transition(fraction, number, kNoInput, kAppendNothing);
  add_transition(number, gap, ' ', kAppendNothing);
  add_transition(number, gap, kNoInput, kAppendNothing);
  add_transition(gap, gap, ' ', kAppendNothing);
  add_transition(integer, number, kNoInput, kAppendNothing);

  if (!options_.unit_required) add_accepting(number, Unit(), Reading::Decimal);
  for (const Symbol& s : list) {
    uint16_t at = gap;
    for (const char* p = s.text; *p != '\0'; ++p) {
      const uint16_t next = new_state();
      add_transition(at, next, static_cast<uint8_t>(*p), kAppendNothing);
      at = next;
    }
    add_accepting(at, s.unit, Reading::Decimal);
  }
}

void DimensionInputParser::add_imperial_template(bool feet, int32_t largest_denominator) {
  const uint16_t sign = new_state();
  const uint16_t inch_start = new_state();
  const uint16_t inch_digits = new_state();
  const uint16_t whole = new_state();
  const uint16_t inches = new_state();
  const uint16_t inch_done = new_state();
  const uint16_t inch_gap = new_state();
  const uint16_t after_i = new_state();
  const uint16_t fraction_start = new_state();
  const uint16_t numerator = new_state();
  const uint16_t slash = new_state();
  const bool signs = options_.sign_allowed;

  if (signs) add_start_state(sign);
  add_start_state(inch_start);
  if (signs) {
    add_transition(sign, inch_start, '-', '-');
    add_transition(sign, inch_start, '+', kAppendNothing);
  }
  add_transition(inch_start, inch_digits, kDigit1to9, kAppendInput);
  add_transition(inch_digits, inch_digits, kAnyDigit, kAppendInput);
  add_transition(inch_digits, whole, kNoInput, kAppendNothing);
  add_transition(inch_start, whole, '0', '0');
  add_transition(whole, inches, kNoInput, kAppendNothing);
  add_transition(inches, inch_done, kInchSign, 'i');
  add_transition(inches, inch_gap, ' ', kAppendNothing);
  add_transition(inches, inch_gap, kNoInput, kAppendNothing);
  add_transition(inch_gap, after_i, 'i', kAppendNothing);
  add_transition(after_i, inch_done, 'n', 'i');
  add_transition(inch_start, fraction_start, kNoInput, kAppendNothing);
  add_transition(whole, fraction_start, ' ', ' ');
  add_transition(fraction_start, numerator, kDigit1to9, kAppendInput);
  add_transition(numerator, numerator, kAnyDigit, kAppendInput);
  add_transition(numerator, slash, '/', '/');
  if (largest_denominator > 1) {
    add_transition(slash, inches, '2', kAppendInput);
    add_transition(slash, inches, '4', kAppendInput);
    add_transition(slash, inches, '8', kAppendInput);
    const char pairs[3][2] = {{'1', '6'}, {'3', '2'}, {'6', '4'}};
    for (const auto& pair : pairs) {
      const uint16_t mid = new_state();
      add_transition(slash, mid, static_cast<uint8_t>(pair[0]), kAppendInput);
      add_transition(mid, inches, static_cast<uint8_t>(pair[1]), kAppendInput);
    }
  }
  if (largest_denominator > 127) {
    const uint16_t one = new_state();
    const uint16_t twelve = new_state();
    add_transition(slash, one, '1', kAppendInput);
    add_transition(one, twelve, '2', kAppendInput);
    add_transition(twelve, inches, '8', kAppendInput);
  }
  if (feet) {
    const uint16_t feet_start = new_state();
    const uint16_t feet_digits = new_state();
    const uint16_t feet_number = new_state();
    const uint16_t feet_done = new_state();
    const uint16_t feet_gap = new_state();
    const uint16_t after_f = new_state();
    new_state();  // one of the seven is never entered
    add_start_state(feet_start);
    if (signs) {
      add_transition(sign, feet_start, '-', '-');
      add_transition(sign, feet_start, '+', kAppendNothing);
    }
    add_transition(feet_start, feet_digits, kDigit1to9, kAppendInput);
    add_transition(feet_digits, feet_digits, kAnyDigit, kAppendInput);
    add_transition(feet_digits, feet_number, kNoInput, kAppendNothing);
    add_transition(feet_start, feet_number, '0', '0');
    add_transition(feet_number, feet_done, kFootSign, 'f');
    add_transition(feet_done, inch_start, kNoInput, kAppendNothing);
    add_transition(feet_done, inch_start, ' ', kAppendNothing);
    add_transition(feet_number, feet_gap, ' ', kAppendNothing);
    add_transition(feet_number, feet_gap, kNoInput, kAppendNothing);
    add_transition(feet_gap, after_f, 'f', kAppendNothing);
    add_transition(after_f, feet_done, 't', 'f');
    add_accepting(feet_done, Unit(), Reading::ImperialInterleaved);
  }
  add_accepting(inch_done, Unit(), Reading::ImperialInterleaved);
}

void DimensionInputParser::reset() {
  candidates_.clear();
  for (uint16_t s : start_states_) candidates_.push_back({s, std::string()});
  close_list();
}

void DimensionInputParser::close_list() {
  // Appends the no-input successors of every candidate, those appended
  // included; the graphs of no-input transitions have no cycles.
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    for (uint32_t t : leaving_[candidates_[i].state]) {
      const Transition& tr = transitions_[t];
      if (tr.input != kNoInput) continue;
      Candidate c{tr.to, candidates_[i].text};
      if (tr.output != kAppendNothing) c.text += static_cast<char>(tr.output);
      candidates_.push_back(std::move(c));
    }
  }
  // Repeated states: the earlier candidate stays, the last one takes the
  // place of the later, and the comparison goes on from the next position.
  // The order that results decides which reading wins.
  if (candidates_.size() < 2) return;
  for (std::size_t k = 1; k < candidates_.size(); ++k) {
    for (std::size_t l = 0; l < k && k < candidates_.size(); ++l) {
      if (candidates_[l].state != candidates_[k].state) continue;
      if (k + 1 < candidates_.size()) candidates_[k] = std::move(candidates_.back());
      candidates_.pop_back();
    }
  }
}

void DimensionInputParser::feed(uint8_t byte) {
  scratch_.clear();
  for (const Candidate& c : candidates_) {
    for (uint32_t t : leaving_[c.state]) {
      const Transition& tr = transitions_[t];
      if (!accepts(tr.input, byte)) continue;
      Candidate next{tr.to, c.text};
      if (tr.output == kAppendInput)
        next.text += static_cast<char>(byte);
      else if (tr.output != kAppendNothing)
        next.text += static_cast<char>(tr.output);
      scratch_.push_back(std::move(next));
    }
  }
  candidates_.swap(scratch_);
  close_list();
}

void DimensionInputParser::add_text(const std::string& text) {
  for (char c : text) {
    if (candidates_.empty()) return;  // rejected stays rejected
    feed(static_cast<uint8_t>(c));
  }
}

const DimensionInputParser::Accepting* DimensionInputParser::first_complete() const {
  for (const Candidate& c : candidates_) {
    const int32_t a = accepting_of_state_[c.state];
    if (a >= 0) return &accepting_[static_cast<std::size_t>(a)];
  }
  return nullptr;
}

int DimensionInputParser::get_state() const {
  if (candidates_.empty()) return kRejected;
  return first_complete() ? kComplete : kIncomplete;
}

bool DimensionInputParser::find_complete_candidate(Unit* out) const {
  const Accepting* a = first_complete();
  if (a && out) *out = a->unit;
  return a != nullptr;
}

bool DimensionInputParser::candidate_flag() const {
  const Accepting* a = first_complete();
  return a && a->reading == Reading::Decimal;
}

bool DimensionInputParser::is_plain_number() const {
  const Accepting* a = first_complete();
  return a && a->reading == Reading::Decimal && a->unit == Unit();
}

std::string DimensionInputParser::get_text() const {
  return candidates_.empty() ? std::string() : candidates_.front().text;
}

DisplayedValue DimensionInputParser::get_result() const {
  DisplayedValue d;
  d.unit_class = unit_class_;
  if (candidate_flag()) {
    Unit unit;
    find_complete_candidate(&unit);
    d.set_decimal_text(get_text(), unit);
  } else {
    d.set_imperial_text(get_text());
  }
  return d;
}
