#pragma once
// Single-precision rounding of doubles. Stored coordinates, directions and
// some derived widths keep single precision, so that writing a value and
// reading it back gives the same double. The round trip goes through a
// volatile float: an optimiser may not fold it away (GCC 12's vectoriser
// drops a plain double -> float -> double pair at -O2).

// The float nearest to v, also beyond the float range (a plain cast of those
// is undefined): they round to the largest float or to infinity.
float nearest_float(double v);

// v rounded to the nearest float and widened back to double.
double round_to_single(double v);

// f widened to double, kept a float on the way.
double widen_single(float f);
