#pragma once
// A closable message panel with a bold title and a text, placed over the
// top-right corner of its parent (the editor canvas), optionally closing
// itself after a time. Closing emits closed, then deletes the panel once
// control is back in the event loop.

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

class OverlayMessageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit OverlayMessageWidget(QWidget* parent);

  // The bold title.
  void set_title(const QString& title);
  // The message below it.
  void set_text(const QString& text);
  // Closes the panel after ms milliseconds; a timer started before is dropped.
  void close_after(int ms);
  // Moves the panel to the parent's top-right corner with an 8-pixel margin.
  void update_position();

  QLabel* title_label() const { return title_; }
  QLabel* text_label() const { return text_; }
  QPushButton* close_button() const { return close_; }
  // The pending close timer, or null.
  QTimer* close_timer() const { return timer_; }

 signals:
  // The panel is closing (button or timer); it is deleted afterwards.
  void closed();

 private:
  void close_panel();

  QLabel* title_;
  QLabel* text_;
  QPushButton* close_;
  QTimer* timer_ = nullptr;
};
