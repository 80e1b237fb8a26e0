#pragma once
// A horizontal level meter: blocks of 16-bit samples drive a logarithmic bar
// that decays over time, with the last peak held for a second.

#include <QWidget>

#include <cstdint>

class QTimer;

class VuMeter : public QWidget {
 public:
  explicit VuMeter(QWidget* parent = nullptr);

  // Takes one block as the audio input delivers it (byte_count bytes of
  // signed 16-bit samples); the level rises to the block's loudest sample.
  void add_samples(const int16_t* samples, int32_t byte_count);
  // One 20 ms tick: repaint, level × 0.98, peak hold runs down.
  void decay();

  // The shown level, 0 at rest and 1 at full scale.
  float level() const { return level_; }
  // Sets the shown level (0 to stop showing a capture); the peak runs out on its own.
  void set_level(float level) { level_ = level; }
  // The held peak level.
  float peak() const { return peak_; }
  // Ticks left before the peak line disappears.
  int hold_ticks() const { return hold_ticks_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  float level_ = 0;
  float peak_ = 0;
  int hold_ticks_ = 0;
  QTimer* timer_ = nullptr;
};
