#pragma once
// How a one-line text is measured and drawn: its size, the width of the
// outline (halo) around every glyph, and the two colours.

struct TextStyle {
  double size = 15;           // font size (em), in drawing units
  double outline_width = 0;   // outline around each glyph, in drawing units; 0 for none
  double text_red = 0;        // glyph colour, each channel 0 to 1
  double text_green = 0;
  double text_blue = 0;
  double text_alpha = 1;
  double outline_red = 0;     // outline colour, each channel 0 to 1
  double outline_green = 0;
  double outline_blue = 0;
  double outline_alpha = 0;
};
