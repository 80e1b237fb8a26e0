#pragma once
// Painting shared by the icon and line-pattern combo boxes: the item size,
// fitting a picture into an item and drawing a standard line pattern.
// GUI thread only.

#include <QRect>
#include <QSize>

class QComboBox;
class QPainter;
class QStyleOptionComboBox;
class QStylePainter;

// The size hint of a combo box item: the interface's preview size (40 x 8
// logical pixels times the primary screen's pixel ratio).
QSize combo_item_size();

// The rectangle inside rect (inclusive corners) in which a picture of that
// size is drawn centred, shrunk by the smaller of the two side ratios when it
// does not fit and scaled by scale otherwise; never enlarged beyond scale.
QRect fit_rect_centered(const QSize& picture, const QRect& rect, float scale = 1.0f);

// Paints a closed combo box's frame and arrow from option in the text
// colour; returns the room it leaves for the current item: the box's
// rectangle moved in by 1 pixel, and by 20 on the right for the arrow.
QRect paint_closed_combo_frame(QStylePainter& painter, const QComboBox& box, const QStyleOptionComboBox& option);

// Draws standard line pattern number pattern_index (a bad number draws the
// solid one) as black dashes and dots of a quarter of rect's height, centred
// vertically, with a margin on the left of half the remaining height.
void draw_line_pattern(QPainter& painter, const QRect& rect, int pattern_index);
