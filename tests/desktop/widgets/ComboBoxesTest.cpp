// The icon and line-pattern combo boxes painted into images and measured:
// where an icon lands in an item and in the closed box, the item size, and
// the thickness, margin, dashes and dots of the drawn line patterns.

#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "desktop/widgets/ComboItemPainting.h"
#include "desktop/widgets/ImageComboModel.h"
#include "desktop/widgets/LinePatternComboBox.h"
#include "desktop/widgets/LinePatternDelegate.h"
#include "desktop/widgets/PixmapComboBox.h"
#include "desktop/widgets/PixmapDelegate.h"
#include "desktop/widgets/UiMetrics.h"
#include "editcore/style/StandardLinePatterns.h"

namespace ComboBoxesTest {

using Runs = std::vector<std::pair<int, int>>;  // [first, last] columns

bool is_dark(QRgb c) { return qGray(c) < 64; }
bool is_red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

// The runs of dark pixels in row y.
Runs dark_runs(const QImage& image, int y) {
  Runs runs;
  for (int x = 0; x < image.width(); ++x) {
    if (!is_dark(image.pixel(x, y))) continue;
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.emplace_back(x, x);
  }
  return runs;
}
// The rows that hold a dark pixel.
std::vector<int> dark_rows(const QImage& image) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    if (!dark_runs(image, y).empty()) rows.push_back(y);
  return rows;
}
// The bounding box of the red pixels; null when there are none.
QRect red_box(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (is_red(image.pixel(x, y))) box = box.united(QRect(x, y, 1, 1));
  return box;
}

QImage white(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

TEST(ComboItems, FitRectCentered) {
  struct Case {
    QSize picture;
    QRect rect;
    float scale;
    QRect fitted;
  };
  const Case cases[] = {
      // Too high: shrunk to the height, centred across.
      {{20, 10}, {0, 0, 40, 8}, 1, QRect(QPoint(12, 0), QPoint(27, 7))},
      // Smaller: never enlarged; the odd pixel left over goes to the far side.
      {{10, 5}, {10, 20, 40, 8}, 1, QRect(QPoint(25, 21), QPoint(34, 26))},
      // Too wide: shrunk to the width.
      {{80, 8}, {0, 0, 40, 8}, 1, QRect(QPoint(0, 2), QPoint(39, 5))},
      {{10, 5}, {0, 0, 40, 8}, 0.5f, QRect(QPoint(17, 2), QPoint(22, 5))},
      {{40, 8}, {0, 0, 40, 8}, 1, QRect(0, 0, 40, 8)},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_rect_centered(c.picture, c.rect, c.scale), c.fitted) << c.picture.width();
}

TEST(ComboItems, ItemSizeFollowsThePixelRatio) {
  UiMetrics& metrics = UiMetrics::instance();
  const float before = metrics.pixel_ratio;
  QComboBox owner;
  PixmapDelegate icons(&owner);
  LinePatternDelegate patterns(&owner);
  const std::pair<float, QSize> cases[] = {{1.0f, QSize(40, 8)}, {2.0f, QSize(80, 16)}, {1.5f, QSize(60, 12)}};
  for (const auto& c : cases) {
    metrics.update_for_pixel_ratio(c.first);
    EXPECT_EQ(icons.sizeHint(QStyleOptionViewItem(), QModelIndex()), c.second) << c.first;
    EXPECT_EQ(patterns.sizeHint(QStyleOptionViewItem(), QModelIndex()), c.second) << c.first;
  }
  metrics.update_for_pixel_ratio(before);
}

// A red 20 x 10 picture file as the icon.
class IconCombo : public ::testing::Test {
 protected:
  void SetUp() override {
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    path = dir.filePath("red.png").toStdString();
    ASSERT_TRUE(red.save(QString::fromStdString(path)));
  }
  QTemporaryDir dir;
  std::string path;
};

TEST_F(IconCombo, ModelHoldsIconsOnly) {
  PixmapComboBox box(nullptr);
  box.add_item(path.c_str());
  box.add_item(path.c_str());
  EXPECT_EQ(box.count(), 2);
  EXPECT_EQ(box.currentIndex(), 0);
  const QModelIndex first = box.model()->index(0, 0);
  EXPECT_FALSE(box.model()->data(first, Qt::DisplayRole).isValid());
  EXPECT_FALSE(box.model()->data(first, Qt::DecorationRole).isValid());
  EXPECT_FALSE(box.model()->data(first, Qt::UserRole).value<QIcon>().isNull());
  EXPECT_FALSE(box.model()->data(box.model()->index(5, 0), Qt::UserRole).isValid());
  EXPECT_EQ(box.itemText(0), QString());
}

TEST_F(IconCombo, IconPlacement) {
  PixmapComboBox box(nullptr);
  box.add_item(path.c_str());
  struct Case {
    const char* what;
    QRect item;
    bool selected;
    QRect red;
  };
  const Case cases[] = {
      // The 20 x 10 picture shrunk to 16 x 8 and centred.
      {"an item", {0, 0, 40, 8}, false, QRect(12, 0, 16, 8)},
      {"a larger item", {0, 4, 60, 20}, false, QRect(20, 9, 20, 10)},
      {"selected", {0, 0, 40, 8}, true, QRect(12, 0, 16, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QImage image = white(80, 30);
    QStyleOptionViewItem option;
    option.rect = c.item;
    option.palette.setBrush(QPalette::Highlight, QColor(0, 0, 255));
    option.state = c.selected ? QStyle::State_Selected : QStyle::State_None;
    {
      QPainter painter(&image);
      box.itemDelegate()->paint(&painter, option, box.model()->index(0, 0));
    }
    EXPECT_EQ(red_box(image), c.red);
    // The highlight fills the rest of a selected item.
    EXPECT_EQ(image.pixel(c.item.left(), c.item.top()) == qRgb(0, 0, 255), c.selected);
  }
}

TEST_F(IconCombo, ClosedBoxShowsTheCurrentIconLeftOfTheArrow) {
  PixmapComboBox box(nullptr);
  box.add_item(path.c_str());
  box.resize(100, 30);
  const QImage image = box.grab().toImage();
  // Target (1, 1)-(79, 28), 79 wide: the picture is not enlarged and gets
  // the middle 21 columns (the odd one it is stretched by).
  EXPECT_EQ(red_box(image), QRect(QPoint(30, 10), QPoint(50, 19)));
  PixmapComboBox empty(nullptr);
  empty.resize(100, 30);
  EXPECT_TRUE(red_box(empty.grab().toImage()).isNull());
}

TEST(LinePatterns, Geometry) {
  struct Case {
    const char* what;
    int pattern;
    QSize size;
    std::vector<int> rows;  // rows with black
    Runs runs;              // black runs across the middle row
  };
  // 80 x 16: thickness 4, margin 6, drawing clipped to x 2..77.
  const std::vector<int> middle = {6, 7, 8, 9};
  const Case cases[] = {
      {"solid", 0, {80, 16}, middle, {{6, 77}}},
      {"long dashes", 1, {80, 16}, middle, {{6, 37}, {48, 77}}},
      {"short dashes", 3, {80, 16}, middle, {{6, 13}, {22, 29}, {38, 45}, {54, 61}, {70, 77}}},
      {"a bad number draws the solid one", 42, {80, 16}, middle, {{6, 77}}},
      // 40 x 8: thickness 2, margin 3, clipped to x 1..38.
      {"small", 3, {40, 8}, {3, 4}, {{3, 6}, {11, 14}, {19, 22}, {27, 30}, {35, 38}}},
      // A margin as wide as the rectangle leaves nothing to draw.
      {"no room", 0, {3, 16}, {}, {}},
      // Under 2 pixels high the line has no thickness: nothing, and it ends.
      {"one pixel high", 3, {80, 1}, {}, {}},
      {"no height", 0, {80, 0}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QImage image = white(c.size.width(), std::max(c.size.height(), 1));
    {
      QPainter painter(&image);
      draw_line_pattern(painter, QRect(QPoint(0, 0), c.size), c.pattern);
      EXPECT_FALSE(painter.hasClipping());
    }
    EXPECT_EQ(dark_rows(image), c.rows);
    if (!c.rows.empty()) EXPECT_EQ(dark_runs(image, c.rows[1]), c.runs);
  }
}

TEST(LinePatterns, Dots) {
  struct Case {
    int pattern;
    std::vector<int> centres;  // of the dots along the line
  };
  // Round dashes of length 0 every 4 or 2.5 line widths (of 4 pixels).
  const Case cases[] = {{8, {6, 22, 38, 54, 70}}, {9, {6, 16, 26, 36, 46, 56, 66, 76}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    QImage image = white(80, 16);
    {
      QPainter painter(&image);
      draw_line_pattern(painter, QRect(0, 0, 80, 16), c.pattern);
    }
    const Runs runs = dark_runs(image, 8);
    ASSERT_EQ(runs.size(), c.centres.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_LE(runs[i].first, c.centres[i]);
      EXPECT_GE(runs[i].second, c.centres[i] - 1);
      EXPECT_LE(runs[i].second - runs[i].first, 5);  // a dot, not a dash
    }
    // Round, within the line's band.
    for (int y : dark_rows(image)) {
      EXPECT_GE(y, 5);
      EXPECT_LE(y, 10);
    }
  }
}

TEST(LinePatterns, ComboBoxListsTheStandardPatterns) {
  LinePatternComboBox box(nullptr);
  EXPECT_EQ(box.count(), standard_line_pattern_count());
  EXPECT_FALSE(box.model()->data(box.model()->index(3, 0), Qt::DisplayRole).isValid());
  EXPECT_EQ(box.currentIndex(), 0);
  box.resize(100, 30);
  // Target (1, 1)-(79, 28), 79 x 28: thickness 7, margin 10, clipped to x 4..76.
  struct Case {
    int index;
    Runs runs;
  };
  const Case cases[] = {{0, {{11, 76}}}, {3, {{11, 24}, {39, 52}, {67, 76}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    box.setCurrentIndex(c.index);
    const QImage image = box.grab().toImage();
    Runs inside;
    for (const auto& run : dark_runs(image, 14))
      if (run.first > 1 && run.second < 79) inside.push_back(run);
    EXPECT_EQ(inside, c.runs);
  }
  // An item of the list: the row's pattern.
  QImage item = white(80, 16);
  {
    QPainter painter(&item);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 80, 16);
    box.itemDelegate()->paint(&painter, option, box.model()->index(3, 0));
  }
  EXPECT_EQ(dark_runs(item, 7).size(), 5u);
}

}  // namespace ComboBoxesTest
