#pragma once
// A style value of an element with several parts (labels), as the
// percentage spinner of the style panel shows it: the value and whether all
// parts agree on it.

struct MultiValue {
  bool uniform = true;  // every part has this value
  double value = 0;
};
