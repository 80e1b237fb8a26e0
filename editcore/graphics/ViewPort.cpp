#include "editcore/graphics/ViewPort.h"

#include <cmath>
#include <sstream>

#include "base/core/CrashLog.h"

namespace {

// A view of no scale (or one that lost its numbers) draws nothing and
// cannot be inverted; only reported, the caller's state stays as set.
bool unusable_scale(const AffineTransform& t) {
  const double s = t.scale_factor();
  return s == 0.0 || !std::isfinite(s);
}

template <typename... Parts>
std::string joined(const Parts&... parts) {
  std::ostringstream os;
  (os << ... << parts);
  return os.str();
}

}  // namespace

void ViewPort::update_view() {
  viewTransform = interactionTransform * displayTransform;
  inverseViewTransform = viewTransform.inverse();
}

void ViewPort::setInteractionTransform(const AffineTransform& t) {
  interactionTransform = t;
  update_view();
  if (unusable_scale(viewTransform))
    crash_log_message("ViewPort::setInteractionTransform",
                      joined("scale=0 after ", interactionTransform, " * ", displayTransform));
}

void ViewPort::registerViewTransform() {
  displayTransform = interactionTransform * displayTransform;
  interactionTransform = AffineTransform();
  if (unusable_scale(viewTransform))
    crash_log_message("ViewPort::registerViewTransform",
                      joined("scale=0 after ", interactionTransform, " * ", displayTransform));
}

void ViewPort::setDisplayTransform_NoInteraction(const AffineTransform& t) {
  displayTransform = t;
  interactionTransform = AffineTransform();
  update_view();
  if (unusable_scale(viewTransform))
    crash_log_message("ViewPort::setDisplayTransform_NoInteraction", joined("t=", t));
}

double ViewPort::convertLength_DisplayMMToNorm(double mm) const {
  const double scale = getDisplayScale();
  if (unusable_scale(viewTransform))
    crash_log_message("EditCoreGraphics", joined("convertLength_DisplayMMToNorm: scale=0 t=", viewTransform));
  return mm * dotsPerMM / scale;
}
