#pragma once
// Touch sequences for tests as tables of (event, id, position, time) rows;
// a timer row calls the EditCore's timer entry at its time. Nothing sleeps.

#include <cstdint>
#include <vector>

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
