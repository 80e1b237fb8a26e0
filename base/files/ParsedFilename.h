#pragma once
// A file name taken apart for renumbering: directory, base (the text before
// the first '-'), the dash-separated parts and the suffix. A part of only
// digits (the empty part included) is a number part; longer digit runs than
// a counter ever reaches (time stamps, identifiers) stay text parts, so that
// no number overflows and renumbering never changes their text.

#include <deque>
#include <string>

#include "base/core/Path.h"

class ParsedFilename {
 public:
  struct Part {
    int kind = 0;      // kText or kNumber
    std::string text;  // as written, without the '-'
    int number = 0;    // the value of a number part, 0 for a text part
  };
  static constexpr int kText = 0;
  static constexpr int kNumber = 1;
  // Digit runs up to this length are numbers; the largest one, 999999999, can
  // still be incremented within an int.
  static constexpr size_t kMaxNumberDigits = 9;

  Path directory;          // the text before the last '/'
  std::string base;        // the name before its first '-'
  std::deque<Part> parts;  // in the order they stand in the name
  std::string suffix;      // without its '.'; empty when none or not asked for

  // Takes text apart at its last '/' and parses the name after it.
  void parse_path(const std::string& text, bool with_suffix);
  // Parses a last path part; adds its parts at the front of the queue.
  void parse_name(const std::string& name, bool with_suffix);
  // The number of the first number part, 0 when there is none.
  int get_number() const;
  // Gives the first number part the number n, or adds one at the back.
  void set_number(int n);
  // The next number: 2 after none (or 0), else one more.
  void increment_number();
  // base, "-" and each part, then "." and the suffix when there is one.
  std::string to_string() const;
  // Adds a text part at the back unless a part with that text exists.
  void add_text_part(const std::string& text);
  // Removes every part with that text.
  void remove_part(const std::string& text);
};
