#pragma once
// Clicks Cancel in an export's progress window once its bar shows done
// items: the window is met at its Show event and followed through its
// bar's changes, so that no poll misses a short run. While it lives, the
// runs' clock lets every step show.

#include <QObject>

class ProgressCancel : public QObject {
 public:
  explicit ProgressCancel(int done);
  ~ProgressCancel() override;
  ProgressCancel(const ProgressCancel&) = delete;
  ProgressCancel& operator=(const ProgressCancel&) = delete;

  bool eventFilter(QObject* object, QEvent* event) override;
  // Whether a progress window showed.
  bool shown() const { return shown_; }
  // Whether Cancel was clicked.
  bool clicked() const { return clicked_; }

 private:
  int done_;
  bool shown_ = false;
  bool clicked_ = false;
};
