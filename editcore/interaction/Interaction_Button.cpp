/*
 * Tracks one press on a round canvas button and draws the button. A touch within the radius gives
 * Attention, its release there gives Ready, and activate then calls the listeners and returns to
 * Inactive; sliding out or a cancel drops the press. pressed_ belongs to the touch and selects the
 * colours, while button_state_ is set from outside and selects the symbol, so a click alone does
 * not change the symbol.
 */
#include "editcore/interaction/Interaction_Button.h"

#include <cmath>
#include <limits>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/graphics/AnimationPingPong.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/InteractionCategory.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kDiscPoints = 40;
constexpr uint32_t kDiscColor = 0xff00a3d8;
constexpr uint32_t kDiscColorPressed = 0xff0083b8;
constexpr uint32_t kSymbolColor = 0xffffffff;
constexpr uint32_t kSymbolColorPressed = 0xffdfdfdf;
constexpr uint32_t kOutlineColor = 0xff000000;
constexpr int32_t kPulseHalfPeriodMs = 1000;

// The path of the corner offsets (multiples of r) about the centre; false
// when a point cannot be drawn.
bool add_path(ClipperLib::Paths& paths, const GPoint& centre, double r, const std::vector<GPoint>& offsets) {
  ClipperLib::Path path;
  for (const GPoint& o : offsets) {
    ClipperLib::IntPoint p;
    // Leaving before the push keeps a partly converted path out of the list.
    if (!ClipperDrawData::to_clipper(GPoint(centre.x + o.x * r, centre.y + o.y * r), p)) return false;
    path.push_back(p);
  }
  paths.push_back(path);
  return true;
}

std::vector<GPoint> box(double x0, double y0, double x1, double y1) {
  return {GPoint(x0, y0), GPoint(x1, y0), GPoint(x1, y1), GPoint(x0, y1)};
}

}  // namespace

uint32_t Interaction_Button::get_category() const { return InteractionCategory::kButton; }

// Two steps only: a distance of 0.99 gives 0, while exactly 1.0, which touchDown still accepts,
// gives 1.
double Interaction_Button::get_priority_distance() const { return tap_distance_ < 1.0 ? 0.0 : 1.0; }

bool Interaction_Button::is_exclusive() const { return true; }

// Reads the symbol, not the finger: the pulsing outline of the stop symbol needs the animation
// frames that this answer requests.
bool Interaction_Button::is_pressed() const { return button_state_ == kStop; }

std::string Interaction_Button::get_debug_name() const { return "button"; }

void Interaction_Button::redraw() {
  if (editcore_) editcore_->needsRedraw(1);
}

void Interaction_Button::set_state(int32_t button_state) {
  button_state_ = button_state;
  redraw();
}

double Interaction_Button::tap_distance_of(const GPoint& p) const {
  const double d = std::hypot(p.x - center_.x, p.y - center_.y) / radius_;
  // NaN would fail the > 1.0 test in touchMove and keep the press alive; infinity counts as
  // outside. It arises as 0 / 0 when the radius becomes 0 during a press on the exact centre.
  return std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
}

void Interaction_Button::touchDown(const Touch& touch) {
  // One press at a time: further fingers are ignored until the current one has ended.
  if (state_ != InteractionState::Inactive) return;
  // A button without a size takes no touch.
  if (!(radius_ > 0.0)) return;
  const double d = tap_distance_of(touch.image_position);
  if (!(d <= 1.0)) return;
  state_ = InteractionState::Attention;
  pressed_ = 1;
  touch_id_ = touch.id;
  press_position_ = touch.image_position;
  tap_distance_ = d;
  redraw();
}

void Interaction_Button::touchMove(const Touch& touch) {
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  tap_distance_ = tap_distance_of(touch.image_position);
  // Sliding out ends the press for good; coming back does not revive it, since an Inactive button
  // returns early above.
  if ((state_ == InteractionState::Attention || state_ == InteractionState::Ready) && tap_distance_ > 1.0) {
    state_ = InteractionState::Inactive;
    pressed_ = 0;
    redraw();
  }
}

void Interaction_Button::touchUp(const Touch& touch) {
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  // pressed_ stays 1 here, so the button keeps its pressed colours until activate or a cancel
  // clears it.
  state_ = (state_ == InteractionState::Attention || state_ == InteractionState::Ready) ? InteractionState::Ready
                                                                                         : InteractionState::Inactive;
  redraw();
}

void Interaction_Button::touchCancel(const Touch& touch) {
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  state_ = InteractionState::Inactive;
  pressed_ = 0;
  redraw();
}

TouchIdSet Interaction_Button::activate() {
  // Listeners run while the press is still set, and may call set_state to change the symbol. They
  // must leave the button alive, because its members are used afterwards.
  click_listeners_.dispatch();
  state_ = InteractionState::Inactive;
  pressed_ = 0;
  if (editcore_) editcore_->unregister_interaction(this, true);
  redraw();
  return make_touch_id_set(touch_id_);
}

void Interaction_Button::draw(EditCoreGraphics* graphics, uint64_t) {
  if (hidden_ || !graphics || !(radius_ > 0.0)) return;
  const std::shared_ptr<ClipperDrawData> data = graphics->createPolygonDrawData();
  if (!data) return;
  const double r = radius_;

  std::vector<GPoint> disc;
  for (int i = 0; i < kDiscPoints; ++i) {
    // Steps of pi / 20 close the circle with exactly 40 points, so this divisor and kDiscPoints
    // must change together.
    const double a = i * kPi / 20.0;
    disc.emplace_back(0.5 * std::cos(a), 0.5 * std::sin(a));
  }
  ClipperLib::Paths circle;
  if (!add_path(circle, center_, r, disc)) return;
  data->setPolygonsWithBorder(circle, 1, 2, "Interaction_Button:circle", 1, 0.03 * r);

  ClipperLib::Paths shape;
  bool drawable = true;
  switch (button_state_) {
    case kPlay:
      drawable = add_path(shape, center_, r, {GPoint(-0.125, -0.27), GPoint(0.225, 0), GPoint(-0.125, 0.27)});
      break;
    case kPause:
      // If either bar cannot be converted, drawable becomes false and neither is drawn.
      drawable = add_path(shape, center_, r, box(0.07, -0.25, 0.21, 0.25)) &&
                 add_path(shape, center_, r, box(-0.21, -0.25, -0.07, 0.25));
      break;
    case kStop: drawable = add_path(shape, center_, r, box(-0.2, -0.2, 0.2, 0.2)); break;
    default: break;
  }
  if (drawable && !shape.empty()) data->setPolygonsWithBorder(shape, 3, 4, "Interaction_Button:shape", 1, 0.0);

  // The layer numbers match those passed with the paths above: 1 is the disc, 2 its outline and 3
  // the symbol.
  data->setLayerColor(1, pressed_ == 1 ? kDiscColorPressed : kDiscColor);
  data->setLayerColor(3, pressed_ == 1 ? kSymbolColorPressed : kSymbolColor);
  uint32_t outline = kOutlineColor;
  if (is_pressed()) {
    const double v = animation_ping_pong(graphics->getTimeMs(), kPulseHalfPeriodMs, nullptr, 0.0, 1.0);
    // Turns the pulse into one grey level: v = 0.5 gives 127, and multiplying by 0x010101 copies
    // it into the three low bytes, making the outline 0xff7f7f7f. The mask keeps the level within
    // one byte.
    const uint32_t g = static_cast<uint32_t>(static_cast<int32_t>(v * 255.0)) & 0xffu;
    outline = kOutlineColor + g * 0x010101u;
  }
  data->setLayerColor(2, outline);
  data->draw();
}
