#pragma once
// A label that shows a line of text, with its colours and background.

#include <cstdint>

#include "editcore/labels/Label.h"
#include "editcore/style/ElementColor.h"

class Label_TextBase : public Label {
 public:
  // What is drawn behind the text.
  enum BackgroundMode : uint8_t { BackgroundMode_None = 0, BackgroundMode_SolidRectangle = 1 };

  // The chosen background colour.
  virtual void set_background_color(const ElementColor& color) = 0;
  // Whether the background takes the contrast colour of the text colour.
  virtual void set_automatic_background_color(bool automatic) = 0;
  virtual void set_background_mode(uint8_t mode) = 0;
  virtual uint8_t get_background_mode() const = 0;
};
