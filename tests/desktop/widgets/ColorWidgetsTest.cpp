// The colour pads painted into images and measured pixel by pixel, the
// popup's placement as a table of anchors and screens, real popups on the
// offscreen screen answered with the mouse and through Qt's own colour
// dialog, and the style row's extra entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "desktop/support/ShellFixture.h"
#include "desktop/widgets/ColorPad.h"
#include "desktop/widgets/ColorSelectionPopup.h"
#include "desktop/widgets/ColorStyleWidget.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/style/ColorPalette.h"
#include "library/prefs/AppPreferences.h"
#include "support/QtSpin.h"

namespace ColorWidgetsTest {

QImage paint(ColorPad& pad, QSize size) {
  pad.resize(size);
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  pad.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(ColorPad, PaintsFillAndOutlinePerColourAndMode) {
  const QRgb kBlack = qRgb(0, 0, 0);
  struct Case {
    const char* name;
    ElementColor color;
    int outline_mode;
    bool enabled;
    std::optional<QRgb> fill;  // none: not filled
    QRgb outline;
  };
  const Case cases[] = {
      {"opaque red, black outline", ElementColor::from_argb(255, 200, 0, 0), 1, true, qRgb(200, 0, 0), kBlack},
      {"half transparent is filled opaque", ElementColor::from_argb(128, 0, 0, 200), 1, true, qRgb(0, 0, 200), kBlack},
      {"alpha 0: an empty dark grey frame", ElementColor::from_argb(0, 200, 0, 0), 1, true, std::nullopt,
       QColor(Qt::darkGray).rgb()},
      {"disabled is grey whatever the colour", ElementColor::from_argb(255, 200, 0, 0), 1, false,
       qRgb(220, 220, 220), qRgb(150, 150, 150)},
      {"contrast of a light colour is black", ElementColor::from_argb(255, 250, 250, 250), 0, true,
       qRgb(250, 250, 250), kBlack},
      {"contrast of a dark colour is light grey", ElementColor::from_argb(255, 20, 20, 60), 0, true,
       qRgb(20, 20, 60), qRgb(224, 224, 224)},
      {"channels adding up to 480 count as light", ElementColor::from_argb(255, 160, 160, 160), 0, true,
       qRgb(160, 160, 160), kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorPad pad;
    pad.outline_mode = c.outline_mode;
    pad.set_color(c.color);
    pad.setEnabled(c.enabled);
    const QImage image = paint(pad, QSize(30, 20));
    // The outline runs along the widget's edges, the fill inside.
    EXPECT_EQ(image.pixel(0, 10), c.outline);
    EXPECT_EQ(image.pixel(29, 10), c.outline);
    EXPECT_EQ(image.pixel(15, 19), c.outline);
    if (c.fill)
      EXPECT_EQ(image.pixel(15, 10), *c.fill);
    else
      EXPECT_EQ(qAlpha(image.pixel(15, 10)), 0);
  }
}

TEST(ColorPad, FrameFollowsMarginsAndTheSquareFlag) {
  struct Case {
    const char* name;
    QSize size;
    int h_margin, v_margin;
    bool square;
    int left, right, top, bottom;  // painted outline, inclusive pixels
  };
  const Case cases[] = {
      {"square in a wide pad", {40, 24}, 0, 0, true, 8, 31, 0, 23},
      {"square in a tall pad", {24, 40}, 0, 0, true, 0, 23, 8, 31},
      {"margins", {40, 24}, 3, 2, false, 3, 36, 2, 21},
      {"not square", {40, 24}, 0, 0, false, 0, 39, 0, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorPad pad;
    pad.outline_mode = 1;
    pad.square = c.square;
    pad.horizontal_margin = c.h_margin;
    pad.vertical_margin = c.v_margin;
    pad.set_color(ElementColor::from_argb(255, 255, 255, 0));
    const QImage image = paint(pad, c.size);
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) != 0) {
          if (left < 0 || x < left) left = x;
          right = std::max(right, x);
          if (top < 0 || y < top) top = y;
          bottom = std::max(bottom, y);
        }
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(bottom, c.bottom);
  }
  ColorPad pad;
  pad.horizontal_margin = 2;
  pad.vertical_margin = 5;
  EXPECT_EQ(pad.sizeHint(), QSize(28, 34));
  EXPECT_EQ(pad.heightForWidth(30), 36);
}

TEST(ColorPopupPlacement, StaysOnItsScreen) {
  const QRect kScreen(0, 0, 1920, 1080);
  struct Case {
    const char* name;
    QPoint point;
    int colours, extra;
    std::optional<QRect> screen;
    QRect expected;
  };
  const Case cases[] = {
      {"centred below the anchor", {960, 100}, 48, 40, kScreen, {760, 100, 400, 340}},
      {"near the left edge", {100, 100}, 48, 0, kScreen, {0, 100, 400, 300}},
      {"near the right edge", {1819, 100}, 48, 0, kScreen, {1519, 100, 400, 300}},
      {"taller than the space below", {960, 1000}, 48, 40, kScreen, {760, 739, 400, 340}},
      {"an incomplete row is not counted", {960, 100}, 50, 0, kScreen, {760, 100, 400, 300}},
      {"a second screen to the right", {1950, 50}, 16, 0, QRect(1920, 0, 1280, 1024), {1920, 50, 400, 100}},
      {"no screen at all", {50, 99990}, 48, 0, std::nullopt, {0, 99698, 400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColorSelectionPopup::place(c.point, c.colours, c.extra, c.screen), c.expected);
  }
}

class ColorPopup : public testing::Test, public ShellFixture {
 protected:
  CorePrefs_DrawingTools& tools() { return get_drawing_tools_prefs(); }
  // A popup built and shown at the screen's middle.
  ColorSelectionPopup* open(const std::function<void(ColorSelectionPopup&)>& prepare = nullptr) {
    auto* popup = new ColorSelectionPopup(nullptr);
    if (prepare) prepare(*popup);
    QObject::connect(popup, &ColorSelectionPopup::onColorSelected, [this](ElementColor c) { colours.push_back(c); });
    QObject::connect(popup, &ColorSelectionPopup::onExtraSelected, [this](uint32_t id) { extras.push_back(id); });
    popup->popup_at(&anchor, QPoint(300, 100));
    popup->show();
    return popup;
  }
  QWidget anchor;
  std::vector<ElementColor> colours;
  std::vector<uint32_t> extras;
};

TEST_F(ColorPopup, SizesFollowThePaletteAndTheExtraRows) {
  struct Case {
    const char* name;
    std::string palette_id;
    int custom_columns, custom_rows;  // of the custom palette
    int extra_count;
    bool custom_button;
    int colours, pads;
  };
  const Case cases[] = {
      {"the standard palette", "standard", 8, 2, 0, true, 48, 48},
      {"an unknown id shows the standard palette", "no-such-palette", 8, 2, 0, true, 48, 48},
      {"a custom palette of 12 colours shows one row", "custom", 6, 2, 0, true, 12, 8},
      {"one extra entry", "standard", 8, 2, 1, true, 48, 48},
      {"three extras still take one row", "standard", 8, 2, 3, true, 48, 48},
      {"no custom colour and no extras", "standard", 8, 2, 0, false, 48, 48},
  };
  int one_extra_row = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools().selected_palette_id = c.palette_id;
    tools().get_palette("custom").resize(c.custom_columns, c.custom_rows);
    QPointer<ColorSelectionPopup> popup = open([&](ColorSelectionPopup& p) {
      p.offer_custom_color = c.custom_button;
      for (int i = 0; i < c.extra_count; ++i) p.add_extra(QString("extra %1").arg(i), 1u << i);
    });
    EXPECT_EQ(popup->get_colour_count(), c.colours);
    EXPECT_EQ(static_cast<int>(popup->findChildren<ColorPad*>().size()), c.pads);
    EXPECT_EQ(popup->findChild<QPushButton*>("custom-color") != nullptr, c.custom_button);
    EXPECT_EQ(popup->geometry().height(), c.pads / 8 * ColorSelectionPopup::kRowHeight + popup->get_extra_height());
    EXPECT_EQ(popup->geometry().width(), ColorSelectionPopup::kWidth);
    if (!c.custom_button) EXPECT_EQ(popup->get_extra_height(), 0);
    if (c.extra_count > 0 && c.custom_button) {
      if (one_extra_row < 0) one_extra_row = popup->get_extra_height();
      EXPECT_EQ(popup->get_extra_height(), one_extra_row);
    }
    popup->close();
    QApplication::processEvents();
  }
  tools().selected_palette_id = "standard";
}

TEST_F(ColorPopup, PadExtraAndCustomColourAreChosenAsTheUserDoes) {
  const ColorPalette& palette = tools().get_palette("standard");
  struct Case {
    const char* name;
    std::function<void(ColorSelectionPopup&)> choose;
    std::vector<ElementColor> colours;
    std::vector<uint32_t> extras;
  };
  const Case cases[] = {
      {"a pad", [](ColorSelectionPopup& p) { QTest::mouseClick(p.findChildren<ColorPad*>().at(9), Qt::LeftButton); },
       {palette.get_color(9)}, {}},
      {"an extra entry",
       [](ColorSelectionPopup& p) {
         for (QPushButton* b : p.findChildren<QPushButton*>())
           if (b->text() == "Automatic") QTest::mouseClick(b, Qt::LeftButton);
       },
       {}, {ColorSelectionPopup::kExtraAutomatic}},
      {"a custom colour in Qt's own dialog",
       [](ColorSelectionPopup& p) {
         QTimer::singleShot(0, [] {
           auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
           ASSERT_TRUE(dialog);
           EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
           EXPECT_EQ(dialog->currentColor(), QColor(10, 20, 30));  // the current colour, opaque
           dialog->setCurrentColor(QColor(1, 2, 3));
           dialog->accept();
         });
         QTest::mouseClick(p.findChild<QPushButton*>("custom-color"), Qt::LeftButton);
       },
       {ElementColor::from_argb(255, 1, 2, 3)}, {}},
      {"a cancelled custom colour",
       [](ColorSelectionPopup& p) {
         QTimer::singleShot(0, [] {
           if (QWidget* dialog = QApplication::activeModalWidget()) QTest::keyClick(dialog, Qt::Key_Escape);
         });
         QTest::mouseClick(p.findChild<QPushButton*>("custom-color"), Qt::LeftButton);
       },
       {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    colours.clear();
    extras.clear();
    QPointer<ColorSelectionPopup> popup = open([](ColorSelectionPopup& p) {
      p.set_current_color(ElementColor::from_argb(100, 10, 20, 30));
      p.add_extra("Transparent", ColorSelectionPopup::kExtraTransparent);
      p.add_extra("Automatic", ColorSelectionPopup::kExtraAutomatic);
    });
    c.choose(*popup);
    ASSERT_TRUE(spin_until([&] {
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return popup.isNull();
    }));  // one choice, then the popup is gone
    ASSERT_EQ(colours.size(), c.colours.size());
    for (size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(colours[i], c.colours[i]);
    EXPECT_EQ(extras, c.extras);
  }
}

TEST_F(ColorPopup, TheStyleRowOffersItsExtrasAndShowsTheLastChoice) {
  const ElementColor kStart = ElementColor::from_argb(255, 9, 9, 9);
  struct Case {
    const char* name;
    uint32_t mask;
    QStringList offered;
    const char* pick;  // an extra's text, or null for the first pad
    QString label;
    ElementColor pad;
  };
  const Case cases[] = {
      {"Automatic keeps the colour", 2 | 4, {"Automatic", "Master color"}, "Automatic", "Automatic", kStart},
      {"Transparent empties the pad", 1 | 2 | 4, {"Transparent", "Automatic", "Master color"}, "Transparent",
       "Transparent", ElementColor::from_argb(0, 0, 0, 0)},
      {"a pad clears the label", 1, {"Transparent"}, nullptr, "",
       tools().get_palette("standard").get_color(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorStyleWidget row;
    row.extras = c.mask;
    row.set_color(kStart);
    row.show_extra(ColorSelectionPopup::kExtraMasterColor);  // a label left from before
    row.show();
    std::vector<uint32_t> chosen_extras;
    QObject::connect(&row, &ColorStyleWidget::onExtraSelected, [&](uint32_t id) { chosen_extras.push_back(id); });
    QTest::mouseClick(row.pad(), Qt::LeftButton);
    QPointer<ColorSelectionPopup> popup = row.popup();
    ASSERT_TRUE(popup);
    QStringList offered;
    for (QPushButton* b : popup->findChildren<QPushButton*>())
      if (b->objectName() != "custom-color") offered << b->text();
    EXPECT_EQ(offered, c.offered);
    if (c.pick) {
      for (QPushButton* b : popup->findChildren<QPushButton*>())
        if (b->text() == c.pick) QTest::mouseClick(b, Qt::LeftButton);
      EXPECT_EQ(chosen_extras.size(), 1u);
    } else {
      QTest::mouseClick(popup->findChildren<ColorPad*>().front(), Qt::LeftButton);
    }
    ASSERT_TRUE(spin_until([&] {
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return popup.isNull();
    }));
    EXPECT_EQ(row.label()->text(), c.label);
    EXPECT_EQ(row.pad()->get_color(), c.pad);
  }
}

TEST_F(ColorPopup, ARowClosedWhileItsPopupIsOpenTakesThePopupAlong) {
  QPointer<ColorSelectionPopup> popup;
  {
    ColorStyleWidget row;
    row.show();
    QTest::mouseClick(row.pad(), Qt::LeftButton);
    popup = row.popup();
    ASSERT_TRUE(popup);
  }
  ASSERT_TRUE(spin_until([&] {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return popup.isNull();
  }));
}

}  // namespace ColorWidgetsTest
