/*
 * Paints single browser tiles into an in-memory image and checks the resulting pixels, so the
 * layout is tested without a window. The fixture registers a fresh thumbnail cache, tile() creates
 * a bundle, lists its folder through a FileBrowserModel and has the delegate paint that row, and
 * ink() then measures what was drawn in a band of rows. The positions used by the tests come from
 * one vertical layout: a margin, the picture box, room for two title lines, and the date.
 */
#include <algorithm>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "LibraryFixture.h"
#include "desktop/library/FileBrowserItemDelegate.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/LibraryThumbnails.h"
#include "desktop/render/ThumbnailCache_Qt.h"
#include "library/storage/DataBundle.h"
#include "library/support/FolderTree.h"

namespace {

// The box is centred in the 156 pixel wide tile, (156 - 120) / 2 = 18, and ends at row 98. Another
// 8 pixels lead to row 106, which title_top() returns.
constexpr int kBoxLeft = 18, kBoxTop = 8, kBoxWidth = 120, kBoxHeight = 90;

// A picture of width x height: red, with green bands along the two long edges (a tenth each).
QImage banded(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  QPainter p(&image);
  if (width >= height) {
    // 1600x900 gets bands of 160 columns at the left and right ends. Cropping it to the 4:3 of the
    // box keeps the middle 1200 columns and cuts 200 from each side, so no green remains.
    p.fillRect(0, 0, width / 10, height, Qt::green);
    p.fillRect(width - width / 10, 0, width / 10, height, Qt::green);
  } else {
    // 900x1600 gets bands of 160 rows at top and bottom. A 4:3 crop keeps 675 rows and cuts about
    // 462 at either end.
    p.fillRect(0, 0, width, height / 10, Qt::green);
    p.fillRect(0, height - height / 10, width, height / 10, Qt::green);
  }
  return image;
}

class FileBrowserItemDelegateTest : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    cache = std::make_shared<ThumbnailCache_Qt>();
    // The cache is registered through a free function and not handed to the delegate, so it must
    // be in place before a test stores or paints a thumbnail.
    set_library_thumbnail_cache(cache);
    make_folder(root / "f", "Folder");
  }
  void TearDown() override {
    // Unregistering keeps this test's cache from reaching whichever test runs next.
    set_library_thumbnail_cache(nullptr);
    LibraryFixture::TearDown();
  }
  // The tile of the only image of a folder holding one bundle titled title.
  QImage tile(const std::string& name, const std::string& title, const QImage* picture, int64_t deleted = 0,
              bool selected = false) {
    make_bundle(root / "f" / name, title, deleted);
    if (picture) store_thumbnail(bundle(root / "f" / name), *picture);
    FileBrowserModel model(false, true);
    // Lets a bundle with a non-zero deleted time get a row, which the grey tile test needs.
    model.entries.show_deleted = true;
    model.content.set_folder(folder(root / "f"), nullptr);
    model.entries.rebuild();
    // Bundles from earlier calls in the same test stay in the folder, so the row is looked up by
    // path and not assumed to be 0. Each call within a test therefore needs its own name.
    const int row = model.row_of_path((root / "f" / name).to_string());
    // The ASSERT macros return without a value and cannot be used in a function returning an
    // image, so a missing row is recorded and painting still goes on.
    EXPECT_GE(row, 0);
    QImage image(FileBrowserItemDelegate::item_width(), delegate.item_height(), QImage::Format_RGB32);
    // A new QImage has undefined contents, and the tests read untouched places as white.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.palette.setColor(QPalette::Highlight, QColor(0, 0, 200));
    if (selected) option.state |= QStyle::State_Selected;
    delegate.paint(&painter, option, model.index(row, 0));
    // The image is handed back while the painter is still in scope, so painting has to be finished
    // first.
    painter.end();
    return image;
  }
  // Inked pixels inside the text margins in rows [top, bottom) (the frame left out).
  static int ink(const QImage& image, int top, int bottom, int* darkest = nullptr, double* centre = nullptr) {
    int count = 0, lowest = 255;
    double sum_x = 0;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
      for (int x = 8; x < image.width() - 8; ++x) {
        const QColor c = image.pixelColor(x, y);
        // Taking the smallest channel makes coloured strokes count as ink too: pure red gives 0
        // just as black does, while white gives 255.
        const int v = std::min({c.red(), c.green(), c.blue()});
        lowest = std::min(lowest, v);
        if (v < 0xe0) {
          ++count;
          sum_x += x;
        }
      }
    // On a blank white band darkest is 255 and centre is -1, a column that no ink can have.
    if (darkest) *darkest = lowest;
    if (centre) *centre = count ? sum_x / count : -1;
    return count;
  }
  int title_top() const { return 106; }
  int line() const { return QFontMetrics(delegate.title_font).lineSpacing(); }
  // The date starts 8 pixels below the room for two title lines, whether or not the title fills
  // the second.
  int date_top() const { return title_top() + 8 + 2 * line(); }
  int t_end() const { return title_top() + 2 * line(); }

  FileBrowserItemDelegate delegate;
  std::shared_ptr<ThumbnailCache_Qt> cache;
};

TEST_F(FileBrowserItemDelegateTest, TileGeometry) {
  EXPECT_EQ(FileBrowserItemDelegate::item_width(), 156);
  const QFontMetrics title(delegate.title_font), date(delegate.date_font);
  // The 122 fixed pixels are the 106 above the title, the 8 before the date and 8 more below it.
  EXPECT_EQ(delegate.item_height(), 122 + title.lineSpacing() + title.height() + date.height());
  EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(156, delegate.item_height()));
  const QRectF r = delegate.text_rect(10, 20, 156, 300);
  // The tile's origin moves the rectangle: 10 + 8 = 18 and 20 + 106 = 126. The width loses 8 on
  // both sides, 156 - 16 = 140.
  EXPECT_EQ(r, QRectF(18, 126, 140, title.height() + title.lineSpacing()));
  // A tile too low for two lines limits the rectangle to what is left, 110 - 106 = 4.
  EXPECT_EQ(delegate.text_rect(0, 0, 156, 110).height(), 4);
  EXPECT_EQ(delegate.title_font.pixelSize(), 12);
  EXPECT_EQ(delegate.date_font.pixelSize(), 10);
}

TEST_F(FileBrowserItemDelegateTest, PicturesAreCroppedToFillTheBox) {
  struct Case {
    const char* name;
    int width, height;
  };
  for (const Case& c : {Case{"landscape", 1600, 900}, Case{"portrait", 900, 1600}}) {
    const QImage picture = banded(c.width, c.height);
    const QImage t = tile(c.name, "t", &picture);
    int green = 0, red = 0;
    for (int y = kBoxTop; y < kBoxTop + kBoxHeight; ++y)
      for (int x = kBoxLeft; x < kBoxLeft + kBoxWidth; ++x) {
        const QColor p = t.pixelColor(x, y);
        if (p.green() > 150 && p.red() < 100) ++green;
        if (p.red() > 150 && p.green() < 100) ++red;
      }
    // The bands are cut away and the box is covered edge to edge (no white bars).
    EXPECT_EQ(green, 0) << c.name;
    // At least 9720 of the 10800 box pixels must be clearly red; the rest is leeway for blended
    // edges.
    EXPECT_GT(red, kBoxWidth * kBoxHeight * 9 / 10) << c.name;
    // Samples just outside the box, at (16, 53) and (78, 6), show that the cropped picture does
    // not spill over.
    EXPECT_EQ(t.pixelColor(kBoxLeft - 2, kBoxTop + 45), QColor(Qt::white)) << c.name;
    EXPECT_EQ(t.pixelColor(kBoxLeft + 60, kBoxTop - 2), QColor(Qt::white)) << c.name;
  }
  // Without a thumbnail nothing is drawn in the box.
  const QImage empty = tile("none", "t", nullptr);
  EXPECT_EQ(empty.pixelColor(kBoxLeft + 60, kBoxTop + 45), QColor(Qt::white));
}

TEST_F(FileBrowserItemDelegateTest, TitlesUseAtMostTwoLinesAndTheDateStaysInPlace) {
  struct Case {
    const char* name;
    std::string title;
    bool second_line;
  };
  // The 80 letters without a space can only reach the second line by being broken inside the word,
  // and what does not fit in two lines must not be drawn. The right-to-left title with tag-like
  // text has to stay on one line and be centred like the others.
  const Case cases[] = {
      {"short", "ab", false},
      {"words", "Measurement northfacade Measurement southfacade", true},
      {"word", std::string(80, 'W'), true},
      {"rtl", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d <b>x</b>", false},
  };
  // The first case sets the row where the date's ink begins; later cases must match it, so a
  // one-line title may not pull the date up.
  int date_row = -1;
  for (const Case& c : cases) {
    const QImage t = tile(c.name, c.title, nullptr);
    double centre = 0;
    EXPECT_GT(ink(t, title_top(), title_top() + line(), nullptr, &centre), 0) << c.name;
    // 78 is the middle of the 156 pixel wide tile.
    EXPECT_NEAR(centre, 78, 4) << c.name;
    EXPECT_EQ(ink(t, title_top() + line(), title_top() + 2 * line()) > 0, c.second_line) << c.name;
    // Nothing beyond the second line.
    EXPECT_EQ(ink(t, title_top() + 2 * line(), date_top()), 0) << c.name;
    int first = -1;
    for (int y = date_top(); y < t.height() && first < 0; ++y)
      if (ink(t, y, y + 1) > 0) first = y;
    ASSERT_GE(first, 0) << c.name;
    if (date_row < 0) date_row = first;
    EXPECT_EQ(first, date_row) << c.name;
  }
}

TEST_F(FileBrowserItemDelegateTest, DeletedTilesAreGreyAndSelectedOnesHighlighted) {
  // 400x300 already has the shape of the box, so the green bands survive here; the sample in the
  // middle of the box still falls on red.
  const QImage picture = banded(400, 300);
  int darkest = 0;
  const QImage live = tile("live", "Title", &picture);
  ink(live, title_top(), t_end(), &darkest);
  EXPECT_LT(darkest, 0x60);
  const QImage gone = tile("gone", "Title", &picture, 1700000000);
  ink(gone, title_top(), t_end(), &darkest);
  EXPECT_GE(darkest, 0xa0);
  // The thumbnail was asked for greyed: no red left in the box.
  const QColor p = gone.pixelColor(kBoxLeft + 60, kBoxTop + 45);
  EXPECT_EQ(p.red(), p.green());
  const QImage selected = tile("sel", "Title", &picture, 0, true);
  // Column 8 lies left of the box, which starts at 18, so this pixel shows the tile's background
  // and not the picture.
  EXPECT_EQ(selected.pixelColor(8, 60), QColor(0, 0, 200));
  EXPECT_EQ(live.pixelColor(8, 60), QColor(Qt::white));
  // The outline is drawn on an unselected tile too.
  EXPECT_LT(live.pixelColor(3, 60).red(), 0xe0);
}

TEST_F(FileBrowserItemDelegateTest, AnImageThatCannotBeOpenedIsMarkedInItsBoxWithItsNameAndNoDate) {
  // The bundle is built by hand and not through tile(), because its description must be one that
  // cannot be parsed.
  fs_mkdir(root / "f" / "broken");
  write_description(root / "f" / "broken" / "annotation.vnm", "not an annotation", 0);
  FileBrowserModel model(false, true);
  model.content.set_folder(folder(root / "f"), nullptr);
  model.entries.rebuild();
  ASSERT_EQ(model.rowCount(), 1);
  QImage t(FileBrowserItemDelegate::item_width(), delegate.item_height(), QImage::Format_RGB32);
  t.fill(Qt::white);
  QPainter painter(&t);
  QStyleOptionViewItem option;
  option.rect = t.rect();
  delegate.paint(&painter, option, model.index(0, 0));
  painter.end();
  int reddish = 0;
  for (int y = kBoxTop; y < kBoxTop + kBoxHeight; ++y)
    for (int x = kBoxLeft; x < kBoxLeft + kBoxWidth; ++x) {
      const QColor p = t.pixelColor(x, y);
      // Red has to lead both other channels by more than 60, so grey or black strokes do not count
      // as the mark.
      if (p.red() > 120 && p.green() < p.red() - 60 && p.blue() < p.red() - 60) ++reddish;
    }
  EXPECT_GT(reddish, 50);
  EXPECT_GT(ink(t, title_top(), title_top() + line()), 0);
  // ink() trims only the sides, so the last 4 rows are left out to keep an outline along the
  // bottom from counting as a date.
  EXPECT_EQ(ink(t, date_top(), t.height() - 4), 0);
  EXPECT_FALSE(FileBrowserItemDelegate::unreadable_mark_text().isEmpty());
}

TEST(FileBrowserItemDate, DayMonthYearWithoutLeadingZeros) {
  EXPECT_EQ(FileBrowserItemDelegate::date_text(5, 3, 2021), "5.3.2021");
  EXPECT_EQ(FileBrowserItemDelegate::date_text(1, 1, 2017), "1.1.2017");
  EXPECT_EQ(FileBrowserItemDelegate::date_text(31, 12, 1999), "31.12.1999");
}

}  // namespace
