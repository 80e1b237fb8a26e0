#pragma once
// Paints a tile of the PDF page list: a rounded frame, the page's thumbnail
// and the label "page N"; tells the view the tile's size from the page's
// size estimate.

#include <cstdint>
#include <memory>

#include <QFont>
#include <QStyledItemDelegate>

class QFontMetrics;

class PdfImportItemDelegate : public QStyledItemDelegate {
 public:
  // thumbnail_width: the width of a tile's thumbnail area in pixels.
  explicit PdfImportItemDelegate(int32_t thumbnail_width, QObject* parent = nullptr);
  ~PdfImportItemDelegate() override;

  // Frame, thumbnail (when rendered) and label inside option.rect.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The thumbnail width plus gaps and margins, by the thumbnail area's height
  // (the estimate's aspect ratio, square without one) plus gaps, margins and a label line.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int32_t thumbnail_width_;
  const int32_t corner_radius_ = 8;
  const int32_t gap_ = 16;     // between the frame and its content
  const int32_t margin_ = 4;   // between the tile's rectangle and the frame
  const int32_t font_pixel_size_ = 18;
  QFont label_font_;
  std::unique_ptr<QFontMetrics> metrics_;
};
