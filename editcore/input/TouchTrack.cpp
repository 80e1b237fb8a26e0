/*
 * Derives speed, displacement and earlier positions from recent samples. Each sample carries the
 * path walked so far, so a query needs just the last sample and one reference sample. Samples must
 * arrive in time order, because both the trimming and the search rely on it.
 */
#include "editcore/input/TouchTrack.h"

#include <cmath>

void TouchTrack::add_sample(double time, double x, double y) {
  double path = 0.0;
  if (!samples_.empty()) {
    const Sample& last = samples_.back();
    path = last.path_length + std::hypot(x - last.x, y - last.y);
  }
  // Trimming looks at the second sample, so one from before the window survives as reference: with
  // window 0.3 and times 0, 0.1 and 0.5 the limit is 0.2, and only the sample at 0 goes.
  samples_.push_back({time, x, y, path});
  while (samples_.size() >= 2 && time - window_ > samples_[1].time) samples_.pop_front();
}

const TouchTrack::Sample& TouchTrack::reference_sample(double limit) const {
  for (size_t i = 1; i < samples_.size(); ++i)
    if (samples_[i].time > limit) return samples_[i - 1];
  return samples_.back();
}

double TouchTrack::movement_within(double seconds) const {
  if (samples_.empty()) return 0.0;
  const Sample& last = samples_.back();
  const Sample& ref = reference_sample(last.time - seconds);
  const double dt = last.time - ref.time;
  // A lone sample, or samples sharing one time stamp, leave no time span to divide by.
  if (dt == 0.0) return 0.0;
  return (last.path_length - ref.path_length) / dt;
}

double TouchTrack::displacement_within(double seconds) const {
  if (samples_.empty()) return 0.0;
  const Sample& last = samples_.back();
  const Sample& ref = reference_sample(last.time - seconds);
  return std::hypot(last.x - ref.x, last.y - ref.y);
}

GPoint TouchTrack::position_at(double time, double lag) const {
  if (samples_.empty()) return GPoint(0.0, 0.0);
  const Sample& ref = reference_sample(time - lag);
  return GPoint(ref.x, ref.y);
}
