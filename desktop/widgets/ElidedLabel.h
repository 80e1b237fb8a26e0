#pragma once
// A label that shortens its text with an ellipsis to its own width, so that
// long paths and names fit a fixed layout without widening it.

#include <QLabel>

class ElidedLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(bool elided READ is_elided)
  Q_PROPERTY(Qt::TextElideMode elideMode READ elide_mode WRITE setElideMode)

 public:
  explicit ElidedLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // Whether the shown text is shorter than the full one.
  bool is_elided() const { return elided_; }
  // Where the ellipsis goes; Qt::ElideRight unless set.
  Qt::TextElideMode elide_mode() const { return elide_mode_; }
  // The text last given to setText.
  QString full_text() const { return full_text_; }

  // Both are the minimum size: a layout never widens the label for its text.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 public slots:
  // Stores the text and shows it elided to the current width.
  void setText(const QString& text);
  // Takes effect at the next setText or resize.
  void setElideMode(Qt::TextElideMode elide_mode);
  // text elided to w pixels in the label's font; sets the elided flag.
  QString elideText(const QString& text, int w);

 signals:
  // Declared for owners that watch the elision; the label does not emit it.
  void elisionChanged(bool elided);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString full_text_;
  bool elided_ = false;
  Qt::TextElideMode elide_mode_ = Qt::ElideRight;
};
