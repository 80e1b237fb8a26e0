#pragma once
// Answers the next modal message box of a test: the box is found once it
// runs its own event loop, its check box set when asked, and the button
// clicked. The texts of every box answered are kept for the test to read.

#include <QMessageBox>
#include <QString>
#include <vector>

struct AnsweredBox {
  QString title;
  QString text;
};

class MessageBoxAnswer {
 public:
  // Answers the next box with button (checking its check box when check).
  MessageBoxAnswer(QMessageBox::StandardButton button, bool check = false);
  ~MessageBoxAnswer();
  // Answers one more box the same way.
  void again();

  std::vector<AnsweredBox> boxes;

 private:
  QMessageBox::StandardButton button_;
  bool check_;
  int pending_ = 0;
  class QTimer* timer_;
};
