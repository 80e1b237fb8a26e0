#pragma once
// Numbered candidates: the base name, an optional suffix word joined with '-',
// then "-2", "-3", ... zero-padded to the width from the preferences, then
// the extension.

#include <string>

#include "base/files/UniqueFilenameGenerator.h"

class UniqueFilenameGenerator_AppendNumber : public UniqueFilenameGenerator {
 public:
  // Widest number padding accepted from the preferences, in digits.
  static constexpr int kMaxNumberWidth = 32;

  // Empty names, counter 0, strip off; the number width is read from the
  // preferences (1 without preferences, negative values as 1).
  UniqueFilenameGenerator_AppendNumber();

  // The word joined to the base with '-' (empty: none). Call before set_base_name.
  void set_suffix(std::string suffix);
  // Starts over with name; with strip, name is first replaced by its form
  // without an earlier number and suffix.
  void set_base_name(std::string& name, bool strip);
  // The extension without its dot (empty: none); recomputes the candidate.
  void set_extension(std::string extension);

  std::string get_name() override;
  void next() override;
  std::string apply_numbering(std::string& name) override;

  // The candidate for name in the present state.
  std::string make_candidate(std::string name) const;
  // name without a trailing "-<digits>" and "-<suffix>", when both are there to remove.
  std::string strip_name(const std::string& name) const;
  // The number width in use, in digits.
  int get_number_width() const { return width_; }

 private:
  std::string base_;
  std::string extension_;
  std::string suffix_;
  int width_ = 1;
  std::string current_;
  int counter_ = 0;
  bool strip_ = false;
};
