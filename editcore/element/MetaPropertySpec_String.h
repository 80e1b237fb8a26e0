#pragma once
// A text property description: any text.

#include "editcore/element/MetaPropertySpec.h"

class MetaPropertySpec_String : public MetaPropertySpec {
 public:
  // 1 (string).
  int get_type() const override { return 1; }
};
