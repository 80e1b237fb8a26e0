#pragma once
// Measured values put straight into an element's dimension labels, as a
// measurement would leave them.

#include <memory>

class GElement;

// Stores value (millimetres, square millimetres or degrees) in dimension 0 of
// label index of element, in the label's unit class; a NaN value leaves it undefined.
void set_label_value(const std::shared_ptr<GElement>& element, int label, double value);
