// The company-logo form and its page preview: the page and logo box the
// preview lays out and paints, snapping while dragging, the processing of
// real logo files (plain white background, transparent margins, grey, one
// pixel, no image, too large) and what applying stores and imports.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/prefs/WidgetCompanyLogo.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/widgets/BitmapQImage.h"
#include "desktop/widgets/LogoPlacement.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/JsonPrefs_Company.h"
#include "media/image/BitmapImage.h"
#include "media/image/VNError_ImageReader_CannotReadImage.h"

namespace CompanyLogoTest {

bool is_blue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

QRect blue_box(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (is_blue(image.pixel(x, y))) box = box.united(QRect(x, y, 1, 1));
  return box;
}

void send_mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

TEST(LogoPlacement, PageAndLogoBox) {
  struct Case {
    const char* what;
    QSize widget;
    float size;
    QSize image;  // null: no logo
    double h, v;
    double page_w, page_h;
    QPoint origin;
    QRect logo;
  };
  const Case cases[] = {
      // 0.09 of the page's area at 10 : 3, bottom right.
      {"no logo", {400, 300}, 0.3f, {}, 1, 1, 400, 225, {0, 37}, {236, 213, 164, 49}},
      {"no logo, top left", {400, 300}, 0.3f, {}, -1, -1, 400, 225, {0, 37}, {0, 37, 164, 49}},
      {"square logo, centred", {400, 300}, 0.5f, {100, 100}, 0, 0, 400, 225, {0, 37}, {125, 74, 150, 150}},
      // Height-bound: the width is rounded up, the height is not.
      {"wide widget", {500, 200}, 0.3f, {}, -1, 1, 356, 200, {72, 0}, {72, 157, 146, 43}},
      {"square widget", {300, 300}, 0.3f, {}, 1, -1, 300, 168.75, {0, 65}, {177, 65, 123, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogoPlacement preview(nullptr);
    preview.resize(c.widget);
    preview.show();
    preview.set_size(c.size);
    if (!c.image.isEmpty()) {
      QImage logo(c.image, QImage::Format_RGBA8888);
      logo.fill(Qt::red);
      preview.set_image(logo);
    }
    preview.set_position(c.h, c.v);
    EXPECT_DOUBLE_EQ(preview.page_width(), c.page_w);
    EXPECT_DOUBLE_EQ(preview.page_height(), c.page_h);
    EXPECT_EQ(preview.page_origin(), c.origin);
    EXPECT_EQ(preview.logo_rect(), c.logo);
    const QImage painted = preview.grab().toImage();
    if (c.image.isEmpty()) EXPECT_EQ(blue_box(painted), c.logo);
  }
}

TEST(LogoPlacement, PagePainting) {
  LogoPlacement preview(nullptr);
  preview.resize(400, 300);
  preview.show();
  preview.set_size(0.3f);
  preview.set_position(1, 1);
  QImage painted = preview.grab().toImage();
  // Checkerboard from the page's top left: rows starting at 0, 20, … are grey from x = 10.
  const QPoint o(0, 37);
  struct Probe {
    QPoint at;
    QRgb colour;
  };
  const QRgb grey = QColor(Qt::lightGray).rgb();
  const Probe probes[] = {{{5, 5}, qRgb(255, 255, 255)}, {{15, 5}, grey}, {{5, 15}, grey},
                          {{15, 15}, qRgb(255, 255, 255)}, {{35, 25}, grey}, {{0, 100}, qRgb(0, 0, 0)},
                          {{399, 100}, qRgb(0, 0, 0)}, {{200, 0}, qRgb(0, 0, 0)}, {{200, 224}, qRgb(0, 0, 0)}};
  for (const Probe& p : probes) EXPECT_EQ(painted.pixel(o + p.at), p.colour) << p.at.x() << "," << p.at.y();

  // Half opacity blends the blue box with the page.
  preview.set_opacity(0.5f);
  painted = preview.grab().toImage();
  const QRgb blended = painted.pixel(preview.logo_rect().center());
  EXPECT_GT(qBlue(blended), 200);
  EXPECT_GT(qRed(blended), 60);
  EXPECT_LT(qRed(blended), 200);
  // Disabled: the page only.
  preview.set_opacity(1.0f);
  preview.setEnabled(false);
  EXPECT_TRUE(blue_box(preview.grab().toImage()).isNull());
}

TEST(LogoPlacement, DraggingSnapsToNinePlaces) {
  struct Step {
    QEvent::Type type;
    QPoint pos;  // relative to the page
    Qt::MouseButton button;
    Qt::MouseButtons held;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::pair<double, double> position;
  };
  const QPoint far(-5000, -5000);
  const Case cases[] = {
      {"press at the top left", {{QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton}}, {-1, -1}},
      {"drag to the bottom right",
       {{QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton},
        {QEvent::MouseMove, {399, 224}, Qt::NoButton, Qt::LeftButton}},
       {1, 1}},
      {"drag to the middle of the left edge",
       {{QEvent::MouseButtonPress, {390, 10}, Qt::LeftButton, Qt::LeftButton},
        {QEvent::MouseMove, {20, 110}, Qt::NoButton, Qt::LeftButton}},
       {-1, 0}},
      {"release does nothing further",
       {{QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton},
        {QEvent::MouseButtonRelease, {399, 224}, Qt::LeftButton, Qt::NoButton},
        {QEvent::MouseMove, {399, 224}, Qt::NoButton, Qt::NoButton}},
       {-1, -1}},
      {"the right button does nothing",
       {{QEvent::MouseButtonPress, {0, 0}, Qt::RightButton, Qt::RightButton},
        {QEvent::MouseMove, {200, 110}, Qt::NoButton, Qt::RightButton}},
       {0.5, 0.5}},
      {"farther than a page width from all: the centre",
       {{QEvent::MouseButtonPress, far, Qt::LeftButton, Qt::LeftButton}}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogoPlacement preview(nullptr);
    preview.resize(400, 300);
    preview.show();
    preview.set_size(0.3f);
    preview.set_position(0.5, 0.5);  // a value no snap gives
    for (const Step& s : c.steps) send_mouse(&preview, s.type, s.pos + preview.page_origin(), s.button, s.held);
    EXPECT_EQ(preview.get_position(), c.position);
  }
}

TEST(LogoPlacement, BitmapToQImage) {
  auto made = BitmapImage::create(3, 2, PixelFormat::RGBA8);
  ASSERT_TRUE(made.ok());
  std::shared_ptr<BitmapImage> image = made.value();
  image->fill(0x11223344);
  image->fill_rect(2, 1, 3, 2, 0xAABBCCDD);
  const QImage q = bitmap_to_qimage(image);
  ASSERT_EQ(q.size(), QSize(3, 2));
  EXPECT_EQ(q.format(), QImage::Format_RGBA8888);
  EXPECT_EQ(q.pixel(0, 0), qRgba(0x11, 0x22, 0x33, 0x44));
  EXPECT_EQ(q.pixel(2, 1), qRgba(0xAA, 0xBB, 0xCC, 0xDD));
  // Rows wider than the pixels: only the pixels are copied.
  auto grey = BitmapImage::create(3, 2, PixelFormat::Grey8);
  ASSERT_TRUE(grey.ok());
  EXPECT_TRUE(bitmap_to_qimage(grey.value()).isNull());
  EXPECT_TRUE(bitmap_to_qimage(nullptr).isNull());
}

// The form on the application preferences of a private settings directory.
class LogoForm : public ::testing::Test, public ShellFixture {
 protected:
  // As start-up does: the stored groups are read before anything is written.
  void SetUp() override {
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    prefs->load();
  }
  Path file(const std::string& name) const { return sandbox.home() / name; }
  // A 40 x 40 logo: a red 20 x 20 square on plain white.
  Path white_logo() {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 30; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    return save(image, "logo.png", "PNG");
  }
  // A 14 x 14 logo: a red 12 x 12 square with one transparent pixel around it.
  Path margin_logo() {
    QImage image(14, 14, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 1; y < 13; ++y)
      for (int x = 1; x < 13; ++x) image.setPixel(x, y, qRgba(255, 0, 0, 255));
    return save(image, "margins.png", "PNG");
  }
  Path grey_logo() {
    QImage image(30, 20, QImage::Format_Grayscale8);
    image.fill(128);
    return save(image, "grey.jpg", "JPEG");
  }
  Path pixel_logo() {
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::red);
    return save(image, "pixel.png", "PNG");
  }
  Path no_image() {
    const Path path = file("notes.png");
    std::ofstream(path.to_string()) << "not a picture";
    return path;
  }
  Path huge_logo() {
    // A PNG header of 100000 x 100000 pixels.
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x01, 0x86, 0xa0, 0x00, 0x01, 0x86, 0xa0, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa8, 0x52, 0x0b, 0xc8, 0x00,
        0x00, 0x00, 0x08, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x48, 0x06,
        0x89, 0xd2, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const Path path = file("huge.png");
    std::ofstream(path.to_string(), std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
  }
  Path save(const QImage& image, const char* name, const char* format) {
    const Path path = file(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path.to_string()), format));
    return path;
  }
  // Chooses path through the load button's file dialog.
  void choose(WidgetCompanyLogo& form, const Path& path) {
    ModalAnswerer answerer;
    answerer.then_files({QString::fromStdString(path.to_string())}, &seen);
    QTest::mouseClick(form.load_button(), Qt::LeftButton);
    EXPECT_EQ(answerer.answered(), 1);
  }
  Path logo_folder() { return Path(sandbox.directories().get_settings_directory()) / "company-logos"; }
  static std::string bytes_of(const Path& path) {
    std::ifstream in(path.to_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void store(const CompanyLogoSettings& logo) { prefs->company_prefs().set_logo(logo); }

  SeenFileDialog seen;
};

TEST_F(LogoForm, FormAndTexts) {
  WidgetCompanyLogo form(nullptr);
  EXPECT_EQ(form.enable_box()->text(), "Enable logo");
  EXPECT_EQ(form.load_button()->text(), "Open logo image");
  EXPECT_EQ(form.findChild<QLabel*>("label_logoSize")->text(), "Size");
  EXPECT_EQ(form.findChild<QLabel*>("label_opacity")->text(), "Opacity");
  EXPECT_EQ(form.remove_background_box()->text(), "Automatic background removal");
  EXPECT_EQ(form.findChild<QLabel*>("label_borderSize")->text(), "Border size");
  EXPECT_EQ(form.findChild<QLabel*>("label_borderColor")->text(), "Border color");
  ASSERT_EQ(form.border_color_box()->count(), 2);
  EXPECT_EQ(form.border_color_box()->itemText(0), "White");
  EXPECT_EQ(form.border_color_box()->itemText(1), "Black");
  EXPECT_EQ(form.size_slider()->minimum(), 10);
  EXPECT_EQ(form.size_slider()->maximum(), 50);
  EXPECT_EQ(form.border_slider()->maximum(), 20);
}

TEST_F(LogoForm, LoadsTheSettingsAndFollowsTheEnableBox) {
  struct Case {
    const char* what;
    bool enabled;
    uint32_t colour;
    int colour_index;
  };
  const Case cases[] = {{"enabled, black", true, 255, 1},
                        {"disabled, white", false, 0xFFFFFFFF, 0},
                        {"a colour not offered", true, 0x00FF00FF, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompanyLogoSettings logo;
    logo.enabled = c.enabled;
    logo.alignH = -1;
    logo.alignV = 0;
    logo.size = 30;
    logo.opacity = 40.7f;
    logo.autoRemoveBackground = true;
    logo.autoBorderSize = 5;
    logo.borderColor = c.colour;
    store(logo);
    WidgetCompanyLogo form(nullptr);
    EXPECT_EQ(form.enable_box()->isChecked(), c.enabled);
    EXPECT_EQ(form.size_slider()->value(), 30);
    EXPECT_EQ(form.opacity_slider()->value(), 40);
    EXPECT_TRUE(form.remove_background_box()->isChecked());
    EXPECT_EQ(form.border_slider()->value(), 5);
    EXPECT_EQ(form.border_color_box()->currentIndex(), c.colour_index);
    EXPECT_EQ(form.preview()->get_position(), std::make_pair(-1.0, 0.0));
    for (QWidget* w : std::vector<QWidget*>{form.preview(), form.size_slider(), form.opacity_slider(),
                                            form.remove_background_box(), form.border_slider(),
                                            form.border_color_box()})
      EXPECT_EQ(w->isEnabled(), c.enabled);
    EXPECT_TRUE(form.load_button()->isEnabled());
    // Clicking the box switches them all.
    form.show();
    QTest::mouseClick(form.enable_box(), Qt::LeftButton, Qt::NoModifier, QPoint(6, form.enable_box()->height() / 2));
    EXPECT_EQ(form.size_slider()->isEnabled(), !c.enabled);
    EXPECT_EQ(form.preview()->isEnabled(), !c.enabled);
    EXPECT_TRUE(form.load_button()->isEnabled());
    // Applying stores the colour offered: white for one that is not.
    const VNErrorPtr applied = form.get_options();
    ASSERT_EQ(applied, nullptr) << applied->get_message();
    const CompanyLogoSettings stored = prefs->company_prefs().get_logo();
    EXPECT_EQ(stored.borderColor, c.colour_index == 1 ? 255u : 0xFFFFFFFFu);
    EXPECT_EQ(stored.enabled, !c.enabled);
  }
}

// Stored values at the sliders' starting positions reach the preview too.
TEST_F(LogoForm, TheStoredSizeAndOpacityReachThePreview) {
  CompanyLogoSettings logo;
  logo.enabled = true;
  logo.size = 10;
  logo.opacity = 0;
  store(logo);
  WidgetCompanyLogo form(nullptr);
  form.resize(800, 300);
  form.show();
  EXPECT_EQ(form.size_slider()->value(), 10);
  EXPECT_EQ(form.opacity_slider()->value(), 0);
  EXPECT_TRUE(blue_box(form.preview()->grab().toImage()).isNull());
  LogoPlacement expected(nullptr);
  expected.resize(form.preview()->size());
  expected.show();
  expected.set_size(0.1f);
  EXPECT_EQ(form.preview()->logo_rect().size(), expected.logo_rect().size());
}

TEST_F(LogoForm, SlidersDriveThePreview) {
  CompanyLogoSettings logo;
  logo.enabled = true;
  store(logo);
  WidgetCompanyLogo form(nullptr);
  form.resize(800, 300);
  form.show();
  form.size_slider()->setFocus();
  form.size_slider()->setValue(10);
  const QRect small = form.preview()->logo_rect();
  QTest::keyClick(form.size_slider(), Qt::Key_End);
  EXPECT_EQ(form.size_slider()->value(), 50);
  EXPECT_GT(form.preview()->logo_rect().width(), small.width() * 4);
  form.opacity_slider()->setValue(0);
  EXPECT_TRUE(blue_box(form.preview()->grab().toImage()).isNull());
  QTest::keyClick(form.opacity_slider(), Qt::Key_End);
  EXPECT_FALSE(blue_box(form.preview()->grab().toImage()).isNull());
}

TEST_F(LogoForm, Processing) {
  enum Logo { White, Margins, Grey, Pixel };
  struct Case {
    const char* what;
    Logo logo;
    bool remove;
    int border;
    int colour_index;
    QSize size;                  // of the shown image
    QPoint probe;                // a pixel of it
    QRgb probe_colour;           // its colour (with alpha)
  };
  const Case cases[] = {
      {"as loaded", White, false, 0, 0, {40, 40}, {0, 0}, qRgba(255, 255, 255, 255)},
      {"background removed", White, true, 0, 0, {40, 40}, {0, 0}, qRgba(255, 255, 255, 0)},
      {"background removed, logo kept", White, true, 0, 0, {40, 40}, {20, 20}, qRgba(255, 0, 0, 255)},
      // The outline in black right beside the square; the margin is wide enough.
      {"outlined in black", White, true, 3, 1, {40, 40}, {8, 20}, qRgba(0, 0, 0, 255)},
      {"outside the outline", White, true, 3, 1, {40, 40}, {5, 20}, qRgba(255, 255, 255, 0)},
      // Nothing transparent: the canvas grows for the outline around the whole picture.
      {"outlined without removal", White, false, 3, 1, {46, 46}, {0, 20}, qRgba(0, 0, 0, 255)},
      // One transparent pixel around the square, three more added for an outline of 4.
      {"margins too narrow", Margins, false, 4, 0, {20, 20}, {0, 10}, qRgba(255, 255, 255, 255)},
      {"margins, beyond the outline", Margins, false, 4, 0, {20, 20}, {0, 0}, qRgba(255, 255, 255, 0)},
      {"margins, the square", Margins, false, 4, 0, {20, 20}, {10, 10}, qRgba(255, 0, 0, 255)},
      {"grey", Grey, false, 0, 0, {30, 20}, {10, 10}, qRgba(128, 128, 128, 255)},
      {"grey, background removed", Grey, true, 0, 0, {30, 20}, {10, 10}, qRgba(128, 128, 128, 0)},
      {"one pixel removed", Pixel, true, 0, 0, {1, 1}, {0, 0}, qRgba(255, 0, 0, 0)},
      {"one pixel outlined", Pixel, false, 2, 1, {5, 5}, {0, 2}, qRgba(0, 0, 0, 255)},
      {"one pixel outlined, the pixel", Pixel, false, 2, 1, {5, 5}, {2, 2}, qRgba(255, 0, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    CompanyLogoSettings enabled;
    enabled.enabled = true;
    store(enabled);
    WidgetCompanyLogo form(nullptr);
    form.show();
    const Path path = c.logo == White ? white_logo() : c.logo == Margins ? margin_logo()
                                                     : c.logo == Grey    ? grey_logo()
                                                                         : pixel_logo();
    choose(form, path);
    form.border_color_box()->setCurrentIndex(c.colour_index);
    if (c.remove)
      QTest::mouseClick(form.remove_background_box(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(6, form.remove_background_box()->height() / 2));
    form.border_slider()->setValue(c.border);
    const QImage shown = form.preview()->get_image();
    EXPECT_TRUE(errors.empty());
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), c.size);
    const QRgb got = shown.pixel(c.probe);
    if (qAlpha(c.probe_colour) == 0) {
      EXPECT_EQ(qAlpha(got), 0);
    } else {
      EXPECT_NEAR(qRed(got), qRed(c.probe_colour), 4);
      EXPECT_NEAR(qGreen(got), qGreen(c.probe_colour), 4);
      EXPECT_NEAR(qBlue(got), qBlue(c.probe_colour), 4);
      EXPECT_EQ(qAlpha(got), qAlpha(c.probe_colour));
    }
    // Switching the options off again shows the logo as loaded.
    form.border_slider()->setValue(0);
    if (c.remove)
      QTest::mouseClick(form.remove_background_box(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(6, form.remove_background_box()->height() / 2));
    const QImage plain = form.preview()->get_image();
    EXPECT_EQ(qAlpha(plain.pixel(0, 0)), c.logo == Margins ? 0 : 255);
  }
}

TEST_F(LogoForm, TheFileDialog) {
  WidgetCompanyLogo form(nullptr);
  form.show();
  choose(form, white_logo());
  EXPECT_EQ(seen.title, "Open logo image");
  EXPECT_EQ(seen.file_mode, QFileDialog::ExistingFile);
  EXPECT_TRUE(seen.has_parent);
  ASSERT_FALSE(seen.filters.isEmpty());
  EXPECT_TRUE(seen.filters.join(";").contains("*.png"));
  EXPECT_TRUE(seen.filters.join(";").contains("*.jpg"));
  // Cancelling changes nothing.
  const QImage before = form.preview()->get_image();
  ModalAnswerer answerer;
  answerer.then_cancel_file_dialog();
  QTest::mouseClick(form.load_button(), Qt::LeftButton);
  EXPECT_EQ(form.preview()->get_image(), before);
}

// Files that are no logo: their error shown once; the preview and what
// applying imports stay as they were.
TEST_F(LogoForm, FilesThatAreNoLogo) {
  struct Case {
    const char* what;
    bool huge;
  };
  const Case cases[] = {{"no image", false}, {"beyond the readers' limit", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    std::filesystem::remove_all(logo_folder().to_string());
    store(CompanyLogoSettings());
    WidgetCompanyLogo form(nullptr);
    form.show();
    choose(form, white_logo());
    const QImage before = form.preview()->get_image();
    choose(form, c.huge ? huge_logo() : no_image());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(form.preview()->get_image(), before);
    // The logo read before is still the one applying imports.
    ASSERT_EQ(form.get_options(), nullptr);
    EXPECT_EQ(prefs->company_prefs().get_logo().filename.to_string(), "logo.png");
    EXPECT_FALSE(std::filesystem::exists((logo_folder() / (c.huge ? "huge.png" : "notes.png")).to_string()));
  }
  // The bad file alone: nothing is imported.
  errors.clear();
  store(CompanyLogoSettings());
  std::filesystem::remove_all(logo_folder().to_string());
  WidgetCompanyLogo form(nullptr);
  form.show();
  choose(form, no_image());
  EXPECT_EQ(errors.size(), 1u);
  ASSERT_EQ(form.get_options(), nullptr);
  EXPECT_TRUE(prefs->company_prefs().get_logo().filename.empty());
  EXPECT_FALSE(std::filesystem::exists(logo_folder().to_string()));
}

TEST_F(LogoForm, ApplyStoresAndImports) {
  CompanyLogoSettings logo;
  logo.enabled = true;
  logo.filename = Path("earlier.png");
  store(logo);
  {
    // Without a new file the name stays and nothing is copied.
    WidgetCompanyLogo form(nullptr);
    form.show();
    form.size_slider()->setValue(42);
    ASSERT_EQ(form.get_options(), nullptr);
    EXPECT_EQ(prefs->company_prefs().get_logo().filename.to_string(), "earlier.png");
    EXPECT_EQ(prefs->company_prefs().get_logo().size, 42);
    EXPECT_FALSE(std::filesystem::exists(logo_folder().to_string()));
  }
  {
    WidgetCompanyLogo form(nullptr);
    form.resize(800, 300);
    form.show();
    const Path source = white_logo();
    choose(form, source);
    QTest::mouseClick(form.remove_background_box(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, form.remove_background_box()->height() / 2));
    form.border_slider()->setValue(4);
    form.border_color_box()->setCurrentIndex(1);
    form.opacity_slider()->setValue(55);
    // Dragged to the top left.
    LogoPlacement* preview = form.preview();
    send_mouse(preview, QEvent::MouseButtonPress, preview->page_origin(), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(form.get_options(), nullptr);
    const CompanyLogoSettings stored = prefs->company_prefs().get_logo();
    EXPECT_TRUE(stored.enabled);
    EXPECT_EQ(stored.filename.to_string(), "logo.png");
    EXPECT_EQ(stored.alignH, -1);
    EXPECT_EQ(stored.alignV, -1);
    EXPECT_EQ(stored.size, 42);
    EXPECT_EQ(stored.opacity, 55);
    EXPECT_TRUE(stored.autoRemoveBackground);
    EXPECT_EQ(stored.autoBorderSize, 4);
    EXPECT_EQ(stored.borderColor, 255u);
    // The file itself, byte for byte.
    EXPECT_EQ(bytes_of(logo_folder() / "logo.png"), bytes_of(source));
    // And the company preferences on disk.
    JsonPrefs_Company reread;
    (void)reread.load();
    EXPECT_EQ(reread.get_logo().filename.to_string(), "logo.png");
    EXPECT_EQ(reread.get_logo().autoBorderSize, 4);
  }
}

TEST_F(LogoForm, AnImportThatFailsStoresNothing) {
  CompanyLogoSettings logo;
  logo.filename = Path("earlier.png");
  store(logo);
  // A regular file where the logo folder belongs.
  std::filesystem::create_directories(sandbox.directories().get_settings_directory());
  std::ofstream(logo_folder().to_string()) << "x";
  WidgetCompanyLogo form(nullptr);
  form.show();
  choose(form, white_logo());
  form.enable_box()->setChecked(true);
  EXPECT_NE(form.get_options(), nullptr);
  const CompanyLogoSettings stored = prefs->company_prefs().get_logo();
  EXPECT_EQ(stored.filename.to_string(), "earlier.png");
  EXPECT_FALSE(stored.enabled);
}

}  // namespace CompanyLogoTest
