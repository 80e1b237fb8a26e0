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

// A press at from at time t, held for hold seconds (a timer row), moved in
// steps of about 10 units to to, 0.01 s apart, held (a timer row 0.4 s after
// the last move) and released 0.1 s later.
std::vector<TouchRow> held_drag(const GPoint& from, const GPoint& to, double hold, double t = 0);
