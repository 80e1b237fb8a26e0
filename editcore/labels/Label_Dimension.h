#pragma once
// The label that shows a measured value, or a free text in text mode.

#include "editcore/labels/Label_TextBase.h"

class Label_Dimension : public Label_TextBase {
 public:
  // Whether the label shows its free text instead of the value.
  virtual bool is_text_mode() const = 0;
};
