/*
 * Keeps the view size, composes simple shapes from line and handle primitives, and manages the
 * magnifiers. A magnifier takes a free slot, and a scoring pass gives it a corner of the view,
 * away from touches and preferably where it already was. That pass runs when a magnifier opens and
 * when the touch points are set; a new view size or factor only recomputes where the corners lie.
 * While a magnifier is open, it and its place point at each other, and both links have to change
 * together.
 */
#include "editcore/graphics/EditCoreGraphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "editcore/geometry/Segment.h"
#include "editcore/graphics/DrawnDocument.h"
#include "editcore/graphics/MagnifierTarget.h"
#include "editcore/input/Touch.h"

namespace {

// Ids of opened magnifiers, counted over the whole process from 1.
std::atomic<int32_t> g_next_magnifier_id{1};

// The three weights work as ranks: the bonus of 400 outweighs any base difference (at most 30),
// and one touch outweighs both. A magnifier at the bottom right scores 400 and stays; with a touch
// there it scores -600 and the free top left wins with 30.
constexpr int kCornerBase[EditCoreGraphics::kPlacements] = {30, 20, 10, 0};
constexpr int kCurrentPlacementBonus = 400;
constexpr int kTouchPenalty = 1000;

// The values index placements_, so their order has to match kCornerBase and the tables in the
// constructor and the layout.
enum Corner { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };

// v scaled to length len; the zero vector stays zero.
GVector scaled_unit(const GVector& v, double len) {
  const double l = std::hypot(v.x, v.y);
  // Scaling by len / 0 would turn the zero components into NaN.
  if (l == 0.0) return v;
  return v * (len / l);
}

}  // namespace

EditCoreGraphics::EditCoreGraphics() {
  // Signs of each corner seen from the view centre, y downward: -1 is left or top, 1 is right or
  // bottom.
  const int16_t cx[kPlacements] = {-1, 1, -1, 1};
  const int16_t cy[kPlacements] = {-1, -1, 1, 1};
  for (int i = 0; i < kPlacements; ++i) {
    placements_[i].cornerX = cx[i];
    placements_[i].cornerY = cy[i];
  }
}

EditCoreGraphics::~EditCoreGraphics() = default;

bool EditCoreGraphics::beginFrame() { return false; }

void EditCoreGraphics::drawBackground() {}

void EditCoreGraphics::set_view_size(double width, double height, double originX, double originY) {
  viewPort_.width = std::trunc(std::round(width));
  viewPort_.height = std::trunc(std::round(height));
  viewPort_.originX = originX;
  viewPort_.originY = originY;
  // Open magnifiers point at elements of placements_, which are updated in place, so they move
  // along without a new assignment.
  layout_magnifier_placements();
}

// The view is centred on 0: 1000 × 800 gives the corners (±500, ±400). All four are transformed,
// because under a rotation two opposite corners would not bound the visible part.
BoundingBox EditCoreGraphics::get_visible_image_rect() const {
  const double hw = std::trunc(viewPort_.width) / 2.0;
  const double hh = std::trunc(viewPort_.height) / 2.0;
  BoundingBox box;
  for (const GPoint& corner : {GPoint(-hw, -hh), GPoint(hw, -hh), GPoint(hw, hh), GPoint(-hw, hh)})
    box.add_point(viewPort_.inverseViewTransform.apply(corner));
  return box;
}

void EditCoreGraphics::draw_cross(uint32_t argb, double x, double y, double d) {
  drawLineSegments({GPoint(x, y - d), GPoint(x, y + d), GPoint(x - d, y), GPoint(x + d, y)}, argb);
}

void EditCoreGraphics::draw_centered_segment(uint32_t argb, double x, double y, double dx, double dy) {
  drawLineSegments({GPoint(x - dx, y - dy), GPoint(x + dx, y + dy)}, argb);
}

// For (0,0) to (10,0) and halfWidth 2, the normal (0,10) is scaled to (0,2), giving the corners
// (0,2), (10,2), (10,-2), (0,-2). A segment of zero length collapses to one point.
void EditCoreGraphics::draw_segment_box(uint32_t argb, const Segment& s, double halfWidth) {
  const GVector n = scaled_unit(GVector(s.p0.y - s.p1.y, s.p1.x - s.p0.x), halfWidth);
  drawPolyline({s.p0 + n, s.p1 + n, s.p1 - n, s.p0 - n}, true, argb);
}

void EditCoreGraphics::drawCenteredText(const char*) {}

void EditCoreGraphics::drawCaption(const char*) {}

void EditCoreGraphics::draw_text_overlay(const std::string&) {}

// Every length is a multiple of u, so the handle keeps its proportions when the base size changes.
void EditCoreGraphics::draw_default_rotate_handle(double x, double y, double angle) {
  const double u = convertLength_DisplayMMToNorm(kHandleBaseSizeMM / double(2.6f));
  drawRotateHandle(x, y, angle, 20.0 * M_PI / 180.0, 7.2 * u, u, 2.9 * u, 2.9 * u);
}

void EditCoreGraphics::draw_default_motion_handle(double x, double y) {
  const double u = convertLength_DisplayMMToNorm(kHandleBaseSizeMM / double(3.3f));
  drawMotionHandle(x, y, 3.6 * u, u, 2.6 * u, 2.6 * u);
}

// ------------------------------------------------------------ magnifiers

void EditCoreGraphics::set_magnifier_size_factor(double factor) {
  magnifierSizeFactor_ = factor;
  layout_magnifier_placements();
}

void EditCoreGraphics::set_magnifier_margin_factor(double factor) {
  magnifierMarginFactor_ = factor;
  layout_magnifier_placements();
}

// With a 1000 × 800 view and factors 0.25 and 0.1, s is 200 and m is 20: left 20, right 780, top
// 580, bottom 120. The lower places are raised by an eighth of the height.
void EditCoreGraphics::layout_magnifier_placements() {
  const double W = viewPort_.width;
  const double H = viewPort_.height;
  const double s = std::min(W, H) * magnifierSizeFactor_;
  const double m = s * magnifierMarginFactor_;
  const double left = m, right = W - s - m, top = H - m - s, bottom = m + H / 8.0;
  const double xs[kPlacements] = {left, right, left, right};
  const double ys[kPlacements] = {top, top, bottom, bottom};
  for (int i = 0; i < kPlacements; ++i) {
    placements_[i].x = xs[i];
    placements_[i].y = ys[i];
    placements_[i].width = s;
    placements_[i].height = s;
  }
  // The limits are measured from the view centre with y downward, like the touches, while the
  // places above count y from the bottom edge. Each band reaches one margin past the magnifier; in
  // the example the limits are -160, 60, -260 and 260.
  topBandLimit_ = 2 * m + s - H / 2.0;
  bottomBandLimit_ = H / 2.0 - H / 8.0 - 2 * m - s;
  leftBandLimit_ = 2 * m + s - W / 2.0;
  rightBandLimit_ = W / 2.0 - 2 * m - s;
}

int EditCoreGraphics::score_magnifier_placement(const Magnifier& magnifier,
                                                const MagnifierPlacement& placement) const {
  // The index comes from the address, so placement has to be an element of placements_ and not a
  // copy.
  const int index = int(&placement - placements_);
  int score = (index >= 0 && index < kPlacements) ? kCornerBase[index] : 0;
  if (magnifier.placement == &placement) score += kCurrentPlacementBonus;
  for (const GPoint& t : touchPoints_) {
    // NaN positions compare false and so lie in no corner.
    const bool in_band = placement.cornerY < 0 ? t.y < topBandLimit_ : t.y > bottomBandLimit_;
    const bool on_side = placement.cornerX < 0 ? t.x < leftBandLimit_ : t.x > rightBandLimit_;
    if (in_band && on_side) score -= kTouchPenalty;
  }
  return score;
}

void EditCoreGraphics::assign_magnifier_placements() {
  struct Candidate {
    int magnifier;
    int placement;
    int score;
  };
  std::vector<Candidate> candidates;
  for (int m = 0; m < kMagnifiers; ++m) {
    if (!magnifiers_[m].is_open()) continue;
    for (int p = 0; p < kPlacements; ++p)
      candidates.push_back({m, p, score_magnifier_placement(magnifiers_[m], placements_[p])});
  }
  // A place nobody takes in this pass shows nobody; the swaps below rely on it.
  for (auto& p : placements_) p.holder = nullptr;
  // Best score first. The stable sort keeps equal scores in slot order: two new magnifiers without
  // touches both want the top left, the first slot gets it and the second goes to the top right.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  bool taken[kMagnifiers] = {};
  for (const Candidate& c : candidates) {
    if (taken[c.magnifier] || placements_[c.placement].holder) continue;
    taken[c.magnifier] = true;
    magnifiers_[c.magnifier].placement = &placements_[c.placement];
    placements_[c.placement].holder = &magnifiers_[c.magnifier];
  }

  // Relinks both sides of two places. Both need a holder, which both_open checks first.
  auto exchange = [this](int p, int q) {
    Magnifier* a = placements_[p].holder;
    Magnifier* b = placements_[q].holder;
    a->placement = &placements_[q];
    b->placement = &placements_[p];
    placements_[p].holder = b;
    placements_[q].holder = a;
  };
  auto both_open = [this](int p, int q) {
    return placements_[p].holder && placements_[q].holder && placements_[p].holder->is_open() &&
           placements_[q].holder->is_open();
  };
  // A left magnifier pointing right and a right one pointing left trade places. The same corners
  // stay occupied, and the bonus keeps the new arrangement in the next pass. Later tests see the
  // result of earlier swaps.
  if (both_open(kTopLeft, kTopRight) && placements_[kTopLeft].holder->dx > 0 &&
      placements_[kTopRight].holder->dx < 0)
    exchange(kTopLeft, kTopRight);
  if (both_open(kBottomLeft, kBottomRight) && placements_[kBottomLeft].holder->dx > 0 &&
      placements_[kBottomRight].holder->dx < 0)
    exchange(kBottomLeft, kBottomRight);
  if (both_open(kTopLeft, kBottomLeft) && placements_[kTopLeft].holder->dy > 0 &&
      placements_[kBottomLeft].holder->dy < 0)
    exchange(kTopLeft, kBottomLeft);
  if (both_open(kTopRight, kBottomRight) && placements_[kTopRight].holder->dy > 0 &&
      placements_[kBottomRight].holder->dy < 0)
    exchange(kTopRight, kBottomRight);
}

void EditCoreGraphics::set_touch_points(const Touch* touches, size_t count) {
  touchPoints_.clear();
  // Only the positions are copied; a null array counts as no touches.
  for (size_t i = 0; touches && i < count; ++i) touchPoints_.push_back(touches[i].view_position);
  assign_magnifier_placements();
}

int32_t EditCoreGraphics::open_magnifier(const std::shared_ptr<MagnifierTarget>& element, MagnifierTarget* interaction,
                                         int32_t pointIndex, int16_t dx, int16_t dy) {
  for (Magnifier& m : magnifiers_) {
    if (m.is_open()) continue;
    m.dx = dx;
    m.dy = dy;
    // Clears what the slot's last use left behind, or the new magnifier would get the bonus for
    // that old corner.
    m.placement = nullptr;
    m.id = g_next_magnifier_id.fetch_add(1);
    m.state = 1;
    m.ownerElement = element;
    m.ownerInteraction = interaction;
    m.pointIndex = pointIndex;
    m.zoom = 2.0;
    // Comes after the slot is filled in, because the pass skips slots that are not open and reads
    // dx and dy for the swaps.
    assign_magnifier_placements();
    return m.id;
  }
  return -1;
}

int32_t EditCoreGraphics::open_magnifier_for_element(const std::shared_ptr<MagnifierTarget>& element,
                                                     int32_t pointIndex) {
  // Full slots are detected before the element is asked for a direction.
  if (!element || (magnifiers_[0].is_open() && magnifiers_[1].is_open())) return -1;
  const MagnifierDirection d = element->get_magnifier_direction(pointIndex);
  return open_magnifier(element, nullptr, pointIndex, d.get_x(), d.get_y());
}

// The interaction is held by plain pointer and not kept alive, so detach_magnifier_owner has to
// run before it is destroyed.
int32_t EditCoreGraphics::open_magnifier_for_interaction(MagnifierTarget* interaction, int32_t pointIndex) {
  if (!interaction || (magnifiers_[0].is_open() && magnifiers_[1].is_open())) return -1;
  const MagnifierDirection d = interaction->get_magnifier_direction(pointIndex);
  return open_magnifier(nullptr, interaction, pointIndex, d.get_x(), d.get_y());
}

void EditCoreGraphics::close_magnifier(int32_t id) {
  for (Magnifier& m : magnifiers_) {
    if (!m.is_open() || m.id != id) continue;
    m.ownerElement.reset();
    m.ownerInteraction = nullptr;
    m.state = 0;
    m.id = -1;
    // The place is freed only if it still names this magnifier. Another open one keeps its corner
    // until the next pass.
    if (m.placement && m.placement->holder == &m) m.placement->holder = nullptr;
    if (editCore_) editCore_->needsRedraw(1);
    return;
  }
}

// The magnifier stays open without its interaction and still has to be closed by id.
void EditCoreGraphics::detach_magnifier_touch(int32_t id) {
  for (Magnifier& m : magnifiers_)
    if (m.is_open() && m.id == id) m.ownerInteraction = nullptr;
}

void EditCoreGraphics::detach_magnifier_owner(const MagnifierTarget* interaction) {
  for (Magnifier& m : magnifiers_)
    if (m.ownerInteraction == interaction) m.ownerInteraction = nullptr;
}
