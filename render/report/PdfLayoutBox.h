#pragma once
// A block of a report's front pages with a known height: the page layout
// stacks boxes from the top of a page down, keeps some with their
// followers and cuts others in two; then each box draws itself. Lengths are
// points; y grows upwards (libharu page coordinates).

#include <memory>

class PdfDrawContext;

class PdfLayoutBox {
 public:
  bool keep_with_next = false;  // stands on the same page as the start of the next box
  double y = 0;                 // top of the box on its page, points; set by the page layout

  virtual ~PdfLayoutBox();
  // Space wanted above the box, points.
  virtual double space_before() const = 0;
  // Space wanted below the box, points; neighbours get the larger of the two.
  virtual double space_after() const = 0;
  // Height, points.
  virtual double height() const = 0;
  // Whether the box may be divided over two pages.
  virtual bool can_split() const = 0;
  // Height of the leading part that stays on one page when it is divided, points.
  virtual double keep_together_height() const = 0;
  // Keeps what fits in available points and returns a box with the rest.
  virtual std::shared_ptr<PdfLayoutBox> split(double available) = 0;
  // Whether the box holds something to print (a rest of a split may not).
  virtual bool has_content() const { return true; }
  // The smallest height a split keeps one line, entry or row at, points;
  // 0 for a box that cannot be split.
  virtual double first_unit_height() const { return 0; }
  // Draws the box with its top at y.
  virtual void draw(const PdfDrawContext& context) = 0;
};
