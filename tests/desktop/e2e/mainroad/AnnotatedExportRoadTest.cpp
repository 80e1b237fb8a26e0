// The annotated image export of a photo larger than 2048 pixels (drawn
// without supersampling, so only the window its line covers goes through
// GL), on the real program in this process: a right-click on the photo in
// the library dock, Export › "Image (JPEG/PNG)…", JPEG, OK, a file name.
// The file is read with ImageMagick: the photo's size, the line drawn over
// the photo, the photo itself away from the line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "base/core/Path.h"
#include "desktop/export/DialogImageExport.h"
#include "desktop/exportoptions/ImageExportOptionsWidget.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/support/ModalAnswerer.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/support/TaggedPhotos.h"
#include "media/support/TestImages.h"
#include "support/ShellCommand.h"
#include "LibraryRoad.h"
#include "RoadSteps.h"

namespace annotated_export_road_test {

using road_steps::visible_top_level;
using road_steps::wait_for;

constexpr int kWidth = 2400;
constexpr int kHeight = 1800;

// The red, green and blue of the picture's pixel (x, y), read with ImageMagick; empty when it cannot be read.
std::vector<int> rgb_at(const std::string& file, int x, int y) {
  const auto [status, text] = run_shell_command("convert '" + file + "' -crop 1x1+" + std::to_string(x) + "+" +
                                                std::to_string(y) + " -depth 8 -format '%[fx:int(255*r)] " +
                                                "%[fx:int(255*g)] %[fx:int(255*b)]' info: 2>&1");
  if (status != 0) return {};
  std::istringstream in(text);
  std::vector<int> rgb(3, -1);
  in >> rgb[0] >> rgb[1] >> rgb[2];
  return in ? rgb : std::vector<int>{};
}

// The largest difference of a channel; 255 when either is missing.
int distance(const std::vector<int>& a, const std::vector<int>& b) {
  if (a.size() != 3 || b.size() != 3) return 255;
  int largest = 0;
  for (int k = 0; k < 3; ++k) largest = std::max(largest, std::abs(a[k] - b[k]));
  return largest;
}

class AnnotatedExportRoad : public road_steps::LibraryRoad {
 protected:
  void SetUp() override {
    LibraryRoad::SetUp();
    if (HasFatalFailure()) return;
    out_ = Path(root_.filePath("out").toStdString());
    QDir().mkpath(QString::fromStdString(out_.to_string()));
    make_folder(library_ / "site", "Site");
  }

  void fail(const std::string& why) {
    if (problem_.empty()) problem_ = why;
  }

  // "Wall": the photo with an open polyline across its middle, from image
  // units (-200, 0) to (200, 0) (the photo spans -512 to 512).
  bool make_photo() {
    auto site = ProjectFolder::open(library_ / "site", false);
    if (!site.ok()) return false;
    auto polyline = std::make_shared<GRoundedPolyline>();
    polyline->add_corners({{GPoint(-200, 0), 0, true}, {GPoint(200, 0), 0, true}}, false);
    return import_tagged_photo(out_ / "wall-source.jpg", site.value(), "Wall", make_test_jpeg(kWidth, kHeight, 3),
                               {polyline}, nullptr) != nullptr;
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    if (!make_photo()) return fail("the fixture photo was not made");
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::wait_for_folder_row(dock, "Site")) return fail("the dock does not list the folder");
    QTreeView* tree = dock->treeView_folders;
    const QModelIndex site = dock->folder_model()->index(road_steps::row_named(*dock->folder_model(), "Site"), 0);
    tree->scrollTo(site);
    if (!wait_for([&] { return !tree->visualRect(site).isEmpty(); }, 10000)) return fail("the folder row is not shown");
    // Chosen first, then opened, as a user does.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(site).center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(site).center());
    if (!wait_for([&] { return road_steps::row_named(*dock->image_model(), "Wall") >= 0; }, 30000))
      return fail("the folder's photo is not listed");

    std::string options_problem;
    ModalAnswerer answerer;
    road_steps::answer_image_export_with_jpeg(answerer, &options_problem);
    answerer.then_save_name(QString::fromStdString((out_ / "wall.jpg").to_string()));
    const int row = road_steps::row_named(*dock->image_model(), "Wall");
    const std::string chosen = road_steps::export_through_context_menu_at(
        dock->listView_images, dock->image_model()->index(row, 0), "Image (JPEG/PNG)…");
    if (!chosen.empty()) return fail(chosen);
    if (!wait_for([&] { return answerer.pending() == 0; }, 30000)) fail("the image's save dialog did not show");
    if (!wait_for([&] { return QFile::exists(QString::fromStdString((out_ / "wall.jpg").to_string())); }, 60000))
      fail("no image was written");
    if (!options_problem.empty()) fail(options_problem);
    if (QMessageBox* box = visible_top_level<QMessageBox>()) {
      fail("a message came: " + box->text().toStdString());
      box->reject();
    }
    finished_ = true;
    road_steps::close_soon(main);
  }

  Path out_;
  std::string problem_;
  bool finished_ = false;
};

TEST_F(AnnotatedExportRoad, APhotoLargerThan2048PixelsIsExportedWithItsLineOverThePhoto) {
  const int status = road_steps::run_program_with([this] {
    script();
    if (!finished_) QApplication::exit(3);
  });
  EXPECT_EQ(problem_, "");
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  if (!finished_) return;
  const std::string exported = (out_ / "wall.jpg").to_string();
  const std::string source = (out_ / "wall-source.jpg").to_string();
  EXPECT_EQ(run_shell_command("identify -format '%m %w %h' '" + exported + "'").second, "JPEG 2400 1800");
  // On the line, half way along it (the view's middle): the line, not the photo.
  EXPECT_GT(distance(rgb_at(exported, kWidth / 2, kHeight / 2), rgb_at(source, kWidth / 2, kHeight / 2)), 40);
  // Away from it, above, below and at the corners: the photo, encoded again.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {kWidth / 2, kHeight / 4}, {kWidth / 2, 3 * kHeight / 4}, {20, 20}, {kWidth - 20, kHeight - 20}})
    EXPECT_LE(distance(rgb_at(exported, x, y), rgb_at(source, x, y)), 24) << x << ", " << y;
}

}  // namespace annotated_export_road_test
