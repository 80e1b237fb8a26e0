#pragma once
// A text that an element shows beside its geometry. It is an element
// itself, owned by its parent.

#include "editcore/element/GElement.h"
#include "editcore/units/LabelType.h"

class Label : public GElement {
 public:
  // What the label shows, as a label type bit set.
  LabelType get_label_type() const { return label_type_; }
  void set_label_type(LabelType type) { label_type_ = type; }

 private:
  LabelType label_type_ = kLabelTypeAny;
};
