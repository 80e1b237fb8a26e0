#pragma once
// Reads a typed measured value ("12,5 cm", "5' 3 1/2\"", "45 grad") byte by
// byte. The parser is a nondeterministic automaton assembled from templates;
// every reading still possible is kept as a candidate, in an order that
// decides which reading wins when several are complete. Its output is the
// normalised text of a DisplayedValue: a decimal text with "." plus a unit,
// or the internal imperial text ("5f3 1/2i").

#include <cstdint>
#include <string>
#include <vector>

#include "editcore/units/DimensionFormat.h"
#include "editcore/units/DimensionInputOptions.h"
#include "editcore/units/DisplayedValue.h"
#include "editcore/units/Unit.h"

class DimensionInputParser {
 public:
  // What the text read so far is.
  enum State : int { kRejected = 0, kIncomplete = 1, kComplete = 2 };

  // The templates of one dimension template; its class is the template's.
  DimensionInputParser(DimensionTemplate t, const DimensionInputOptions& options);
  // Decimal metric and imperial templates of a class; for lengths with
  // imperial forms also feet and inches (fractions up to 1/128).
  DimensionInputParser(UnitClass unit_class, bool imperial_forms_allowed, const DimensionInputOptions& options);

  // Forgets the text read so far.
  void reset();
  // Feeds every byte of text in order.
  void add_text(const std::string& text);
  // kRejected, kComplete when some reading is complete, else kIncomplete.
  int get_state() const;
  // Whether a reading is complete; out (when given) gets the unit of the first complete one.
  bool find_complete_candidate(Unit* out = nullptr) const;
  // True when the first complete reading is decimal.
  bool candidate_flag() const;
  // True when the first complete reading is decimal without a unit symbol.
  bool is_plain_number() const;
  // The normalised text of the first candidate; "" when there is none.
  std::string get_text() const;
  // The value read, of the parser's class; meaningful in kComplete only.
  DisplayedValue get_result() const;

  // The class of every value the parser yields.
  UnitClass unit_class() const { return unit_class_; }

 private:
  enum class Reading : uint8_t { Decimal, ImperialInterleaved };
  enum class SymbolList : uint8_t { MetricLength, ImperialLength, MetricArea, ImperialArea, Angle };
  struct Transition {
    uint16_t from;
    uint16_t to;
    uint8_t input;   // 0 none, 1 digit, 2 digit 1-9, 3 "," or ".", else that byte
    uint8_t output;  // 0 nothing, 9 the input byte, else that byte
  };
  struct Accepting {
    uint16_t state;
    Unit unit;
    Reading reading;
  };
  struct Candidate {
    uint16_t state;
    std::string text;
  };
  struct Symbol {
    const char* text;  // UTF-8, matched byte by byte
    Unit unit;
  };

  static const std::vector<Symbol>& symbols(SymbolList list);
  uint16_t new_state();
  void add_transition(uint16_t from, uint16_t to, uint8_t input, uint8_t output);
  void add_accepting(uint16_t state, const Unit& unit, Reading reading);
  void add_start_state(uint16_t state);
  void add_decimal_template(const std::vector<Symbol>& list);
  void add_imperial_template(bool feet, int32_t largest_denominator);
  void close_list();
  void feed(uint8_t byte);
  // The accepting entry of the first complete candidate, or null.
  const Accepting* first_complete() const;

  UnitClass unit_class_;
  DimensionInputOptions options_;
  std::vector<Transition> transitions_;  // in creation order
  std::vector<uint16_t> start_states_;   // ascending
  std::vector<Accepting> accepting_;     // in creation order
  uint16_t next_state_ = 0;
  // Per state: the transitions that leave it, in table order, and the index
  // of its first accepting entry (-1 when none).
  std::vector<std::vector<uint32_t>> leaving_;
  std::vector<int32_t> accepting_of_state_;
  std::vector<Candidate> candidates_;
  std::vector<Candidate> scratch_;
};
