#pragma once
// String, byte and number helpers shared by the whole system.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// n random characters from a-z, A-Z, 0-9; empty for n <= 0.
std::string random_alphanumeric_string(int n);
// A new entity identifier: six groups of four random characters joined by '-' (29 characters).
std::string generate_entity_id();

// The same bytes as a vector.
std::vector<uint8_t> string_to_bytes(const std::string& s);
// The same bytes as a string.
std::string bytes_to_string(const std::vector<uint8_t>& bytes);
// A copy of the n (>= 0) bytes at data.
std::vector<uint8_t> bytes_from_buffer(const uint8_t* data, int n);
// The lower-case hex digit of v (0..15).
char hex_digit(int v);
// Two lower-case hex digits per byte, separator (unless '\0') between bytes.
std::string bytes_to_hex(const std::vector<uint8_t>& bytes, char separator = '\0');
// The value (0..15) of the hex digit c, either case; -1 for any other character.
int hex_digit_value(char c);
// The bytes that hex spells, two digits (either case) a byte, no separator;
// false, with out unchanged, for an odd count or a character that is no digit.
bool hex_to_bytes(std::string_view hex, std::string& out);

// The one UTF-8 rule of the system: the length (1..4) of the valid UTF-8
// sequence that starts at text[i] (i < text.size()), 0 when none does.
// Overlong forms, surrogates, code points above U+10FFFF and sequences cut
// short are not valid.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i);
// Whether text is valid UTF-8 by that rule.
bool is_valid_utf8(std::string_view text);
// The decimal text of n as bytes.
std::vector<uint8_t> number_to_bytes(uint64_t n);
// The number spelled by the decimal digits among the bytes (others skipped; wraps modulo 2^64).
uint64_t parse_digits(const std::vector<uint8_t>& bytes);

// s without leading and trailing white space (blank, \t, \n, \v, \f, \r).
std::string trim_whitespace(const std::string& s);
// The items with separator between each two.
std::string join_strings(const std::vector<std::string>& items, const char* separator);
// The value in the stream's default form (6 significant digits) with the preferences' decimal separator.
std::string double_to_string(double value);
// The value with `decimals` fixed decimals, trailing zeros dropped down to
// min_decimals; separator '\0' means the preferences' decimal separator.
std::string format_decimal(double value, int decimals, int min_decimals = 0, char separator = '\0');
// The number at the start of text: optional '-', digits, ',' or '.' and
// fraction digits; stops at the first other character; never fails.
double parse_decimal(const char* text);

// The smallest multiple of m (> 0) not below n (>= 0).
int next_multiple_of(int n, int m);
// True when a lies within tolerance of its nearest integer.
bool is_nearly_integer(double a, double tolerance);
// The value nearest to x by ratio (max(v/x, x/v)); the first wins ties. values must not be empty.
double pick_nearest_by_ratio(const std::vector<double>& values, double x);
// Index of the value nearest to x; with tolerance >= 0 only values within it
// count; fallback_index when none does.
int find_nearest_value(const std::vector<float>& values, int fallback_index, float x, float tolerance);
