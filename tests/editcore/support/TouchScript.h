#pragma once
// Touch sequences for tests as tables of (event, id, position, time) rows;
// a timer row calls the EditCore's timer entry at its time. Nothing sleeps.

#include <cstdint>
#include <vector>

#include "editcore/geometry/GPoint.h"

class EditCore;
class EditCoreGraphics;

struct TouchRow {
  enum Kind { down, move, up, cancel, timer } kind;
  int32_t id;
  double x;  // image coordinates; the view position is left zero
  double y;
  double time;  // seconds
};

// Hands every row to core with graphics as the touches' graphics.
void play(EditCore& core, EditCoreGraphics* graphics, const std::vector<TouchRow>& rows);

// Touch 1 pressed at from at time t, held until double taps gave up, moved
// in steps of 10 units to to, held again and released.
std::vector<TouchRow> held_drag(const GPoint& from, const GPoint& to, double t = 0);
