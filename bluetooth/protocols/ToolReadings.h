#pragma once
// What the text and binary tool protocols share: the display formats the
// tools show their readings in, and strict readers of their number texts
// (a field without a digit is no reading, never a 0).
//
// The protocols of this folder: Bosch GLM 100 C, GLM 120 C (LE) and PLR, CEM
// iLDM-150 and iLDM-80C (LE) over one frame decoder, Hilti PD 38 and the Leica
// DISTO serial text lines; the LE models that send one reading per notification
// (Ada Cosmo, Einhell TE-LD 60, the digital angle finder, Laitz, the Mileseey
// family, Lomvum E60, Meet, Mideke, Noyafa NF-273, Stanley TLM99s, TLM99si and
// TLM165si); and those that gather a reading over several notifications (Fnirsi
// IR40, Laserliner T4 Pro, Magpie VH-80, the Leica DISTO LE D810 and X4
// families with LeicaUnitCodes, Renpho, Sola GO! smart and Cito, eTape16).
// Incoming frames and lines are capped at 1024 bytes; an unterminated Leica
// line is never confirmed, and a reading that completes after its protocol is
// gone reports nothing. Digit positions holding other bytes give no value.

#include <cstddef>
#include <cstdint>
#include <string>

#include "editcore/units/DimensionFormat.h"

namespace tool_readings {

// Lengths in metres with decimals places.
DimensionFormat metres(uint8_t decimals);
// Lengths in centimetres with decimals places.
DimensionFormat centimetres(uint8_t decimals);
// Lengths in millimetres with decimals places.
DimensionFormat millimetres(uint8_t decimals);
// Lengths in decimal feet.
DimensionFormat feet(uint8_t decimals);
// Lengths in decimal inches.
DimensionFormat inches(uint8_t decimals);
// Feet and inches; fraction > 0 also sets the smallest inch fraction, reduced.
DimensionFormat feet_and_inches(uint16_t fraction = 0);
// Inches with fractions of 1/fraction, reduced.
DimensionFormat fractional_inches(uint16_t fraction);
// Areas in square metres.
DimensionFormat square_metres(uint8_t decimals);
// Areas in square feet.
DimensionFormat square_feet(uint8_t decimals);
// Areas in square inches.
DimensionFormat square_inches(uint8_t decimals);
// Angles in decimal degrees.
DimensionFormat degrees(uint8_t decimals);

// A decimal number read from a text.
struct Decimal {
  double value = 0;
  size_t end = 0;           // the index just past the number
  int digits = 0;           // all digits read, fraction included; 0 for an overflow
  int fraction_digits = 0;  // digits after the point
  bool has_point = false;   // a '.' followed the integer digits
};
// The digits at text[from] on, then a '.' and the fraction digits.
Decimal read_decimal(const std::string& text, size_t from);
// The digits at text[from] on, without a fraction.
Decimal read_integer(const std::string& text, size_t from);
// True when text starts the way parse_decimal reads a number: an optional
// '-', then at least one digit before or after a '.' or ','.
bool begins_with_number(const char* text);
// The value of text[from, from + count) when all are decimal digits and
// count is 1 to 9; -1 otherwise (also past the end of text).
int32_t read_digits(const std::string& text, size_t from, size_t count);
// The capped decimals of a display: a tool that sends more fraction digits
// than a format keeps shows the most a format keeps.
uint8_t display_decimals(int fraction_digits);

}  // namespace tool_readings
