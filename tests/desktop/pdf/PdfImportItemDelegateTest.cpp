#include "desktop/pdf/PdfImportItemDelegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "GatedPdfReader.h"
#include "desktop/pdf/PdfImportModel.h"
#include "media/image/BitmapImage.h"

namespace {

// Pages of chosen sizes, each rendered pure red.
class SizedPagesReader : public PdfReader {
 public:
  explicit SizedPagesReader(std::vector<PdfPageSize> pages) : pages_(std::move(pages)) {}
  VNResult<void> load_document(const Path&) override { return {}; }
  int32_t get_page_count() override { return int32_t(pages_.size()); }
  VNResult<void> load_page(int32_t index) override {
    current_ = index;
    return {};
  }
  PdfPageSize get_page_size() override { return pages_[size_t(current_)]; }
  VNResult<std::shared_ptr<BitmapImage>> render_page(int32_t, int32_t, int32_t, int32_t, int32_t w, int32_t h,
                                                     bool) override {
    auto image = BitmapImage::create(w, h, PixelFormat::RGBA8);
    if (image.ok()) image.value()->fill(0xFF0000FF);
    return image;
  }

 private:
  std::vector<PdfPageSize> pages_;
  int32_t current_ = 0;
};

QFont label_font() {
  QFont font("Sans Serif", -1, 50, false);
  font.setPixelSize(18);
  return font;
}

int line_spacing() { return QFontMetrics(label_font()).lineSpacing(); }

TEST(PdfImportItemDelegate, SizeHint) {
  const struct {
    const char* name;
    std::vector<PdfPageSize> pages;  // loaded before the hint of one more page is asked for
    int thumbnail_height;
  } cases[] = {
      {"no estimate: square", {}, 128},
      {"A4", {{595, 842}}, 181},
      {"Letter", {{612, 792}}, 165},
      {"turned A4", {{842, 595}}, 90},
      {"the estimate of the most seen size", {{612, 792}, {595, 842}, {595, 842}}, 181},
      {"flat page", {{595, 0}}, 0},
      // No width: no aspect ratio, so the tile stays square.
      {"no width", {{0, 842}}, 128},
  };
  PdfImportItemDelegate delegate(128);
  for (const auto& c : cases) {
    std::vector<PdfPageSize> pages = c.pages;
    pages.push_back({1000, 10});
    SizedPagesReader inner(pages);
    GatedPdfReader gate(inner, int(c.pages.size()));
    PdfImportModel model(&gate, 16);
    model.start_thumbnail_thread();
    GateOpener opener(gate);
    gate.wait_until_held();
    const QSize hint = delegate.sizeHint(QStyleOptionViewItem(), model.index(int(c.pages.size())));
    EXPECT_EQ(hint.width(), 168) << c.name;
    EXPECT_EQ(hint.height(), c.thumbnail_height + 3 * 16 + 2 * 4 + line_spacing()) << c.name;
  }
}

// A tile of row 0 (a red A4 page) painted at (10, 20) on white.
QImage paint_tile(const QModelIndex& index, bool selected, const QSize& tile) {
  QImage image(200, 340, QImage::Format_ARGB32);
  image.fill(Qt::white);
  PdfImportItemDelegate delegate(128);
  QStyleOptionViewItem option;
  option.rect = QRect(QPoint(10, 20), tile);
  option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
  option.palette.setBrush(QPalette::Highlight, QColor(0, 0, 255));
  QPainter painter(&image);
  delegate.paint(&painter, option, index);
  return image;
}

bool dark(QRgb c) { return qRed(c) < 160 && qGreen(c) < 160 && qBlue(c) < 160; }

TEST(PdfImportItemDelegate, Paint) {
  SizedPagesReader inner({{595, 842}, {595, 842}});
  GatedPdfReader gate(inner, 0);
  PdfImportModel model(&gate, 128);
  model.start_thumbnail_thread();
  GateOpener opener(gate);
  // Row 1 stays without a thumbnail.
  gate.allow(1);
  gate.wait_until_held();
  ASSERT_FALSE(model.get_thumbnail(0).isNull());
  PdfImportItemDelegate delegate(128);
  const QSize tile = delegate.sizeHint(QStyleOptionViewItem(), model.index(0));
  const int L = 10, T = 20, R = L + tile.width() - 1, B = T + tile.height() - 1;

  for (bool selected : {false, true}) {
    const QImage image = paint_tile(model.index(0), selected, tile);
    // The frame, 4 pixels in, and nothing outside it.
    EXPECT_TRUE(dark(image.pixel(L + 84, T + 4)) || dark(image.pixel(L + 84, T + 3))) << selected;
    EXPECT_TRUE(dark(image.pixel(L + 4, T + 100)) || dark(image.pixel(L + 3, T + 100))) << selected;
    EXPECT_EQ(image.pixel(L + 84, T + 1), qRgb(255, 255, 255)) << selected;
    EXPECT_EQ(image.pixel(R - 1, T + 100), qRgb(255, 255, 255)) << selected;
    // Inside the frame, beside the thumbnail: the highlight when selected.
    EXPECT_EQ(image.pixel(L + 10, T + 10), selected ? qRgb(0, 0, 255) : qRgb(255, 255, 255)) << selected;
    // The thumbnail fills 128 x 181 pixels 20 in from the left and the top.
    EXPECT_EQ(image.pixel(L + 20, T + 20), qRgb(255, 0, 0)) << selected;
    EXPECT_EQ(image.pixel(L + 20 + 127, T + 20 + 180), qRgb(255, 0, 0)) << selected;
    EXPECT_NE(image.pixel(L + 19, T + 100), qRgb(255, 0, 0)) << selected;
    EXPECT_NE(image.pixel(L + 20 + 128, T + 100), qRgb(255, 0, 0)) << selected;
    EXPECT_NE(image.pixel(L + 84, T + 20 + 181), qRgb(255, 0, 0)) << selected;
  }

  // Without a thumbnail only the frame and the label.
  const QImage empty = paint_tile(model.index(1), false, tile);
  EXPECT_EQ(empty.pixel(L + 84, T + 100), qRgb(255, 255, 255));

  // The label of row 0 reads "page 1", centred, its baseline 20 pixels above
  // the tile's bottom less the descent.
  const QImage painted = paint_tile(model.index(0), false, tile);
  const QFontMetrics metrics(label_font());
  auto reference = [&](const QString& text) {
    QImage image(painted.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(label_font());
    painter.setPen(Qt::black);
    const int x = int(float(tile.width() - metrics.horizontalAdvance(text)) * 0.5f + float(L));
    painter.drawText(QPoint(x, B - 4 - 16 - metrics.descent()), text);
    return image;
  };
  auto band_equal = [&](const QImage& a, const QImage& b) {
    for (int y = B - 20 - metrics.lineSpacing(); y < B - 6; ++y)
      for (int x = L + 14; x < R - 14; ++x)  // clear of the frame's corners
        if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
  };
  EXPECT_TRUE(band_equal(painted, reference("page 1")));
  EXPECT_FALSE(band_equal(painted, reference("page 0")));
  EXPECT_FALSE(band_equal(reference("page 1"), reference("page 2")));
}

}  // namespace
