#pragma once
// Outline widths that follow a stroke's size and magnification, capped at 1.

// line_width * magnification * 0.3, at most 1.
double outline_width_for_line(double line_width, double magnification);
// font_size * magnification * 0.05, at most 1.
double outline_width_for_text(double font_size, double magnification);
