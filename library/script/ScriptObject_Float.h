#pragma once
// A floating-point number as a script value; it has no members.

#include "library/script/ScriptObject.h"

class ScriptObject_Float : public ScriptObject {
 public:
  explicit ScriptObject_Float(double value) : value_(value) {}

  // Fixed notation with six decimals, as "%f" writes it: 2.5 reads "2.500000".
  std::string get_text() override;

  double get_value() const { return value_; }

 private:
  double value_;
};
