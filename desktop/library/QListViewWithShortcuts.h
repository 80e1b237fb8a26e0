#pragma once
// The library's image list: Delete and Return become signals, every other
// key is swallowed (the tiles are not moved through with arrows), and the
// scroll step survives relayouts.

#include <QListView>

class QListViewWithShortcuts : public QListView {
  Q_OBJECT

 public:
  explicit QListViewWithShortcuts(QWidget* parent = nullptr);
  // The vertical scroll bar's single step in pixels, applied at once.
  void set_scroll_step(int step);

 signals:
  void on_delete_pressed();
  void on_open_pressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void updateGeometries() override;

 private:
  int scroll_step = 16;
};
