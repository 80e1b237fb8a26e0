#pragma once
// A combo box whose items are icons only, shown in the closed box and in its
// list (the style pages choose line caps with it).

#include <QComboBox>

class ImageComboModel;
class PixmapDelegate;

class PixmapComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit PixmapComboBox(QWidget* parent);

  // Appends an item showing the icon made from path (a file or resource path).
  void add_item(const char* path);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ImageComboModel* model_;
  PixmapDelegate* delegate_;
};
