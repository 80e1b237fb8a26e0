#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "LibraryFixture.h"
#include "base/core/DateTime.h"
#include "base/platform/Environment_Qt.h"
#include "desktop/library/DialogAboutImage.h"
#include "desktop/support/ModalAnswerer.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/document/VNMFile.h"
#include "editcore/support/SyntheticCamera.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/AppPreferences.h"
#include "library/storage/DataBundle.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "media/support/TestImages.h"

namespace DialogAboutImageTest {

// The GPS block of a photo: latitude 48°51'29.6"N, and the longitude 2°17'40.2"E when asked.
Bytes gps_block(bool with_longitude) {
  TiffBlock block;
  block.ascii(TiffBlock::Ifd0, 0x010f, "Vindral");
  block.ascii(TiffBlock::GpsDir, 1, "N").rationals(TiffBlock::GpsDir, 2, {{48, 1}, {51, 1}, {296, 10}});
  if (with_longitude)
    block.ascii(TiffBlock::GpsDir, 3, "E").rationals(TiffBlock::GpsDir, 4, {{2, 1}, {17, 1}, {402, 10}});
  return block.build();
}

struct Launch {
  std::string program;
  std::vector<std::string> arguments;
};

class DialogAboutImageFixture : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    previous_env = Environment::get_instance();
    env = std::make_shared<Environment_Qt>();
    env->set_launcher([this](const std::string& p, const std::vector<std::string>& a) {
      launches.push_back({p, a});
      return true;
    });
    Environment::set_instance(env);
  }
  void TearDown() override {
    Environment::set_instance(previous_env);
    LibraryFixture::TearDown();
  }

  void aim(CreateDataBundleLogic& logic, const std::string& name) {
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (root / name).to_string();
  }

 public:
  // A photo of 32 x 24 pixels taken on 5 March 2021 at 14:07:09, with the EXIF block when given.
  std::shared_ptr<DataBundle> photo(const std::string& name, const Bytes& exif_block) {
    const Path plain = dir.path() / (name + "-plain.jpg");
    const Path file = dir.path() / (name + ".jpg");
    const Bytes jpeg = make_test_jpeg(32, 24, 3);
    std::ofstream(plain.to_string(), std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                              static_cast<std::streamsize>(jpeg.size()));
    Exif exif;
    if (!exif_block.empty()) EXPECT_TRUE(exif.parse(exif_block).ok());
    EXPECT_TRUE(exif.embed_into_jpeg_file(plain, file).ok());
    DateTime taken(5, 3, 2021);
    taken.set_time(14, 7, 9);
    CreateDataBundleLogic logic;
    aim(logic, name);
    auto made = logic.import_image_file(file.to_string(), "Photo " + name, std::nullopt, taken);
    EXPECT_TRUE(made.ok()) << name;
    return made.ok() ? made.value() : nullptr;
  }
  std::shared_ptr<DataBundle> camera_image() {
    auto spec = SyntheticCamera::spec(64, 48);
    spec->camera.name = "Bench cam";
    auto camera = std::make_shared<BkgImage_Camera>();
    EXPECT_TRUE(camera->set_camera_spec(spec));
    CreateDataBundleLogic logic;
    aim(logic, "live");
    auto made = logic.import_bkgImage("Live", std::nullopt, camera);
    EXPECT_TRUE(made.ok());
    return made.ok() ? made.value() : nullptr;
  }
  std::shared_ptr<DataBundle> canvas() {
    CreateDataBundleLogic logic;
    aim(logic, "canvas");
    auto made = logic.create_canvas("Canvas");
    EXPECT_TRUE(made.ok());
    return made.ok() ? made.value() : nullptr;
  }


 protected:
  template <class W>
  static W* child(QWidget* dialog, const char* name) {
    return dialog->findChild<W*>(name);
  }
  static QString label(QWidget* dialog, const char* name) { return child<QLabel>(dialog, name)->text(); }

  std::shared_ptr<Environment> previous_env;
  std::shared_ptr<Environment_Qt> env;
  std::vector<Launch> launches;
  SyntheticCamera synthetic;
};

// What one kind of image shows.
struct RowsCase {
  const char* name;
  std::function<std::shared_ptr<DataBundle>(DialogAboutImageFixture&)> make;
  QString title;
  QString resolution_title;  // empty: the resolution row is hidden
  QString resolution;
  QString gps;
  bool gps_enabled;
};

TEST_F(DialogAboutImageFixture, ShowsTheRowsOfEachKindOfImage) {
  const std::vector<RowsCase> cases = {
      {"photo with GPS", [](DialogAboutImageFixture& f) { return f.photo("gps", gps_block(true)); }, "Photo gps",
       "Original Image Resolution", "32x24", "48°51'29.6\"N 2°17'40.2\"E", true},
      {"latitude without longitude", [](DialogAboutImageFixture& f) { return f.photo("lat", gps_block(false)); },
       "Photo lat", "Original Image Resolution", "32x24", "no GPS coordinates", false},
      {"photo without EXIF", [](DialogAboutImageFixture& f) { return f.photo("plain", {}); }, "Photo plain",
       "Original Image Resolution", "32x24", "no GPS coordinates", false},
      {"live camera", [](DialogAboutImageFixture& f) { return f.camera_image(); }, "Live", "Camera Configuration",
       "'Bench cam' at 64x48", "no GPS coordinates", false},
      {"blank canvas", [](DialogAboutImageFixture& f) { return f.canvas(); }, "Canvas", "", "", "no GPS coordinates",
       false},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<DataBundle> bundle = c.make(*this);
    ASSERT_TRUE(bundle);
    std::unique_ptr<DialogAboutImage> dialog = DialogAboutImage::create(bundle, nullptr);
    ASSERT_TRUE(dialog);
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), "Image Information");
    EXPECT_EQ(label(dialog.get(), "label_imageName_title"), "Image Name");
    EXPECT_EQ(label(dialog.get(), "label_imageName"), c.title);
    EXPECT_EQ(label(dialog.get(), "label_captureDate_title"), "Capture Date");
    EXPECT_FALSE(label(dialog.get(), "label_captureDate").isEmpty());
    EXPECT_EQ(child<QLabel>(dialog.get(), "label_originalResolution")->isVisible(), !c.resolution_title.isEmpty());
    if (!c.resolution_title.isEmpty()) {
      EXPECT_EQ(label(dialog.get(), "label_originalResolution_title"), c.resolution_title);
      EXPECT_EQ(label(dialog.get(), "label_originalResolution"), c.resolution);
    }
    EXPECT_EQ(label(dialog.get(), "label_GPS_title"), "GPS Coordinates");
    EXPECT_EQ(label(dialog.get(), "label_GPS"), c.gps);
    EXPECT_EQ(child<QLabel>(dialog.get(), "label_GPS")->isEnabled(), c.gps_enabled);
    EXPECT_EQ(child<QPushButton>(dialog.get(), "pushButton_GPS_map")->isEnabled(), c.gps_enabled);
  }
}

TEST_F(DialogAboutImageFixture, ShowsTheStoredCaptureDate) {
  auto bundle = photo("dated", {});
  ASSERT_TRUE(bundle);
  auto dialog = DialogAboutImage::create(bundle, nullptr);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(label(dialog.get(), "label_captureDate"), "05-Mar-2021 14:07");
}

TEST_F(DialogAboutImageFixture, MapButtonOpensTheProvidersPageThroughTheDesktopOpener) {
  auto bundle = photo("gps", gps_block(true));
  ASSERT_TRUE(bundle);
  auto dialog = DialogAboutImage::create(bundle, nullptr);
  ASSERT_TRUE(dialog);
  Exif expected;
  ASSERT_TRUE(expected.parse(gps_block(true)).ok());
  const std::string link = AppPreferences::make_map_link(expected.get_header_if_any()->get_gps_position());
  ASSERT_FALSE(link.empty());

  ModalAnswerer answerer;
  answerer.then([](QWidget* d) {
    QTest::mouseClick(d->findChild<QPushButton*>("pushButton_GPS_map"), Qt::LeftButton);
    QTest::mouseClick(d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Close), Qt::LeftButton);
  });
  EXPECT_EQ(dialog->exec(), 0);
  ASSERT_EQ(launches.size(), 1u);
  ASSERT_EQ(launches[0].arguments.size(), 1u);
  EXPECT_EQ(launches[0].arguments[0], QUrl(QString::fromStdString(link)).toString(QUrl::FullyEncoded).toStdString());
  EXPECT_EQ(launches[0].arguments[0].rfind("https://", 0), 0u);
}

TEST_F(DialogAboutImageFixture, EscapeAndTheCloseButtonEndWithZero) {
  auto bundle = canvas();
  ASSERT_TRUE(bundle);
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "close button");
    auto dialog = DialogAboutImage::create(bundle, nullptr);
    ASSERT_TRUE(dialog);
    ModalAnswerer answerer;
    answerer.then([escape](QWidget* d) {
      if (escape) return press_key(d, Qt::Key_Escape);
      d->close();
    });
    EXPECT_EQ(dialog->exec(), 0);
    EXPECT_EQ(answerer.answered(), 1);
  }
}

// An image whose annotation or background does not read gives one error box and no dialog.
struct BrokenCase {
  const char* name;
  std::function<void(DataBundle& bundle)> spoil;
};

TEST_F(DialogAboutImageFixture, AnUnreadableImageShowsTheErrorAndGivesNoDialog) {
  const std::vector<BrokenCase> cases = {
      {"annotation that is no JSON",
       [](DataBundle& bundle) {
         std::ofstream(bundle.get_annotation_file_path(), std::ios::trunc) << "{ not json";
         EXPECT_TRUE(bundle.reload());
       }},
      {"background of an unknown class",
       [](DataBundle& bundle) {
         EXPECT_TRUE(bundle.update_vnm_file(
             [](VNMFile& file) { file.document()["background"] = {{"class", "no-such-background"}}; }));
       }},
  };
  int made = 0;
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "broken" + std::to_string(made++);
    std::shared_ptr<DataBundle> bundle = photo(name, {});
    ASSERT_TRUE(bundle);
    c.spoil(*bundle);
    std::vector<QMessageBox::Icon> boxes;
    ModalAnswerer answerer;
    for (int i = 0; i < 3; ++i)
      answerer.then([&boxes](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) boxes.push_back(box->icon());
        press_key(w, Qt::Key_Escape);
      });
    EXPECT_FALSE(DialogAboutImage::create(bundle, nullptr));
    EXPECT_EQ(boxes, std::vector<QMessageBox::Icon>{QMessageBox::Critical});
  }
}

}  // namespace DialogAboutImageTest
