// The batch image export rendering for real: one shared off-screen back end,
// each image rendered through its export job into the chosen folder, the
// overwrite question for a title met twice, and a failing image in the
// middle that keeps the files before it and makes none after it.

#include <gtest/gtest.h>

#include <filesystem>

#include <QImage>
#include <QMessageBox>

#include "base/core/Path.h"
#include "desktop/fileio/ExportImages.h"
#include "desktop/fileio/ExportOperations.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/support/MessageBoxAnswer.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

namespace export_images_canvas_test {

class ExportCanvas : public testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    main = std::make_unique<MainWindow>();
    ExportOperations::ImageExport images;
    images.run_dialog = [this](QWidget*, const EntityList& entities, bool,
                               const std::string&) -> VNResult<std::optional<ImageExportSpec>> {
      dialog_entities = entities.size();
      ImageExportSpec spec;
      spec.mime_type = "image/png";
      spec.show_company_logo = false;
      return std::optional<ImageExportSpec>(spec);
    };
    images.render_image_for_export = [](const std::shared_ptr<DataBundle>&, const ImageExportSpec&,
                                        const std::string&) -> VNErrorPtr { return nullptr; };
    ExportOperations::install_image_export(images);
    std::filesystem::create_directories(out().to_string());
  }
  void TearDown() override {
    ExportOperations::uninstall_all();
    main.reset();
  }
  Path out() const { return sandbox.home() / "out"; }
  std::vector<std::string> out_names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out().to_string()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::unique_ptr<MainWindow> main;
  size_t dialog_entities = 0;
};

TEST_F(ExportCanvas, SeveralImagesRenderIntoTheChosenFolder) {
  std::shared_ptr<DataBundle> a = library_bundle("alpha");
  std::shared_ptr<DataBundle> twin1 = library_bundle("twin1");
  std::shared_ptr<DataBundle> twin2 = library_bundle("twin2");
  ASSERT_FALSE(twin1->set_title("twin"));
  ASSERT_FALSE(twin2->set_title("twin"));
  ModalAnswerer answerer;
  answerer.then_directory(QString::fromStdString(out().to_string()));
  MessageBoxAnswer keep(QMessageBox::No);  // the second "twin" keeps the first
  ASSERT_TRUE(export_selected_images(main.get(), {a, twin1, twin2}).ok());
  EXPECT_EQ(answerer.answered(), 1);
  ASSERT_EQ(keep.boxes.size(), 1u);
  EXPECT_NE(keep.boxes[0].text.indexOf("twin.png"), -1);
  EXPECT_EQ(dialog_entities, 3u);
  EXPECT_EQ(out_names(), (std::vector<std::string>{"alpha.png", "twin.png"}));
  for (const std::string& name : out_names()) {
    QImage image(QString::fromStdString((out() / name).to_string()));
    EXPECT_EQ(image.size(), QSize(64, 48)) << name;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(ExportCanvas, AFailingImageInTheMiddleStopsTheBatch) {
  std::shared_ptr<DataBundle> first = library_bundle("first");
  std::shared_ptr<DataBundle> gone = library_bundle("gone");
  std::shared_ptr<DataBundle> last = library_bundle("last");
  std::filesystem::remove_all((library_root() / "gone").to_string());
  ModalAnswerer answerer;
  answerer.then_directory(QString::fromStdString(out().to_string()));
  VNResult<void> result = export_multiple_images(main.get(), {first, gone, last});
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.get_error()->get_full_message().find("multiple"), std::string::npos)
      << result.get_error()->get_full_message();
  EXPECT_EQ(out_names(), std::vector<std::string>{"first.png"});
}

}  // namespace export_images_canvas_test
