#pragma once
// The company logo on a 16:9 page preview: the page on a checkerboard, the
// logo (or a blue box while there is none) at its alignment, size and
// opacity. Dragging with the left button snaps the logo to the nearest of
// nine places. A disabled preview shows the page only. GUI thread only.

#include <utility>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class LogoPlacement : public QWidget {
  Q_OBJECT

 public:
  // At least 200 x 150 pixels.
  explicit LogoPlacement(QWidget* parent);

  // The logo size as a fraction (slider percent / 100).
  void set_size(float size);
  // The processed logo; a null image shows the blue box.
  void set_image(const QImage& image);
  // The opacity, 0 to 1.
  void set_opacity(float opacity);
  // The alignments (-1 left or top, 0 centre, 1 right or bottom); repaints only on a change.
  void set_position(double align_h, double align_v);
  // The alignments (horizontal, vertical).
  std::pair<double, double> get_position() const { return {align_h_, align_v_}; }

  // The page's size (width rounded up to whole pixels) and its top left corner in the widget.
  double page_width() const { return page_width_; }
  double page_height() const { return page_height_; }
  QPoint page_origin() const { return page_origin_; }
  // The processed logo shown; null while there is none.
  const QImage& get_image() const { return image_; }
  // Where the logo is drawn, in widget pixels.
  QRect logo_rect() const;

  QSize sizeHint() const override { return QSize(200, 150); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void update_page();
  void update_logo_size();
  // The top left corner of the logo box at the alignments, relative to the page.
  QPointF logo_offset(double align_h, double align_v) const;
  void snap_to(const QPoint& pointer);

  float size_ = 0.5f;
  float opacity_ = 1.0f;
  double align_h_ = 1;
  double align_v_ = 1;
  double page_width_ = 0;
  double page_height_ = 0;
  QPoint page_origin_;
  double logo_width_ = 0;
  double logo_height_ = 0;
  QImage image_;
};
