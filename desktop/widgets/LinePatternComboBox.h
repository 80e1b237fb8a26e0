#pragma once
// A combo box of the standard line patterns, each drawn as a sample line;
// the current index is the number of the standard pattern.

#include <QComboBox>

class LinePatternComboModel;
class LinePatternDelegate;

class LinePatternComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit LinePatternComboBox(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LinePatternComboModel* model_;
  LinePatternDelegate* delegate_;
};
