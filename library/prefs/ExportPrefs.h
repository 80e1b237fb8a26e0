#pragma once
// The defaults of the export functions, kept in the member "export" of the
// configuration section "preferences".

class ExportPrefs {
 public:
  // Reads the group from the configuration section; nothing is kept there yet.
  void load() {}
  // Writes the group into the configuration section; nothing is kept there yet.
  void save() {}

  // The decimal separator of exported tables.
  char get_decimal_separator() const { return decimal_separator_; }
  // Stores c; true when it differed.
  bool set_decimal_separator(char c) {
    if (c == decimal_separator_) return false;
    decimal_separator_ = c;
    return true;
  }

 private:
  char decimal_separator_ = '.';
};
