#pragma once
// Paints the tiles of the library's image list: a rounded frame, the
// thumbnail cropped to fill its box, the title centred on at most two lines
// and the capture date; deleted entries in light grey. An image that cannot
// be opened shows its directory name and, in place of the picture, a dashed
// red frame that says it cannot be read.

#include <memory>

#include <QFont>
#include <QFontMetrics>
#include <QRectF>
#include <QStyledItemDelegate>

class FileBrowserItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  FileBrowserItemDelegate();
  ~FileBrowserItemDelegate() override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Tile width in pixels (156).
  static int item_width();
  // Tile height in pixels: 122 plus the title's line spacing and height and the date's height.
  int item_height() const;
  // The title's rectangle inside the tile at x, y of width w and height h.
  QRectF text_rect(double x, double y, double w, double h) const;

  // The date line: day, month and year without leading zeros ("5.3.2021").
  static QString date_text(int day, int month, int year);
  // The words in the picture box of an image that cannot be opened.
  static QString unreadable_mark_text();

  QFont title_font;
  QFont date_font;

 private:
  // Draws the mark of an unreadable image into the picture box.
  void paint_unreadable_mark(QPainter* painter, const QRect& box) const;

  std::unique_ptr<QFontMetrics> title_metrics_;
  std::unique_ptr<QFontMetrics> date_metrics_;
};

// The centred part of a picture of width x height that, scaled up or down to
// cover box entirely, fills it (the picture is cropped, never letterboxed).
QRectF fit_image_rect(double width, double height, const QRectF& box);
// A rectangle rounded to whole pixels.
QRect to_qrect(const QRectF& rect);
