// The page layout of the front matter.
#include <algorithm>
#include <cstdio>

#include "base/core/CrashLog.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfLayoutBox.h"

namespace {

const char* const kLayoutPlace = "NativePdfWriter::layout_boxes_to_pages";

std::string box_address(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return text;
}

// The height the keep-with-next chain after boxes[i] adds.
double chain_height(const std::vector<std::shared_ptr<PdfLayoutBox>>& boxes, std::size_t i) {
  double extra = 0;
  for (std::size_t e = i; e + 1 < boxes.size(); ++e) {
    const auto& previous = boxes[e];
    const auto& next = boxes[e + 1];
    if (!next) {
      soft_warn(false, kLayoutPlace, "[e]:" + box_address(previous.get()) + " [e+1]:" + box_address(nullptr));
      break;
    }
    const double gap = std::max(next->space_before(), previous->space_after());
    if (next->can_split()) return extra + gap + next->keep_together_height();
    extra += gap + next->height();
    if (!next->keep_with_next) break;
  }
  return extra;
}

}  // namespace

NativePdfWriter::LayoutPages NativePdfWriter::layout_boxes_to_pages(std::vector<std::shared_ptr<PdfLayoutBox>> boxes,
                                                                    double top, double bottom) {
  LayoutPages pages;
  std::vector<std::shared_ptr<PdfLayoutBox>> page;
  double y = top;
  double r = top - bottom;
  auto close_page = [&] {
    pages.push_back(std::move(page));
    page.clear();
    y = top;
    r = top - bottom;
  };
  auto place = [&](const std::shared_ptr<PdfLayoutBox>& b, double gap, double used) {
    b->y = y - gap;
    page.push_back(b);
    r -= used;
    y -= used;
  };
  std::size_t i = 0;
  while (i < boxes.size()) {
    const std::shared_ptr<PdfLayoutBox> b = boxes[i];
    if (!b) {
      soft_warn(false, kLayoutPlace, "box=null");
      ++i;
      continue;
    }
    const bool fresh = page.empty();
    const double gap = fresh ? 0 : std::max(page.back()->space_after(), b->space_before());
    const double t = b->height() + gap;
    const double needed = t + (b->keep_with_next ? chain_height(boxes, i) : 0);
    const bool splittable = b->can_split();
    if (needed <= r) {
      place(b, gap, t);
      ++i;
    } else if (splittable && (b->keep_together_height() <= r - gap || fresh)) {
      // The gap comes out of the room the first part gets, so that no part
      // runs past the bottom (into the page number below it). On a fresh
      // page a box whose kept part is taller than the page still gives up
      // at least one line there.
      const double available = fresh ? std::max(r, b->first_unit_height() + 1e-6) : r - gap;
      std::shared_ptr<PdfLayoutBox> rest = b->split(available);
      if (b->has_content()) {
        place(b, gap, b->height() + gap);
      } else if (fresh && rest) {
        // Not even one unit was kept (degenerate metrics): the rest stands alone.
        place(rest, 0, rest->height());
        rest.reset();
      }
      if (rest && rest->has_content())
        boxes[i] = rest;
      else
        ++i;
      if (!b->has_content() && !page.empty()) close_page();
    } else if (fresh) {
      // Nothing divisible, taller than a whole page (alone or with its chain).
      place(b, gap, t);
      ++i;
      if (r < 0) close_page();
    } else {
      close_page();
    }
  }
  if (!page.empty()) close_page();
  return pages;
}
