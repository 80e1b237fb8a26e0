#pragma once
// The recent pointer history of one touch, for speed and release decisions.
// Keeps the samples inside the window plus the newest one before it.

#include <deque>

#include "editcore/geometry/GPoint.h"

class TouchTrack {
 public:
  struct Sample {
    double time;         // seconds, on the clock of touch times
    double x;            // image coordinates
    double y;
    double path_length;  // image units walked from the first sample since the last clear
  };

  // window: seconds of history kept (owners use 0.3).
  explicit TouchTrack(double window = 0.3) : window_(window) {}

  // Removes every sample.
  void clear() { samples_.clear(); }
  // Appends a sample at time (seconds) and position (image coordinates), then
  // drops samples older than needed for the window.
  void add_sample(double time, double x, double y);
  // Average speed over about the last seconds, in image units per second; 0
  // without two samples that far apart in time.
  double movement_within(double seconds) const;
  // Straight distance in image units from the sample the given seconds before
  // the last one to the last one; 0 on an empty track.
  double displacement_within(double seconds) const;
  // Position of the sample at time minus lag (seconds); the nearest end
  // outside the samples, (0, 0) on an empty track.
  GPoint position_at(double time, double lag) const;

  // The samples, oldest first.
  const std::deque<Sample>& get_samples() const { return samples_; }
  // Seconds of history kept.
  double get_window() const { return window_; }

 private:
  // The newest sample at or before limit; the first when none is, the last
  // when all are. The track must not be empty.
  const Sample& reference_sample(double limit) const;

  std::deque<Sample> samples_;
  double window_;
};
