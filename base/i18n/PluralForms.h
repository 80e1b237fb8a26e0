#pragma once
// The plural rule of a catalogue, from its "Plural-Forms" header line
// ("nplurals=2; plural=(n != 1);"): which msgstr index serves a count.

#include <memory>
#include <string>

class PluralForms {
 public:
  // The rule of English and most Germanic languages: two forms, n != 1.
  PluralForms();
  ~PluralForms();
  PluralForms(const PluralForms&);
  PluralForms& operator=(const PluralForms&);

  // Parses a header value "nplurals=N; plural=EXPR;"; false (and *out untouched)
  // when it is malformed, N is outside 1..100 or the expression is not valid C.
  static bool parse(const std::string& header_value, PluralForms* out);

  // The number of forms (1..100).
  int get_nplurals() const { return nplurals_; }
  // The form index for count n; may be >= get_nplurals() when the rule says so.
  unsigned long get_plural(unsigned long n) const;

  struct Node;

 private:
  int nplurals_ = 2;
  std::shared_ptr<const Node> expr_;
};
