#pragma once
// The zoom control: the level as a percentage between a minus and a plus
// button. A click steps by the click factor, a held button repeats small
// steps on the widget's own timer, and the percentage button's menu goes
// back to 100 %, to the fit or to the fill level. It only reports levels;
// its owner applies them. GUI thread only.

#include <QTimer>
#include <QWidget>

class QAction;
class QToolButton;

class ZoomWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ZoomWidget(QWidget* parent = nullptr);

  // Shows level (1.0 is 100 %), limited to [min_zoom, max_zoom]; emits
  // zoom_level_changed only with notify and a changed level. A level that is
  // not finite is ignored.
  void set_zoom_level(bool notify, double level);
  // The level shown.
  double get_zoom_level() const { return level_; }

  // Limits and menu levels, written by the owner before it shows a level.
  double min_zoom = 0.1;
  double max_zoom = 9.99;
  double fit_zoom = 0.75;
  double fill_zoom = 1.25;

  // Step of one click and of each repetition of a held button.
  static constexpr double kClickFactor = 1.25;
  static constexpr double kHoldFactor = 1.02;
  // From the press to the first repetition, and between repetitions (ms).
  static constexpr int kFirstDelayMs = 300;
  static constexpr int kRepeatIntervalMs = 35;

  // The percentage text of level: 100 times it, rounded half away from zero.
  static QString level_text(double level);

 signals:
  // The level the user asked for, already limited.
  void zoom_level_changed(double level);
  // After each menu entry, also when the level stayed.
  void request_center_position();

 private:
  void start_step(int direction);
  void repeat_step();
  void finish_step();
  void step_by(double factor);
  void choose(double level);

  double level_ = 1.0;
  QTimer step_timer_;
  int direction_ = 0;  // 0 zooms in (plus), 1 zooms out (minus)
  bool repeated_ = false;
  QToolButton* minus_ = nullptr;
  QToolButton* percent_ = nullptr;
  QToolButton* plus_ = nullptr;
};
